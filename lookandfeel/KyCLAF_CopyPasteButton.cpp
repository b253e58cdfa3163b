/*
 * Draws the copy and paste buttons through the KyCLAF_Paint helpers: a rounded face with corner
 * size 3, and a label whose point height is 59% of the button's shorter side.
 */
#include "KyCLAF_CopyPasteButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_CopyPasteButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool isOver, bool isDown)
{
    KyCLAF_Paint::drawRoundedFace (g, button, 3.0f, 0xcc, isOver, isDown);
}

void KyCLAF_CopyPasteButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto side = juce::jmin (button.getWidth(), button.getHeight());
    const auto font = pointHeightFont ("Exo2 Medium", (float) juce::roundToInt (0.59 * side));
    KyCLAF_Paint::drawButtonLabel (g, button, font, KyCLAF_Paint::isStateDown (button));
}
