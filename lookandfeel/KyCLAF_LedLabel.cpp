/*
 * Uses the label's background colour id as the frame colour and never paints its text.
 */
#include "KyCLAF_LedLabel.h"

void KyCLAF_LedLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.drawRect (label.getLocalBounds().toFloat(), 1.0f);
}
