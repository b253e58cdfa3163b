#pragma once

#include "KyCLAF_Base.h"

// Rounded panel button: tinted face, a faint glow and frame when on or hovered. "<" and ">"
// are drawn as chevrons; the font follows the component name ("Mster Chainer Select",
// "mutesolo", anything else).
class KyCLAF_FlatButton : public KyCLAF_Base
{
public:
    KyCLAF_FlatButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_FlatButton)
};
