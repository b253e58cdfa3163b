#include "KyCLAF_CopyPasteButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_CopyPasteButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                   bool isOver, bool isDown)
{
    const auto inner = usualTextArea (button.getWidth(), button.getHeight()).toFloat();
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    g.setColour (isDown ? on : button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (inner, 3.0f);

    if (isOver)
    {
        g.setColour (on.withAlpha ((juce::uint8) 0xcc));
        g.drawRoundedRectangle (inner, 3.0f, 1.0f);
    }
}

void KyCLAF_CopyPasteButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (pointHeightFont ("Exo2 Medium",
                                            (float) juce::roundToInt (0.59 * juce::jmin (button.getWidth(), button.getHeight()))));
    g.setColour (KyCLAF_Paint::textColour (button, KyCLAF_Paint::isStateDown (button)));
    drawCentredFittedText (g, button.getButtonText(), usualTextArea (button.getWidth(), button.getHeight()));
}
