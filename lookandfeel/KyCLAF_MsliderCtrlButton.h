#pragma once

#include "KyCLAF_Base.h"

// Rounded control button of the multi-slider blocks; the texts "1" to "4" are drawn as left,
// right, up and down chevrons.
class KyCLAF_MsliderCtrlButton : public KyCLAF_Base
{
public:
    KyCLAF_MsliderCtrlButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    juce::Path arrowPath_;
    bool isDown_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_MsliderCtrlButton)
};
