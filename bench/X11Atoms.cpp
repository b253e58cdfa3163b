// Without a window manager the X server knows none of the window-manager atoms JUCE's
// windows need; they are interned on a connection kept open for the whole run, before
// JUCE connects. Apart from the bench's JUCE code, so Xlib's names meet nothing else.
#include <X11/Xlib.h>
#include <initializer_list>

void internWindowManagerAtoms()
{
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    for (const char* name : { "WM_PROTOCOLS", "WM_STATE", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING",
                              "_NET_WM_STATE", "_NET_WM_NAME", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS",
                              "_NET_ACTIVE_WINDOW", "UTF8_STRING" })
        XInternAtom (display, name, False);
    XSync (display, False);
}
