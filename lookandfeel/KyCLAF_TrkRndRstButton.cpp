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
    g.setFont (boldFont ("Exo2 Medium",
                                             (float) juce::roundToInt (0.67 * juce::jmax (button.getWidth(), button.getHeight()))));
    g.setColour (KyCLAF_Paint::textColour (button, KyCLAF_Paint::isStateDown (button)));
    drawCentredFittedText (g, button.getButtonText(), usualTextArea (button.getWidth(), button.getHeight()));
}
