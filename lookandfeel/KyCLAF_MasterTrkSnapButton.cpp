/*
 * Paints the snapshot buttons as a 1-pixel frame that takes the on colour when toggled or hovered.
 * The text is sized from the button height and drawn by KyCLAF_Paint::drawButtonLabel, which
 * receives the toggle state.
 */
#include "KyCLAF_MasterTrkSnapButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_MasterTrkSnapButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                       bool isOver, bool)
{
    const auto lit = button.getToggleState() || isOver;
    g.setColour (button.findColour (lit ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.drawRect (button.getLocalBounds().toFloat(), 1.0f);
}

void KyCLAF_MasterTrkSnapButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The point height is 63% of the height rounded to whole pixels; e.g. 20 gives 13.
    const auto font = pointHeightFont ("Exo2 Medium", (float) juce::roundToInt (0.63 * button.getHeight()));
    KyCLAF_Paint::drawButtonLabel (g, button, font, button.getToggleState());
}
