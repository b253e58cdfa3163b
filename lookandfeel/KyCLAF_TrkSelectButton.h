#pragma once

#include "KyCLAF_Base.h"

// Selector button: a tinted face, with bars on its left and right inner edges when on.
class KyCLAF_TrkSelectButton : public KyCLAF_Base
{
public:
    KyCLAF_TrkSelectButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    juce::Path edgePath_;
    bool isOn_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_TrkSelectButton)
};
