#pragma once

#include "KyCLAF_Base.h"

// The track strip's random and reset buttons: as KyCLAF_RndRstButton, text sized from the larger side.
class KyCLAF_TrkRndRstButton : public KyCLAF_Base
{
public:
    KyCLAF_TrkRndRstButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_TrkRndRstButton)
};
