#include "KyCLAF_TrkButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_TrkButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool isOver, bool isDown)
{
    const auto inner = usualTextArea (button.getWidth(), button.getHeight()).toFloat();
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    g.setColour (isDown ? on : button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (inner, 4.0f);

    if (isOver)
    {
        g.setColour (on);
        g.drawRoundedRectangle (inner, 4.0f, 1.0f);
    }
}

void KyCLAF_TrkButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (pointHeightFont ("Exo2 RegularR", (float) juce::roundToInt (0.6 * button.getHeight())));
    g.setColour (KyCLAF_Paint::textColour (button, KyCLAF_Paint::isStateDown (button)));
    drawCentredFittedText (g, button.getButtonText(), usualTextArea (button.getWidth(), button.getHeight()));
}
