/*
 * Declares a look that overrides only the background and text drawing of text buttons.
 */
#pragma once

#include "KyCLAF_Base.h"

// Outline-only button of the global track snapshot selector.
class KyCLAF_MasterTrkSnapButton : public KyCLAF_Base
{
public:
    KyCLAF_MasterTrkSnapButton() = default;

    // Ignores the colour and pressed flag it is passed; only toggle and hover matter.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_MasterTrkSnapButton)
};
