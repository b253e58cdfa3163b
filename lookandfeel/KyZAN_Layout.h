#pragma once

#include <JuceHeader.h>

// The arithmetic every panel's layout and shading uses, written once so each rounding rule
// lives in one place. Products are taken in single precision, as the panels' proportions are
// floats; truncation rounds toward zero; nearest() is the framework's roundToInt, where an
// exact half goes to the even neighbour (34.5 gives 34).
namespace kylayout
{
// Rounds toward zero.
inline int truncate (float x) noexcept { return (int) x; }

// The nearest integer, an exact half going to the even neighbour.
inline int nearest (float x) noexcept { return juce::roundToInt (x); }

// truncate(f x length), the product in single precision: an edge at a fraction of a size.
inline int scaled (float fraction, int length) noexcept
{
    const float product = fraction * (float) length;
    return truncate (product);
}

// nearest(f x length), the product in single precision.
inline int nearestScaled (float fraction, int length) noexcept
{
    const float product = fraction * (float) length;
    return nearest (product);
}

// truncate(x x 0.5): the margin that centres a run of cells in the space left over.
inline int halfOf (int length) noexcept { return scaled (0.5f, length); }

// Each of red, green and blue x becomes truncate(255 - (255 - x) x k); alpha kept.
// Equal to juce::Colour::brighter(a) for k = 1 / (1 + a).
inline juce::Colour lighten (juce::Colour c, float k) noexcept
{
    const auto channel = [k] (juce::uint8 x) { return (juce::uint8) truncate (255.0f - (float) (255 - x) * k); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Each of red, green and blue x becomes truncate(x x k); alpha kept.
// Equal to juce::Colour::darker(a) for k = 1 / (1 + a).
inline juce::Colour darken (juce::Colour c, float k) noexcept
{
    const auto channel = [k] (juce::uint8 x) { return (juce::uint8) truncate ((float) x * k); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// The area from the edge at one fraction of a width to the edge at another: left edge
// truncate(from x w) plus a gap, right edge truncate(to x w), never narrower than 0.
inline juce::Rectangle<int> span (float from, int gap, float to, int width, int y, int height) noexcept
{
    const int left = scaled (from, width) + gap;
    const int right = scaled (to, width);
    return { left, y, juce::jmax (0, right - left), height };
}
} // namespace kylayout
