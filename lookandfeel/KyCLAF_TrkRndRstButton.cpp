#include "KyCLAF_TrkRndRstButton.h"
#include "KyCLAF_RndRstButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_TrkRndRstButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                   const juce::Colour&, bool isOver, bool isDown)
{
    // Same face as the panels' random and reset buttons; only the text is sized differently.
    KyCLAF_RndRstButton::drawFace (g, button, isOver, isDown);
}

void KyCLAF_TrkRndRstButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Sized from the larger side, as a font height: it may be taller than the button and is clipped.
    const auto side = juce::jmax (button.getWidth(), button.getHeight());
    const auto font = boldFont ("Exo2 Medium", (float) juce::roundToInt (0.67 * side));
    KyCLAF_Paint::drawButtonLabel (g, button, font, KyCLAF_Paint::isStateDown (button));
}
