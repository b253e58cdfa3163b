#pragma once

#include <JuceHeader.h>
#include <array>
#include "TestHelpers.h"
#include "RealMouse.h"

// A real top-level window on the (Xvfb) desktop that hosts one widget at a time over a black
// backdrop, moves and presses the X server's pointer over it (XTest), and captures what the
// window shows. Used by the look tests and their gallery sheets.
namespace kylook
{
enum class WidgetState { off, on, over, down };
constexpr std::array<WidgetState, 4> allStates { WidgetState::off, WidgetState::on, WidgetState::over, WidgetState::down };

inline const char* stateName (WidgetState s)
{
    switch (s)
    {
        case WidgetState::off:  return "off";
        case WidgetState::on:   return "on";
        case WidgetState::over: return "over";
        case WidgetState::down: return "down";
    }
    return "?";
}

class LookStage : public juce::Component
{
public:
    static constexpr juce::uint32 backdrop = 0xff000000;

    explicit LookStage (int width = 360, int height = 200)
    {
        setOpaque (true);
        // Kept clear of the spot the pointer is parked at between captures.
        setBounds (60, 60, width, height);
        addToDesktop (0);
        setVisible (true);
        kytest::pumpUntil ([this] { return getPeer() != nullptr && isShowing(); });
        parkPointer();
    }

    ~LookStage() override
    {
        parkPointer();
        removeAllChildren();
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (backdrop)); }

    void place (juce::Component& widget, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (widget);
        widget.setBounds (bounds);
    }

    juce::Image capture (juce::Component& widget)
    {
        return createComponentSnapshot (widget.getBounds(), true, 1.0f);
    }

    // Moves the pointer onto a point of the widget and waits until the window has delivered
    // the move (the widget is under the mouse and has had its mouseEnter).
    bool pointerOver (juce::Component& widget, juce::Point<int> local)
    {
        kymouse::moveTo (widget, local);
        return kytest::pumpUntil ([&widget]
        {
            auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            return (under == &widget || widget.isParentOf (under)) && widget.isMouseOver (true);
        });
    }

    bool pointerOverCentre (juce::Component& widget)
    {
        return pointerOver (widget, widget.getLocalBounds().getCentre());
    }

    // Presses or releases the left button where the pointer is.
    void pressPointer (bool down)
    {
        if (down)
            kymouse::press();
        else
            kymouse::release();
        kytest::pumpUntil ([down] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown() == down; });
    }

    // Takes the pointer off the window.
    void parkPointer()
    {
        kymouse::moveTo (juce::Point<int> (1900, 1180));
        kytest::pumpUntil ([this]
        {
            auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            return under != this && ! isParentOf (under);
        });
    }

    // Brings a button into a state and captures it: off (not toggled, pointer away), on
    // (toggled), over (pointer on it) or down (pressed). Leaves it off, pointer away.
    juce::Image captureButton (juce::Button& button, WidgetState state)
    {
        button.setToggleState (state == WidgetState::on, juce::dontSendNotification);
        juce::Image image;
        if (state == WidgetState::over || state == WidgetState::down)
        {
            pointerOverCentre (button);
            if (state == WidgetState::down)
                pressPointer (true);
            image = capture (button);
            if (state == WidgetState::down)
                pressPointer (false);
            parkPointer();
        }
        else
        {
            image = capture (button);
        }
        button.setToggleState (false, juce::dontSendNotification);
        return image;
    }

    JUCE_DECLARE_NON_COPYABLE (LookStage)
};

//==============================================================================
// Pixel checks.

inline bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

// What a colour looks like painted over the stage's black backdrop.
inline juce::Colour onBackdrop (juce::Colour c)
{
    return juce::Colour (LookStage::backdrop).overlaidWith (c);
}

// Pixels of an image close to a colour.
inline int countNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++n;
    return n;
}

// Bounds of the pixels close to a colour (empty when there are none).
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour colour, int tolerance)
{
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
            {
                x0 = juce::jmin (x0, x); y0 = juce::jmin (y0, y);
                x1 = juce::jmax (x1, x); y1 = juce::jmax (y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1 + 1, y1 + 1);
}

// Which way a chevron drawn in a colour points ('L', 'R', 'U', 'D'; '?' when there is none):
// on the middle row of its ink the apex sits at one end, on the middle column at one end.
inline char chevronDirection (const juce::Image& image, juce::Colour colour, int tolerance = 60)
{
    const auto box = inkBounds (image, colour, tolerance);
    if (box.isEmpty())
        return '?';

    const auto meanOffset = [&] (bool alongRow)
    {
        double sum = 0.0;
        int n = 0;
        const auto fixed = alongRow ? box.getCentreY() : box.getCentreX();
        const auto from = alongRow ? box.getX() : box.getY();
        const auto to = alongRow ? box.getRight() : box.getBottom();
        for (int i = from; i < to; ++i)
        {
            const auto px = alongRow ? image.getPixelAt (i, fixed) : image.getPixelAt (fixed, i);
            if (coloursNear (px, colour, tolerance))
            {
                sum += i;
                ++n;
            }
        }
        const auto centre = alongRow ? box.toFloat().getCentreX() : box.toFloat().getCentreY();
        const auto extent = alongRow ? box.getWidth() : box.getHeight();
        return n == 0 ? 0.0 : (sum / n + 0.5 - centre) / juce::jmax (1, extent);
    };

    const auto dx = meanOffset (true), dy = meanOffset (false);
    if (std::abs (dx) >= std::abs (dy))
        return dx > 0 ? 'R' : 'L';
    return dy > 0 ? 'D' : 'U';
}

inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace kylook
