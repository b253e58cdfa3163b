#pragma once

#include "KyCLAF_Base.h"

// Random and reset buttons: transparent until pressed, a faint frame while hovered.
class KyCLAF_RndRstButton : public KyCLAF_Base
{
public:
    KyCLAF_RndRstButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    // The face of a random or reset button: filled while down, framed while hovered.
    static void drawFace (juce::Graphics&, juce::Button&, bool isOver, bool isDown);
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_RndRstButton)
};
