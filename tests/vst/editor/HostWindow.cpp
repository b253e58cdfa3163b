#include "HostWindow.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace hostwindow
{
namespace
{
// One connection kept open for the whole run. Without a window manager the X server has
// never heard of the window-manager atoms the plugin's windows use; they are interned here
// once and live as long as this connection.
Display* pointerDisplay()
{
    static Display* display = []
    {
        auto* d = XOpenDisplay (nullptr);
        if (d != nullptr)
        {
            for (const char* name : { "WM_PROTOCOLS", "WM_STATE", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS",
                                      "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_NAME", "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS",
                                      "_NET_FRAME_EXTENTS", "_NET_ACTIVE_WINDOW", "UTF8_STRING", "_XEMBED",
                                      "_XEMBED_INFO" })
                XInternAtom (d, name, False);
            XSync (d, False);
        }
        return d;
    }();
    return display;
}
} // namespace

bool prepareDisplay()
{
    return pointerDisplay() != nullptr;
}

Window::Window (int left, int top, int width, int height) : x (left), y (top)
{
    if (pointerDisplay() == nullptr)
        return;

    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;

    display = d;
    const int screen = DefaultScreen (d);
    XSetWindowAttributes attributes {};
    attributes.background_pixel = BlackPixel (d, screen);
    attributes.override_redirect = True; // no window manager: it stays where it is put
    window = XCreateWindow (d, RootWindow (d, screen), left, top, (unsigned) width, (unsigned) height, 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XSelectInput (d, window, StructureNotifyMask | ExposureMask);
    XMapRaised (d, window);
    XSync (d, False);
}

Window::~Window()
{
    if (auto* d = static_cast<Display*> (display))
    {
        XDestroyWindow (d, window);
        XSync (d, False);
        XCloseDisplay (d);
    }
}

void Window::pumpEvents()
{
    if (auto* d = static_cast<Display*> (display))
    {
        while (XPending (d) > 0)
        {
            XEvent event;
            XNextEvent (d, &event);
        }
    }
}

void Window::focusPlugin()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &n) != 0 && n > 0)
        XSetInputFocus (d, children[0], RevertToParent, CurrentTime);
    if (children != nullptr)
        XFree (children);
    XSync (d, False);
}

void Window::exposePlugin()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &n) != 0 && n > 0)
        XClearArea (d, children[0], 0, 0, 0, 0, True);
    if (children != nullptr)
        XFree (children);
    XSync (d, False);
}

int Window::numChildren() const
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return 0;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &n) == 0)
        return 0;
    if (children != nullptr)
        XFree (children);
    return (int) n;
}

namespace
{
int countBelow (Display* d, ::Window w)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree (d, w, &root, &parent, &children, &n) == 0)
        return 0;
    int total = (int) n;
    for (unsigned int i = 0; i < n; ++i)
        total += countBelow (d, children[i]);
    if (children != nullptr)
        XFree (children);
    return total;
}
} // namespace

int Window::numDescendants() const
{
    auto* d = static_cast<Display*> (display);
    return d == nullptr ? 0 : countBelow (d, window);
}

bool Window::grab (int screenLeft, int screenTop, int w, int h, std::vector<unsigned int>& rgb) const
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return false;

    XSync (d, False);
    auto* image = XGetImage (d, DefaultRootWindow (d), screenLeft, screenTop, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;

    rgb.assign ((size_t) (w * h), 0);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            rgb[(size_t) (row * w + col)] = (unsigned int) (XGetPixel (image, col, row) & 0xffffff);
    XDestroyImage (image);
    return true;
}

std::vector<Area> otherTopLevelWindows (unsigned long hostWindow)
{
    std::vector<Area> found;
    auto* d = pointerDisplay();
    if (d == nullptr)
        return found;

    XSync (d, False);
    // A window of the plugin may go between the listing and the question about it: the
    // error that answers the question is ignored (the default handler ends the process).
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &n) == 0)
    {
        XSetErrorHandler (previousHandler);
        return found;
    }
    for (unsigned int i = 0; i < n; ++i)
    {
        XWindowAttributes attributes {};
        if (children[i] != hostWindow && XGetWindowAttributes (d, children[i], &attributes) != 0
            && attributes.map_state == IsViewable)
            found.push_back ({ children[i], attributes.x, attributes.y, attributes.width, attributes.height });
    }
    if (children != nullptr)
        XFree (children);
    XSync (d, False);
    XSetErrorHandler (previousHandler);
    return found;
}

void exposeWindow (unsigned long id)
{
    if (auto* d = pointerDisplay())
    {
        XClearArea (d, id, 0, 0, 0, 0, True);
        XSync (d, False);
    }
}

bool displayHasGLX()
{
    auto* d = pointerDisplay();
    int opcode = 0, event = 0, error = 0;
    return d != nullptr && XQueryExtension (d, "GLX", &opcode, &event, &error) != 0;
}

void movePointer (int screenX, int screenY)
{
    if (auto* d = pointerDisplay())
    {
        XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime);
        XSync (d, False);
    }
}

void pressButton (bool down)
{
    if (auto* d = pointerDisplay())
    {
        XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime);
        XSync (d, False);
    }
}

} // namespace hostwindow

namespace hostwindow
{
void pressKey (const char* keyName)
{
    if (auto* d = pointerDisplay())
    {
        const auto code = XKeysymToKeycode (d, XStringToKeysym (keyName));
        if (code == 0)
            return;
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        XSync (d, False);
    }
}
} // namespace hostwindow
