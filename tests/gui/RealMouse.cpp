// Fakes pointer events in the X server through XTest. Kept free of JUCE's headers, whose
// names clash with Xlib's.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <vector>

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

bool grabScreen (int x, int y, int w, int h, std::vector<unsigned int>& rgb)
{
    rgb.clear();
    auto* d = display();
    XImage* image = XGetImage (d, DefaultRootWindow (d), x, y, (unsigned int) w, (unsigned int) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    rgb.reserve ((size_t) (w * h));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            rgb.push_back ((unsigned int) XGetPixel (image, col, row) & 0xffffffu);
    XDestroyImage (image);
    return true;
}

bool isViewableAt (unsigned long window, int screenX, int screenY)
{
    auto* d = display();
    XWindowAttributes attributes;
    if (XGetWindowAttributes (d, (Window) window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    int x = 0, y = 0;
    Window child = 0;
    return XTranslateCoordinates (d, (Window) window, DefaultRootWindow (d), 0, 0, &x, &y, &child) != 0 && x == screenX
           && y == screenY;
}

void fakeWheel (bool up)
{
    // Buttons 4 and 5 are the wheel's steps up and down: one press and release each.
    const unsigned int button = up ? 4u : 5u;
    XTestFakeButtonEvent (display(), button, True, CurrentTime);
    XTestFakeButtonEvent (display(), button, False, CurrentTime);
    XSync (display(), False);
}

void fakeButton (bool down)
{
    XTestFakeButtonEvent (display(), 1, down ? True : False, CurrentTime);
    XSync (display(), False);
}

void fakeWheelNotch (bool up)
{
    // X reports a wheel notch as a press and release of button 4 (up) or 5 (down).
    const unsigned int button = up ? 4u : 5u;
    XTestFakeButtonEvent (display(), button, True, CurrentTime);
    XTestFakeButtonEvent (display(), button, False, CurrentTime);
    XSync (display(), False);
}
} // namespace kymouse
