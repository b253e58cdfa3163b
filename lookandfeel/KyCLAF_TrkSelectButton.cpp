/*
 * Selector look. The background reads the toggle state into isOn_ and tints the whole button: a
 * faint on colour when on or hovered, the off colour otherwise. When on it also rebuilds and
 * strokes two vertical edge bars. The text call reads isOn_, so it depends on the background being
 * painted first.
 */
#include "KyCLAF_TrkSelectButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_TrkSelectButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool isOver, bool)
{
    isOn_ = button.getToggleState();
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    const auto off = button.findColour (juce::TextButton::buttonColourId);

    juce::Colour face = off;
    if (isOn_)
    {
        // The bars sit one pixel inside the bounds, clamped so a button under 2 pixels gives
        // zero-length lines.
        const auto w = (float) juce::jmax (0, button.getWidth() - 2), h = (float) juce::jmax (0, button.getHeight() - 2);
        edgePath_.clear();
        edgePath_.startNewSubPath (1.0f, 1.0f);
        edgePath_.lineTo (1.0f, h + 1.0f);
        edgePath_.startNewSubPath (w + 1.0f, 1.0f);
        edgePath_.lineTo (w + 1.0f, h + 1.0f);
        // On wins over hover: an on button keeps 0x26 alpha whether hovered or not.
        face = on.withAlpha ((juce::uint8) 0x26);
    }
    else if (isOver)
    {
        face = on.withAlpha ((juce::uint8) 0x21);
    }

    // Fills the whole bounds rather than the inset text area used by the other looks.
    g.fillAll (face);

    if (isOn_)
    {
        g.setColour (on);
        g.strokePath (edgePath_, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void KyCLAF_TrkSelectButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = pointHeightFont ("Exo2 SemiBold", (float) juce::roundToInt (0.63 * button.getHeight()));
    // The text takes its on colour while toggled on or under the pointer, not from the pressed
    // state.
    KyCLAF_Paint::drawButtonLabel (g, button, font, isOn_ || button.isMouseOver());
}
