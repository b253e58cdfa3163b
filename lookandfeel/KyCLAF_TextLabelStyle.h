#pragma once

#include <JuceHeader.h>

// What distinguishes the plugin's text label looks: whether the background is filled, the
// typeface and its point height as a fraction of the label height, and whether the text
// follows the label's own justification or is always centred.
struct KyCLAF_TextLabelStyle
{
    bool fillBackground;
    const char* typefaceName;
    float pointHeightPerHeight;
    bool useLabelJustification;

    // Draws the label with this style: the font is always the style's, sized from the
    // label height, whatever font the label holds (that one serves only its text editor).
    void draw (juce::Graphics& g, juce::Label& label) const;
};
