// Xlib's declarations are kept out of the other test files: its macros meet JUCE's names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "XReadAhead.h"

int kyx::resizeWithTheNoticeReadAhead (juce::ComponentPeer& peer, int width, int height)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    XResizeWindow (display, window, (unsigned int) width, (unsigned int) height);
    XSync (display, False);
    return XEventsQueued (display, QueuedAlready);
}
