#pragma once

#include "KyCLAF_Base.h"
#include "KyCLAF_TextLabelStyle.h"

// Filled background, text placed by the label's own justification (the tooltip bar).
class KyCLAF_TooltipLabel : public KyCLAF_Base
{
public:
    KyCLAF_TooltipLabel() = default;

    void drawLabel (juce::Graphics& g, juce::Label& label) override { style.draw (g, label); }
    juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }

    static constexpr KyCLAF_TextLabelStyle style { true, "Exo2 Regular", 0.8f, true };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_TooltipLabel)
};
