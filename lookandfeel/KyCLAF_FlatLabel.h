/*
 * The flat label look hands all label drawing to the constexpr KyCLAF_TextLabelStyle below, and
 * keeps whatever font the label itself already has.
 */
#pragma once

#include "KyCLAF_Base.h"
#include "KyCLAF_TextLabelStyle.h"

// Filled background, text placed by the label's own justification.
class KyCLAF_FlatLabel : public KyCLAF_Base
{
public:
    KyCLAF_FlatLabel() = default;

    void drawLabel (juce::Graphics& g, juce::Label& label) override { style.draw (g, label); }
    juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }

    static constexpr KyCLAF_TextLabelStyle style { true, "Exo2 Medium", 0.8f, true };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_FlatLabel)
};
