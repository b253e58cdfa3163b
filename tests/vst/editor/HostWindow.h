#pragma once

#include <string>
#include <utility>
#include <vector>

// The host's side of an editor: a top-level X window of its own that the plugin's editor is
// opened into, and the X server's real pointer (XTest). Kept apart from the VST2 headers so
// Xlib's names meet nothing else.
namespace hostwindow
{
class Window
{
public:
    // A mapped window at a screen position; the screen must exist (run under Xvfb). Without a
    // window manager it stays where it is put; with one it is managed like a DAW's plugin
    // window, and screenX and screenY tell where the manager put it.
    Window (int x, int y, int width, int height);
    ~Window();

    Window (const Window&) = delete;
    Window& operator= (const Window&) = delete;

    bool isOpen() const { return display != nullptr; }
    // The X window id the plugin is given as its parent.
    unsigned long id() const { return window; }
    int screenX() const { return x; }
    int screenY() const { return y; }

    // Handles the host window's own events (nothing to do but keep the queue empty).
    void pumpEvents();

    // Gives the keyboard focus to the plugin's window inside the host window, as a host does
    // when the musician clicks into the plugin (typing into the editor needs it).
    void focusPlugin();
    // Takes the keyboard focus to the host window itself, away from the plugin's window, as
    // a host does when it handles a click or raises a window of its own.
    void focusHost();
    // Whether the X server has the keyboard focus on the plugin's window (else elsewhere).
    bool pluginHasFocus() const;
    // Whether it has it on the host window itself.
    bool hostHasFocus() const;

    // Asks the plugin's window inside the host window to paint all of itself again (an
    // expose event, as when a window that covered it goes away).
    void exposePlugin();

    // Whose windows a host resizes when the plugin asks for a new size: its own and the
    // plugin's window inside it, or only its own (Qtractor: its toolkit knows nothing of
    // the plugin's window), which leaves the plugin's window to the plugin.
    enum class Resizes { ownAndPluginWindow, ownWindowOnly };
    void resize (int width, int height, Resizes which = Resizes::ownAndPluginWindow);
    // The size of the plugin's window inside the host window, 0 x 0 without one.
    std::pair<int, int> pluginWindowSize() const;

    // The number of child windows the plugin has put into the host window.
    int numChildren() const;
    // The number of windows below the host window at any depth (the plugin's window and,
    // while it renders through OpenGL, the OpenGL window inside it).
    int numDescendants() const;

    // Reads an area of the screen as 0xRRGGBB, row by row.
    bool grab (int screenLeft, int screenTop, int w, int h, std::vector<unsigned int>& rgb) const;

private:
    void* display = nullptr;
    unsigned long window = 0;
    int x = 0, y = 0;
};

// A window on the screen, in screen pixels.
struct Area
{
    unsigned long id = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The mapped top-level windows of the display other than the host window given (the
// plugin's own windows: menus, boxes, dialogs).
std::vector<Area> otherTopLevelWindows (unsigned long hostWindow);

// Asks a window (a menu's, a box's) to paint all of itself again.
void exposeWindow (unsigned long id);
// The name of the window manager running on the display ("Openbox"), empty without one.
std::string windowManagerName();

// Whether the X server offers the GLX extension (Xvfb started with "-extension GLX" does not).
bool displayHasGLX();

// Opens the harness's own connection to the X server and interns the window-manager atoms
// there; must run before the plugin connects (the plugin reads the atoms once, when it is
// loaded). False without a display.
bool prepareDisplay();

// The real pointer, through XTest.
void movePointer (int screenX, int screenY);
void pressButton (bool down);

// The real keyboard, through XTest: one key pressed and released, by its X key name ("a",
// "Return"), into whatever window has the keyboard focus.
void pressKey (const char* keyName);
} // namespace hostwindow
