#include <gtest/gtest.h>
#include <X11/Xlib.h>

// Without a window manager the X server has never heard of the window-manager atoms, and
// JUCE's peers fail on them. Intern them once and keep the connection open for the run.
namespace
{
class X11AtomsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "no X display: run the GUI tests under Xvfb";
        for (const char* name : { "WM_PROTOCOLS", "WM_STATE", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS",
                                  "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_NAME", "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS",
                                  "_NET_FRAME_EXTENTS", "_NET_ACTIVE_WINDOW", "UTF8_STRING" })
            XInternAtom (display, name, False);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

private:
    Display* display = nullptr;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new X11AtomsEnvironment());
} // namespace
