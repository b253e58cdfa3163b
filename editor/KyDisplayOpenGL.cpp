// The framework's X11 declarations (its display and its lock) and GLX, kept out of every
// other file of the editor: Xlib's macros would meet the framework's names there.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "KyDisplayOpenGL.h"

#if JUCE_LINUX || JUCE_BSD
 #include <GL/glx.h>
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace kydisplay
{
namespace
{
// False when there is no X display, no GLX extension or no matching frame-buffer configuration; on
// other platforms always true.
bool askDisplay()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    // The X lock is held across all the GLX queries on the framework's shared connection.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    int errorBase = 0, eventBase = 0;

    if (glXQueryExtension (display, &errorBase, &eventBase) == False)
        return false;

    // The attribute list ends at None and asks for RGBA rendering, double buffering and 8 bits per
    // colour channel.
    const int attributes[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
                               GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None };
    int count = 0;
    auto* configs = glXChooseFBConfig (display, juce::X11Symbols::getInstance()->xDefaultScreen (display),
                                       attributes, &count);

    // The configurations are freed at once; after that only whether any came back and their count
    // decide the answer.
    if (configs != nullptr)
        juce::X11Symbols::getInstance()->xFree (configs);

    return configs != nullptr && count > 0;
#else
    return true;
#endif
}
} // namespace

bool offersOpenGL()
{
    // A function-local static: askDisplay runs on the first call only, and later calls return its
    // stored answer.
    static const bool offered = askDisplay();
    return offered;
}

void handleQueuedWindowEvents (bool waitForDisplay)
{
#if JUCE_LINUX || JUCE_BSD
    // The window system is not created here; without one there is nothing queued and the call
    // returns.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;

        if (waitForDisplay)
            x->xSync (display, False);

        // QueuedAlready counts the events Xlib has already read without reading the connection
        // again; the lock's scope ends before the framework's handler runs.
        queued = x->xEventsQueued (display, QueuedAlready);
    }

    // The framework's own handler of its connection, as if new data had arrived.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
#endif
}

bool ownsClipboard (unsigned long window)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem->getDisplay();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    return juce::X11Symbols::getInstance()->xGetSelectionOwner (display, windowSystem->getAtoms().clipboard) == window;
#else
    // Without X, no window owns the clipboard here.
    juce::ignoreUnused (window);
    return false;
#endif
}
} // namespace kydisplay
