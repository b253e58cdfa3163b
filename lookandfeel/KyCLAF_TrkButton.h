/*
 * Declares the track strip button look; only background and text drawing are overridden, both
 * through the shared helpers in KyCLAF_Paint, so it keeps no state of its own.
 */
#pragma once

#include "KyCLAF_Base.h"

// Filled rounded button of the track strip.
class KyCLAF_TrkButton : public KyCLAF_Base
{
public:
    KyCLAF_TrkButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_TrkButton)
};
