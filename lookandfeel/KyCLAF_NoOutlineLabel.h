/*
 * Label look whose drawing goes through a shared constexpr text style: Exo2 Medium at 0.65 of the
 * label height, no background fill, always centred, while getLabelFont returns the label's own
 * font.
 */
#pragma once

#include "KyCLAF_Base.h"
#include "KyCLAF_TextLabelStyle.h"

// Centred text on a transparent background (the step value display).
class KyCLAF_NoOutlineLabel : public KyCLAF_Base
{
public:
    KyCLAF_NoOutlineLabel() = default;

    void drawLabel (juce::Graphics& g, juce::Label& label) override { style.draw (g, label); }
    juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }

    static constexpr KyCLAF_TextLabelStyle style { false, "Exo2 Medium", 0.65f, false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_NoOutlineLabel)
};
