/*
 * Track strip button: a rounded face with 4-pixel corners, and the label in Exo2 RegularR at 0.6
 * of the height, in the on colour while the button's own state is down.
 */
#include "KyCLAF_TrkButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_TrkButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool isOver, bool isDown)
{
    // A corner size of 4 and -1, so the hover outline keeps the on colour's own alpha.
    KyCLAF_Paint::drawRoundedFace (g, button, 4.0f, -1, isOver, isDown);
}

void KyCLAF_TrkButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = pointHeightFont ("Exo2 RegularR", (float) juce::roundToInt (0.6 * button.getHeight()));
    KyCLAF_Paint::drawButtonLabel (g, button, font, KyCLAF_Paint::isStateDown (button));
}
