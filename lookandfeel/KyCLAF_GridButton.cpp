/*
 * Paints a toggle cell that has no text: a rounded frame in the off colour and, when toggled, a
 * radial glow inside it, plus a bright outline on hover. drawButtonBackground rebuilds its bounds,
 * colours and gradient only when the button's size changes. Buttons of equal size that share this
 * look therefore reuse the colours read from whichever button painted first, and a colour change
 * is not seen until the size changes.
 */
#include "KyCLAF_GridButton.h"

void KyCLAF_GridButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool isOver, bool)
{
    const auto W = button.getWidth(), H = button.getHeight();

    if (W != cachedWidth_ || H != cachedHeight_)
    {
        cachedWidth_ = W;
        cachedHeight_ = H;
        // The side margin is 3.3% of the width and at least 1 pixel; e.g. W = 60 gives round(1.98)
        // = 2, so the frame spans x = 2 to 58.
        const auto m = juce::jmax (1, juce::roundToInt (0.033 * W));
        outerBounds_ = juce::Rectangle<int> (m, 0, juce::jmax (0, W - 2 * m), juce::jmax (0, H)).toFloat();
        // The inner rectangle sits one pixel inside the outer frame on every side.
        innerBounds_ = juce::Rectangle<int> (m + 1, 1, juce::jmax (0, (int) outerBounds_.getWidth() - 2),
                                             juce::jmax (0, H - 2)).toFloat();
        onColour_ = button.findColour (juce::TextButton::buttonOnColourId);
        offColour_ = button.findColour (juce::TextButton::buttonColourId);

        const auto glow = onColour_.brighter (0.6f);
        const auto centre = innerBounds_.getCentre();
        // The glow fades from the centre to a near-transparent edge. Its radius is the distance
        // from the centre to y = 1.1 × inner width, so it follows the width rather than the
        // height.
        glowGradient_ = juce::ColourGradient (glow, centre.x, centre.y, glow.withAlpha ((juce::uint8) 0x06),
                                              centre.x, 1.1f * innerBounds_.getWidth(), true);
    }

    g.setColour (offColour_);
    g.fillRoundedRectangle (outerBounds_, 0.7f);

    // When toggled, the glow is filled and the rim is a faint, brighter on colour. Otherwise only
    // a dim rim in the on colour is drawn.
    if (button.getToggleState())
    {
        g.setGradientFill (glowGradient_);
        g.fillRoundedRectangle (innerBounds_, 2.0f);
        g.setColour (onColour_.brighter (0.3f).withAlpha ((juce::uint8) 0x59));
    }
    else
    {
        g.setColour (onColour_.withAlpha ((juce::uint8) 0x73));
    }
    g.drawRoundedRectangle (innerBounds_, 2.0f, 0.7f);

    // Hover adds a near-opaque stroke over the same rim rectangle.
    if (isOver)
    {
        g.setColour (onColour_.withAlpha ((juce::uint8) 0xe6));
        g.drawRoundedRectangle (innerBounds_, 2.0f, 0.7f);
    }
}

void KyCLAF_GridButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
