#pragma once

#include "KyCLAF_Base.h"

// Glossy rounded toggle of the top bar: a gradient face with a light inner rim and a dark edge.
class KyCLAF_MidiMuteLearnButton : public KyCLAF_Base
{
public:
    KyCLAF_MidiMuteLearnButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    int cachedWidth_ = 0;
    int shapeHeight_ = 0;
    juce::Rectangle<int> textBounds_;
    juce::Path shapePath_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_MidiMuteLearnButton)
};
