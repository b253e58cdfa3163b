#pragma once

#include <JuceHeader.h>
#include "TestHelpers.h"
#include <cstdlib>
#include <vector>

// Moves and presses the X server's real pointer (XTest), so events reach JUCE's windows the
// way a user's do. Positions are in screen pixels; each call flushes and pumps the message
// loop until JUCE has handled what it caused.
namespace kymouse
{
// In RealMouse.cpp, which keeps Xlib's names away from JUCE's.
void fakeMotion (int screenX, int screenY);
void fakeButton (bool down);
void fakeWheel (bool up);
void fakeWheelNotch (bool up);
// Reads a screen area back from the X server as 0xRRGGBB values, row by row.
bool grabScreen (int x, int y, int w, int h, std::vector<unsigned int>& rgb);

inline void moveTo (juce::Point<int> screenPos)
{
    fakeMotion (screenPos.x, screenPos.y);
    kytest::pumpMessages (15);
}

inline void press()
{
    fakeButton (true);
    kytest::pumpMessages (15);
}

inline void release()
{
    fakeButton (false);
    kytest::pumpMessages (15);
}

// Turns the wheel by whole notches where the pointer is (negative: towards the user).
inline void wheel (int notches)
{
    for (int i = 0; i < std::abs (notches); ++i)
    {
        fakeWheelNotch (notches > 0);
        kytest::pumpMessages (15);
    }
}

// One step of the wheel where the pointer is.
inline void wheel (bool up)
{
    fakeWheel (up);
    kytest::pumpMessages (15);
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

// Shows a component in its own window at a fixed screen position and waits for it.
inline void showOnScreen (juce::Component& c, juce::Point<int> screenPos = { 100, 100 })
{
    c.setTopLeftPosition (screenPos);
    c.addToDesktop (0);
    c.setVisible (true);
    c.toFront (false);
    kytest::pumpUntil ([&] { return c.isShowing() && c.getPeer() != nullptr; }, 2000);
    kytest::pumpMessages (50);
}
} // namespace kymouse
