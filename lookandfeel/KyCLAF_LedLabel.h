#pragma once

#include "KyCLAF_Base.h"

// Small indicator: a 1-pixel frame in the label's background colour; no fill, no text.
class KyCLAF_LedLabel : public KyCLAF_Base
{
public:
    KyCLAF_LedLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_LedLabel)
};
