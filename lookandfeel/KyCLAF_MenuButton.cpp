/*
 * Paints a top-bar button: a dark face, a frame that is black or light grey on hover, and centred
 * light text or, for "<" and ">", a stroked chevron. drawButtonText reads textBounds_, which
 * drawButtonBackground sets, so the background must be painted first. Both bounds are rebuilt only
 * when the width changes.
 */
#include "KyCLAF_MenuButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_MenuButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool isOver, bool isDown)
{
    const auto W = button.getWidth(), H = button.getHeight();
    // Only the width is checked, so a change of height alone keeps the old bounds.
    if (W != cachedWidth_)
    {
        cachedWidth_ = W;
        outlineBounds_ = { 0, 0, juce::jmax (0, W), juce::jmax (0, H) };
        textBounds_ = { 1, 0, juce::jmax (0, W - 2), juce::jmax (0, H) };
    }

    // The dark grey is lifted towards its contrasting colour, twice as much while pressed.
    g.fillAll (juce::Colour (0xff252525).contrasting (isDown ? 0.2f : 0.1f));
    g.setColour (isOver ? juce::Colour (0xffaaaaaa) : juce::Colour (0xff000000));
    g.drawRect (outlineBounds_.toFloat(), 1.0f);
}

void KyCLAF_MenuButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& text = button.getButtonText();
    const auto w = textBounds_.getWidth(), h = textBounds_.getHeight();

    if (text == "<" || text == ">")
    {
        const auto W = button.getWidth();
        // x maps a fraction of the text width and mirrors it from the right edge for ">"; e.g. W =
        // 40 (w = 38) at 0.75 gives 28 for "<" and 12 for ">".
        const auto x = [&] (double fraction)
        {
            const auto px = (int) (fraction * w);
            return (float) (text == "<" ? px : W - px);
        };
        const auto y = [&] (double fraction) { return (float) (int) (fraction * h); };

        arrowPath_.clear();
        arrowPath_.startNewSubPath (x (0.75), y (0.3));
        arrowPath_.lineTo (x (0.41), y (0.5));
        arrowPath_.lineTo (x (0.75), y (0.7));

        // The chevron uses the on text colour when KyCLAF_Paint::isStateDown holds. Otherwise it
        // uses the off text colour, fully opaque while hovered or dragged.
        if (KyCLAF_Paint::isStateDown (button))
            g.setColour (button.findColour (juce::TextButton::textColourOnId));
        else
            g.setColour (button.findColour (juce::TextButton::textColourOffId)
                             .withAlpha (button.isMouseOverOrDragging() ? (juce::uint8) 0xff : (juce::uint8) 0xe6));

        // The stroke is 7% of the text height, with a floor of half a pixel.
        g.strokePath (arrowPath_, juce::PathStrokeType (juce::jmax (0.07f * (float) h, 0.5f),
                                                        juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        return;
    }

    g.setColour (juce::Colour (0xffdddddd));
    // The font is 67% of the text height, truncated to whole points.
    g.setFont (pointHeightFont ("Exo2 Medium", (float) (int) (0.67 * h)));
    drawCentredFittedText (g, text, textBounds_);
}
