#pragma once

#include "KyCLAF_Base.h"

// Translucent rounded button of the block-chainer unit and the snapshot selector; "<" and ">" drawn as chevrons.
class KyCLAF_BlockChainerDirButton : public KyCLAF_Base
{
public:
    KyCLAF_BlockChainerDirButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    bool isOn_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_BlockChainerDirButton)
};
