/*
 * Gives the editor tests a real X11 window to embed the plugin's editor in, plus ways to probe the
 * screen and to fake pointer and key input. Two kinds of connection are used. One shared
 * connection, from pointerDisplay, is opened once and serves the free functions: XTest input, the
 * listing of other top-level windows, the window manager's name and the GLX check. Each Window
 * opens a connection of its own that owns its window and is closed with it. Every query finds the
 * plugin's window as the first child of the host window. When no display opens, calls return
 * false, 0 or empty results.
 */
#include "HostWindow.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/Xatom.h>
#include <unistd.h>

namespace hostwindow
{
namespace
{
// One connection kept open for the whole run. Without a window manager the X server has
// never heard of the window-manager atoms the plugin's windows use; they are interned here
// once and live as long as this connection.
Display* pointerDisplay()
{
    // The static lambda runs once. If XOpenDisplay fails, the null result is kept and the open is
    // never tried again, so every later call sees no display.
    static Display* display = []
    {
        auto* d = XOpenDisplay (nullptr);
        if (d != nullptr)
        {
            // With only_if_exists False, XInternAtom creates each atom the server does not know
            // yet.
            for (const char* name : { "WM_PROTOCOLS", "WM_STATE", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS",
                                      "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_NAME", "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS",
                                      "_NET_FRAME_EXTENTS", "_NET_ACTIVE_WINDOW", "UTF8_STRING", "_XEMBED",
                                      "_XEMBED_INFO" })
                XInternAtom (d, name, False);
            // Waits until the server has answered, so the atoms exist before any plugin window is
            // made.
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
    // A Window needs the shared connection as well, because windowManagerName and the input
    // functions go through it. Without it, display stays null and every method returns early.
    if (pointerDisplay() == nullptr)
        return;

    // A separate connection, so destroying this Window closes only its own link to the server.
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;

    display = d;
    const int screen = DefaultScreen (d);
    const bool managed = ! windowManagerName().empty();
    XSetWindowAttributes attributes {};
    attributes.background_pixel = BlackPixel (d, screen);
    // Without a window manager the window stays where it is put; with one it is an ordinary
    // managed window, as a DAW's plugin window is, given the focus by the manager on a click.
    attributes.override_redirect = managed ? False : True;
    window = XCreateWindow (d, RootWindow (d, screen), left, top, (unsigned) width, (unsigned) height, 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XSelectInput (d, window, StructureNotifyMask | ExposureMask);

    if (managed)
    {
        XSizeHints size {};
        // Equal minimum and maximum sizes ask the manager to keep the size fixed, and USPosition
        // asks it to keep the given place.
        size.flags = USPosition | PPosition | PMinSize | PMaxSize;
        size.x = left;
        size.y = top;
        size.min_width = size.max_width = width;
        size.min_height = size.max_height = height;
        XSetWMNormalHints (d, window, &size);
        XWMHints hints {};
        // Tells the manager the window takes keyboard focus, which focusHost and hostHasFocus rely
        // on.
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints (d, window, &hints);
        XStoreName (d, window, "host window");
    }

    XMapRaised (d, window);
    // Makes sure the window exists on the server before it is polled or returned to the caller.
    XSync (d, False);

    if (managed)
    {
        // The manager maps the window inside its frame; its place on the screen is read back.
        for (int tries = 0; tries < 300; ++tries)
        {
            // Polls up to 300 times at 10 ms each, about 3 s; if the window never becomes
            // viewable, the code goes on regardless.
            XWindowAttributes a {};
            if (XGetWindowAttributes (d, window, &a) != 0 && a.map_state == IsViewable)
                break;
            usleep (10000);
        }
        usleep (100000);
        ::Window child = 0;
        // Replaces x and y with the screen position of the window's origin inside the manager's
        // frame. An unmanaged window keeps the constructor's arguments.
        XTranslateCoordinates (d, window, RootWindow (d, screen), 0, 0, &x, &y, &child);
    }
}

Window::~Window()
{
    // Only when the constructor opened a connection. XDestroyWindow also destroys the subwindows,
    // the plugin's window among them.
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
        // Drains and discards the structure and expose events selected in the constructor, so they
        // do not pile up in the client's queue.
        while (XPending (d) > 0)
        {
            XEvent event;
            XNextEvent (d, &event);
        }
    }
}

namespace
{
// The plugin's window inside the host window (its first child), or 0.
::Window pluginWindowIn (Display* d, ::Window hostWindow)
{
    ::Window root = 0, parent = 0, *children = nullptr, plugin = 0;
    unsigned int n = 0;
    // XQueryTree lists children from bottom to top in stacking order, so children[0] is the lowest
    // child.
    if (XQueryTree (d, hostWindow, &root, &parent, &children, &n) != 0 && n > 0)
        plugin = children[0];
    if (children != nullptr)
        XFree (children);
    return plugin;
}
} // namespace

void Window::focusPlugin()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return;

    // With RevertToParent, focus falls back to the host window if the plugin's window becomes
    // unviewable.
    if (const auto plugin = pluginWindowIn (d, window))
        XSetInputFocus (d, plugin, RevertToParent, CurrentTime);
    XSync (d, False);
}

void Window::focusHost()
{
    if (auto* d = static_cast<Display*> (display))
    {
        XSetInputFocus (d, window, RevertToParent, CurrentTime);
        XSync (d, False);
    }
}

namespace
{
::Window focusedWindow (Display* d)
{
    ::Window focus = None;
    int revertTo = 0;
    XGetInputFocus (d, &focus, &revertTo);
    return focus;
}
} // namespace

bool Window::pluginHasFocus() const
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return false;
    const auto plugin = pluginWindowIn (d, window);
    // The None check matters: with no plugin child (0) and no focus (None, also 0), the comparison
    // alone would answer true.
    return plugin != None && focusedWindow (d) == plugin;
}

bool Window::hostHasFocus() const
{
    auto* d = static_cast<Display*> (display);
    return d != nullptr && focusedWindow (d) == window;
}

void Window::exposePlugin()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return;

