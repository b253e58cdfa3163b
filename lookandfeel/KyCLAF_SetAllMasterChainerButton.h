/*
 * Declares a look that overrides only background and text drawing: the fill appears only while
 * pressed, the frame turns to the on colour while hovered, and text other than "tri" is fitted
 * Exo2 Medium.
 */
#pragma once

#include "KyCLAF_Base.h"

// Framed button; the text "tri" is drawn as a triangle pointing down.
class KyCLAF_SetAllMasterChainerButton : public KyCLAF_Base
{
public:
    KyCLAF_SetAllMasterChainerButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_SetAllMasterChainerButton)
};
