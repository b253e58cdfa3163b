#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_NoOutlineLabel.h"
#include <array>

// A strip of eight numbers, one per step of a sequencer block, laid out like the sliders of
// a multi-slider row of the same width and step count, so each number stands under its
// slider. The owner computes the numbers; the display only shows them.
//
// Message thread only.
class KyMslider_StepValueDispPanel : public KyZAN_GuiCommon
{
public:
    static constexpr int numSteps = 8;

    KyMslider_StepValueDispPanel();
    ~KyMslider_StepValueDispPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows a number at a step 0 to 7 (a step outside that range is ignored).
    void setStepValue (const int& step, const int& value);

    std::array<juce::Label, numSteps> valueLabels_;
    KyCLAF_NoOutlineLabel valueLabelLook_;

    // Numbers laid out, 1 to 8; written by the owner together with the labels' visibility,
    // followed by a call of resized(). A count outside 1 to 8 lays out nothing.
    int stepCount_ = 4;

private:
    std::array<juce::Rectangle<int>, numSteps> labelBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyMslider_StepValueDispPanel)
};
