#pragma once

#include <JuceHeader.h>
#include "TestHelpers.h"
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

// Moves and presses the X server's real pointer (XTest), so events reach JUCE's windows the
// way a user's do. Positions are in screen pixels; each call flushes and pumps the message
// loop briefly; a press, release or wheel step where a component of this process gets it,
// on until JUCE has handled it.
namespace kymouse
{
// In RealMouse.cpp, which keeps Xlib's names away from JUCE's.
void fakeMotion (int screenX, int screenY);
void fakeButton (bool down);
void fakeWheel (bool up);
void fakeWheelNotch (bool up);
// Reads a screen area back from the X server as 0xRRGGBB values, row by row.
bool grabScreen (int x, int y, int w, int h, std::vector<unsigned int>& rgb);
// Whether the X server shows the window, with its top left at the screen position.
bool isViewableAt (unsigned long window, int screenX, int screenY);

namespace detail
{
// Where the last move sent the pointer (nowhere known before the first), and the component
// that heard the press still held (none while the button is up).
inline std::optional<juce::Point<int>> pointerAt;
inline juce::Component::SafePointer<juce::Component> pressedOn;

// While it lives, hears the presses, releases and wheel steps JUCE hands to any component of
// this process, so a helper can wait until JUCE has handled the one it faked: the X server
// and the message loop get to it late on a busy machine. (X keeps the order of the events:
// the moves before a press or release are handled when it is.)
class Echo : private juce::MouseListener
{
public:
    Echo() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~Echo() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

    // Pumps the message loop for a short while, as after every faked event, and on until
    // the event is handled (up to a generous deadline; the test's own check then tells).
    static void settle (std::function<bool()> handled)
    {
        kytest::pumpMessages (15);
        kytest::pumpUntil (std::move (handled));
    }

    int downs = 0, ups = 0, wheels = 0;
    juce::Component::SafePointer<juce::Component> downOn;

private:
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++downs;
        downOn = e.eventComponent;
    }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
};

// Whether a component of this process under the pointer takes its events: there is a window
// of this process, no modal one blocks it, and JUCE has no press held (one whose release it
// missed when its window went makes the next press a drag).
inline bool eventsReachUs()
{
    if (! pointerAt.has_value() || juce::Desktop::getInstance().getMainMouseSource().isDragging())
        return false;
    auto* c = juce::Desktop::getInstance().findComponentAt (*pointerAt);
    return c != nullptr && ! c->isCurrentlyBlockedByAnotherModalComponent();
}
} // namespace detail

inline void moveTo (juce::Point<int> screenPos)
{
    fakeMotion (screenPos.x, screenPos.y);
    detail::pointerAt = screenPos;
    kytest::pumpMessages (15);
}

inline void press()
{
    const bool heard = detail::eventsReachUs();
    detail::Echo echo;
    fakeButton (true);
    detail::Echo::settle ([&] { return ! heard || echo.downs > 0; });
    detail::pressedOn = echo.downOn;
}

inline void release()
{
    // Heard by the pressed component, unless the press deleted or hid it.
    const auto pressed = detail::pressedOn;
    detail::pressedOn = nullptr;
    detail::Echo echo;
    fakeButton (false);
    detail::Echo::settle ([&] { return pressed == nullptr || ! pressed->isShowing() || echo.ups > 0; });
}

// Turns the wheel by whole notches where the pointer is (negative: towards the user).
inline void wheel (int notches)
{
    for (int i = 0; i < std::abs (notches); ++i)
    {
        const bool heard = detail::eventsReachUs();
        detail::Echo echo;
        fakeWheelNotch (notches > 0);
        detail::Echo::settle ([&] { return ! heard || echo.wheels > 0; });
    }
}

// One step of the wheel where the pointer is.
inline void wheel (bool up)
{
    const bool heard = detail::eventsReachUs();
    detail::Echo echo;
    fakeWheel (up);
    detail::Echo::settle ([&] { return ! heard || echo.wheels > 0; });
}

// Moves to a component-relative point of a component on screen.
inline void moveTo (juce::Component& c, juce::Point<int> localPos)
{
    moveTo (c.localPointToGlobal (localPos));
}

// Moves from one point to another in small steps, as a hand does.
inline void glide (juce::Component& c, juce::Point<int> from, juce::Point<int> to, int steps = 12)
{
    for (int i = 1; i <= steps; ++i)
        moveTo (c, from + (to - from) * i / steps);
}

inline void click (juce::Component& c, juce::Point<int> localPos)
{
    moveTo (c, localPos);
    press();
    release();
}

// Shows a component in its own window at a fixed screen position and waits until the X
// server shows it there too: a pointer event the server handles before it maps the window
// goes to whatever was there (on a busy machine JUCE's requests reach it late).
inline void showOnScreen (juce::Component& c, juce::Point<int> screenPos = { 100, 100 })
{
    c.setTopLeftPosition (screenPos);
    c.addToDesktop (0);
    c.setVisible (true);
    c.toFront (false);
    kytest::pumpUntil ([&]
    {
        auto* peer = c.getPeer();
        return c.isShowing() && peer != nullptr
               && isViewableAt ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), c.getScreenX(), c.getScreenY());
    });
    kytest::pumpMessages (50);
}
} // namespace kymouse
