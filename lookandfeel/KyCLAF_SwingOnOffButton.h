/*
 * Declares the swing toggle look; the one isOn_ field carries the toggle state from the background
 * call to the text call, so a shared instance reflects whichever button drew its background last.
 */
#pragma once

#include "KyCLAF_Base.h"

// Per-track swing toggle: a brightened translucent face, a light frame when on.
class KyCLAF_SwingOnOffButton : public KyCLAF_Base
{
public:
    KyCLAF_SwingOnOffButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    bool isOn_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_SwingOnOffButton)
};
