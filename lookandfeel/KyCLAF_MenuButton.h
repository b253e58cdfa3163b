/*
 * Declares the top-bar look, which caches its frame and text rectangles per width and keeps one
 * path for the chevron.
 */
#pragma once

#include "KyCLAF_Base.h"

// Top-bar button: dark flat face with a 1-pixel frame; "<" and ">" drawn as chevrons.
class KyCLAF_MenuButton : public KyCLAF_Base
{
public:
    KyCLAF_MenuButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

private:
    int cachedWidth_ = 0;
    juce::Rectangle<int> outlineBounds_;
    juce::Rectangle<int> textBounds_;
    // Cleared and rebuilt on each chevron paint, so it holds only the last one drawn.
    juce::Path arrowPath_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_MenuButton)
};