    if (const auto plugin = pluginWindowIn (d, window))
        XClearArea (d, plugin, 0, 0, 0, 0, True);
    XSync (d, False);
}

void Window::resize (int width, int height, Resizes which)
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return;

    XResizeWindow (d, window, (unsigned) width, (unsigned) height);
    // With any other choice, only the host window changes size and the plugin's window keeps its
    // own.
    if (which == Resizes::ownAndPluginWindow)
        if (const auto plugin = pluginWindowIn (d, window))
            XResizeWindow (d, plugin, (unsigned) width, (unsigned) height);
    XSync (d, False);
}

std::pair<int, int> Window::pluginWindowSize() const
{
    auto* d = static_cast<Display*> (display);
    const auto plugin = d != nullptr ? pluginWindowIn (d, window) : 0;
    ::Window root = 0;
    int left = 0, top = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // Answers {0, 0} when there is no display, no child, or the geometry query fails.
    if (plugin == 0 || XGetGeometry (d, plugin, &root, &left, &top, &w, &h, &border, &depth) == 0)
        return { 0, 0 };
    return { (int) w, (int) h };
}

int Window::numChildren() const
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return 0;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    // Counts direct children only; numDescendants counts the whole tree.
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
    // Each level adds its direct children and then recurses. A host with one child that holds two
    // subwindows gives 1 + 2 = 3.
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

    // Flushes pending drawing requests so the image shows them.
    XSync (d, False);
    // Reading from the root window captures whatever is on screen there, overlapping windows
    // included, in screen coordinates.
    auto* image = XGetImage (d, DefaultRootWindow (d), screenLeft, screenTop, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;

    // Row-major, w * h pixels. In a grab 10 pixels wide, row 2, column 3 lands at index 23. The
    // mask keeps the 24 colour bits.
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
    // Under a window manager, its own windows (the frame round the host window, its panels)
    // are not the plugin's: the plugin's menus and popups are the unmanaged ones on the
    // screen (the manager keeps a window of its own outside it).
    const bool managed = ! windowManagerName().empty();
    for (unsigned int i = 0; i < n; ++i)
    {
        XWindowAttributes attributes {};
        // Keeps windows that are not the host, are viewable, are unmanaged when a manager runs,
        // and reach onto the screen. A window at x = -200 with width 150 ends at -50 and is
        // skipped.
        if (children[i] != hostWindow && XGetWindowAttributes (d, children[i], &attributes) != 0
            && attributes.map_state == IsViewable && (! managed || attributes.override_redirect)
            && attributes.x + attributes.width > 0 && attributes.y + attributes.height > 0)
            found.push_back ({ children[i], attributes.x, attributes.y, attributes.width, attributes.height });
    }
    if (children != nullptr)
        XFree (children);
    // Errors for requests still queued arrive during this sync and still go to the ignoring
    // handler, before the previous handler comes back.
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

std::string windowManagerName()
{
    auto* d = pointerDisplay();
    if (d == nullptr)
        return {};

    // A manager that follows the desktop conventions names a window of its own on the root
    // window, and that window carries the manager's name.
    const auto readWindow = [d] (::Window w, Atom property) -> ::Window
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ::Window result = 0;
        // Reads exactly one 32-bit item of type WINDOW; anything else leaves the result at 0.
        if (XGetWindowProperty (d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success
            && data != nullptr && count == 1 && format == 32)
            result = *reinterpret_cast<::Window*> (data);
        if (data != nullptr)
            XFree (data);
        return result;
    };

    const auto check = XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", False);
    const auto wm = readWindow (DefaultRootWindow (d), check);
    // A manager's check window carries the same property pointing to itself. A missing or
    // mismatched value counts as no manager.
    if (wm == 0 || readWindow (wm, check) != wm)
        return {};

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // Asks for up to 64 32-bit units, that is 256 bytes of the name.
    if (XGetWindowProperty (d, wm, XInternAtom (d, "_NET_WM_NAME", False), 0, 64, False,
                            XInternAtom (d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success
        && data != nullptr)
        name.assign (reinterpret_cast<const char*> (data), count);
    if (data != nullptr)
        XFree (data);
    // Callers test for an empty string to tell whether a manager runs, so a manager without a name
    // still answers "unnamed".
    return name.empty() ? std::string ("unnamed") : name;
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
        // Screen -1 makes XTest move the pointer on the screen it is currently on.
        XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime);
        XSync (d, False);
    }
}

void pressButton (bool down)
{
    if (auto* d = pointerDisplay())
    {
        // Button 1 only; each call sends either a press or a release.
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
        // An unknown key name gives NoSymbol and keycode 0, and then nothing is sent.
        const auto code = XKeysymToKeycode (d, XStringToKeysym (keyName));
        if (code == 0)
            return;
        // A press and its release, so no key is left held down.
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        XSync (d, False);
    }
}
} // namespace hostwindow
