#pragma once

#include "MultiSlider_MouseCover.h"
#include "KyCLAF_FlatLabel.h"
#include "KyCLAF_Mslider_Slider.h"
#include <array>

// One lane (velocity, probability or timing shift) of the eight steps of one sequencer block,
// as a row of vertical sliders attached to the step parameters. The row takes the pointer
// itself: while a button is held, the slider under the pointer is pressed at the pointer's
// height at every event, so a stroke across the row draws a curve of values. Which slider is
// under the pointer follows the proportion x / width over the visible steps; a pointer left
// or right of the row edits the first or last visible step.
//
// Message thread only. Slider changes reach the parameters through their attachments.
class KyChainerSeqMode_MsliderUnit : public MultiSlider_MouseCover
{
public:
    static constexpr int numSteps = 8;

    // lane: 0 velocity, 1 probability, 2 shift; any other lane builds sliders without
    // parameters and an empty caption.
    KyChainerSeqMode_MsliderUnit (juce::AudioProcessorValueTreeState& apvts, juce::Slider::Listener* sliderListener,
                                  int track, int block, int lane);
    ~KyChainerSeqMode_MsliderUnit() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void handleMouse (const juce::MouseEvent&) override;

    // The parameter id of a step's slider in a lane ("t1_b2_v3"); empty for a lane other
    // than 0 to 2.
    static juce::String stepParamId (int track, int block, int lane, int step);

    int trkIndex_ = 0;
    int blkIndex_ = 0;
    int wndwIndex_ = 0;
    std::array<juce::Slider, numSteps> sliders_;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, numSteps> sliderAttachments_;
    std::array<juce::Label, numSteps> stepLabels_;
    juce::Label captionLabel_;
    KyCLAF_Mslider_Slider sliderLook_;
    KyCLAF_FlatLabel captionLook_;

    // Visible steps, 1 to 8; written by the owner together with the sliders' visibility,
    // followed by a call of resized(). A count outside 1 to 8 lays out and presses nothing.
    int stepCount_ = 4;

    // The place of a current-step mark over the sliders; nothing drives it, so the step
    // labels stay empty and transparent.
    juce::Value stepPos_;

private:
    bool hasValidStepCount() const { return stepCount_ >= 1 && stepCount_ <= numSteps; }

    std::array<juce::Rectangle<int>, numSteps> sliderBounds_;
    juce::Rectangle<int> captionBounds_;
    float rowWidth_ = 0.0f;
    int markedStep_ = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyChainerSeqMode_MsliderUnit)
};
