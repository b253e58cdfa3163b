// Fakes pointer events in the X server through XTest. Kept free of JUCE's headers, whose
// names clash with Xlib's.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kymouse
{
namespace
{
Display* display()
{
    static Display* d = XOpenDisplay (nullptr);
    return d;
}
} // namespace

void fakeMotion (int screenX, int screenY)
{
    XTestFakeMotionEvent (display(), -1, screenX, screenY, CurrentTime);
    XSync (display(), False);
}

void fakeButton (bool down)
{
    XTestFakeButtonEvent (display(), 1, down ? True : False, CurrentTime);
    XSync (display(), False);
}
} // namespace kymouse
