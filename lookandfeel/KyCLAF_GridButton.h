#pragma once

#include "KyCLAF_Base.h"

// Step cell: a frame in the off colour, a radial glow when on; no text. Geometry, colours and
// gradient are cached per look and rebuilt when the button size changes.
class KyCLAF_GridButton : public KyCLAF_Base
{
public:
    KyCLAF_GridButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    int cachedWidth_ = 0;
    int cachedHeight_ = 0;
    juce::Rectangle<float> outerBounds_;
    juce::Rectangle<float> innerBounds_;
    juce::Colour onColour_;
    juce::Colour offColour_;
    juce::ColourGradient glowGradient_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_GridButton)
};
