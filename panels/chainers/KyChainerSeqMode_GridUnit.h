#pragma once

#include "MultiSlider_MouseCover.h"
#include "KyCLAF_GridButton.h"
#include "KyCLAF_LedLabel.h"
#include <array>

// The row of eight on/off step cells of one sequencer block of one track, each attached to
// the step's gate parameter "t" T "_b" B "_stp" S. A press toggles the cell under the
// pointer; dragging on paints that cell's new state onto every cell the pointer enters.
// Cells beyond the block's step count are hidden and never touched. A one-pixel outline over
// one cell marks the step the engine plays; the sequencer-block area moves it. A stroke
// writes each cell it changes inside a change gesture that stays open until the release, so
// the gestures of one stroke overlap and the whole stroke is one undo step.
//
// Message thread only; the attachments write through the parameter tree.
class KyChainerSeqMode_GridUnit : public MultiSlider_MouseCover
{
public:
    static constexpr int numSteps = 8;

    KyChainerSeqMode_GridUnit (juce::AudioProcessorValueTreeState& apvts, int track, int block);
    ~KyChainerSeqMode_GridUnit() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    // Moves the outline to currentStep_ (run directly by the area).
    void handleAsyncUpdate() override;
    void handleMouse (const juce::MouseEvent&) override;

    // Shows the first n cells (n is clamped to 1..8, so a combo without a selection cannot
    // leave the grid without cells) and lays them out again.
    void setStepCount (int n);

    const int trkIndex_;
    const int blkIndex_;
    std::array<juce::TextButton, numSteps> stepButtons_;

private:
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numSteps> stepAttachments_;

public:
    // The current-step outlines, one over each cell; shown or hidden by the area, made
    // opaque or transparent by handleAsyncUpdate.
    std::array<juce::Label, numSteps> stepIndicators_;

private:
    KyCLAF_GridButton gridButtonLook_;
    KyCLAF_LedLabel ledLabelLook_;

public:
    int stepCount_ = 4;    // visible cells, 1..8
    int currentStep_ = 0;  // step whose outline is to be shown, written by the area

private:
    // Writes a cell's parameter (the attachment shows it), beginning the cell's change
    // gesture at the stroke's first write to it.
    void strokeCell (int idx, bool on);
    // Ends the gestures the stroke began: on the release, and when the grid goes while a
    // press is still held.
    void endCellStroke();

    std::array<juce::RangedAudioParameter*, numSteps> stepParameters_ {};
    std::array<bool, numSteps> strokeGestures_ {};

    bool isNewPress_ = false;
    int shownStep_ = 0;    // step whose outline is opaque now
    const juce::Colour indicatorColour_ { 0xaaff8080 };
    bool paintState_ = false;
    float gridWidth_ = 0.0f;
    std::array<juce::Rectangle<int>, numSteps> cellBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyChainerSeqMode_GridUnit)
};
