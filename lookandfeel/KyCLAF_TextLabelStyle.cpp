/*
 * Draws a label with a fixed style: an optional background fill, then the text in the style's
 * typeface sized from the label height, in one line inside the usual text area.
 */
#include "KyCLAF_TextLabelStyle.h"
#include "KyCLAF_Base.h"

void KyCLAF_TextLabelStyle::draw (juce::Graphics& g, juce::Label& label) const
{
    if (fillBackground)
        g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto H = label.getHeight();
    // The point height is rounded to whole points: 0.8 of a 20-pixel label gives 16.
    g.setFont (KyCLAF_Base::pointHeightFont (typefaceName, (float) juce::roundToInt (pointHeightPerHeight * (float) H)));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(), KyCLAF_Base::usualTextArea (label.getWidth(), label.getHeight()),
                      useLabelJustification ? label.getJustificationType() : juce::Justification::centred, 1, 0.1f);
}
