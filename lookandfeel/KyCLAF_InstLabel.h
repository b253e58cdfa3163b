#pragma once

#include "KyCLAF_Base.h"
#include "KyCLAF_TextLabelStyle.h"

// Filled background, centred light text (the instrument name of a track strip).
class KyCLAF_InstLabel : public KyCLAF_Base
{
public:
    KyCLAF_InstLabel() = default;

    void drawLabel (juce::Graphics& g, juce::Label& label) override { style.draw (g, label); }
    juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }

    static constexpr KyCLAF_TextLabelStyle style { true, "Exo2 Light", 0.69f, false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_InstLabel)
};
