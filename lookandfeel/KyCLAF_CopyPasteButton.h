/*
 * The look for the copy and paste buttons overrides only the button background and text drawing,
 * and takes fonts, menus and bubbles from the shared base.
 */
#pragma once

#include "KyCLAF_Base.h"

// Copy and paste buttons: filled rounded button with small corners.
class KyCLAF_CopyPasteButton : public KyCLAF_Base
{
public:
    KyCLAF_CopyPasteButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_CopyPasteButton)
};
