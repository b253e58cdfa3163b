#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyChainerSeqMode_MsliderUnit.h"
#include "KyMslider_StepValueDispPanel.h"
#include "KyCLAF_MsliderCtrlButton.h"
#include <array>
#include <unordered_map>

// The multi-slider editor's view of one sequencer block of one track: the block's three
// multi-slider rows (velocity, probability, shift) on top of each other with one on view,
// the numbers of all three lanes below them, and six control buttons: rotate left and right,
// nudge up and down (both repeating while held), random and clear. The buttons report to
// the editor by component id "msldrCtrl_trk" T "_blk" B "_" k (k = 0 to 5).
//
// Message thread only.
class KyZAN_MsliderBlockUnit : public KyZAN_GuiCommon
{
public:
    static constexpr int numLanes = 3;
    static constexpr int numCtrlButtons = 6;

    KyZAN_MsliderBlockUnit (juce::AudioProcessorValueTreeState& apvts, juce::Button::Listener* buttonListener,
                            int track, int block);
    ~KyZAN_MsliderBlockUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;

    // Refreshes all 24 numbers from the rows' sliders.
    void updateStepValueDisp();
    // Shows the row of a lane 0 to 2 and hides the others (a lane outside that range shows none).
    void setTargetParam (const int& lane);

    // The number a lane shows for a value 0 to 1: velocity 0 to 127, probability and shift 0 to 100.
    static int displayNumber (int lane, double value);

    int trkIndex_ = 0;
    int blkIndex_ = 0;
    std::array<std::unique_ptr<KyChainerSeqMode_MsliderUnit>, numLanes> msliderUnits_;
    std::array<KyMslider_StepValueDispPanel, numLanes> stepValueDisps_;
    std::array<juce::TextButton, numCtrlButtons> ctrlButtons_;
    int targetParam_ = 0;

private:
    std::unordered_map<juce::String, std::pair<int, int>> sliderIdMap_; // slider id -> (lane, step)
    KyCLAF_MsliderCtrlButton ctrlButtonLook_;

    juce::Rectangle<int> rowBounds_;
    std::array<juce::Rectangle<int>, numLanes> dispBounds_;
    std::array<juce::Rectangle<int>, numCtrlButtons> buttonBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_MsliderBlockUnit)
};
