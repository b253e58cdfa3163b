#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyZAN_ChainerSeqMode_BlockUnitPanel.h"
#include <array>

// A track's four sequencer blocks side by side, block 1 at the left, with thin separators,
// and the outline of the step the engine plays. The engine publishes the track's playing
// position as one number, 10 x block + step (0 while stopped); the area decodes it, shows
// the outlines of the playing block's grid only and moves that grid's outline to the step.
//
// Message thread only: the engine's value reaches valueChanged through its asynchronous
// listener call.
class KyZAN_ChainerSeqMode_MainPanel : public KyZAN_GuiCommon
{
public:
    static constexpr int numBlocks = 4;

    KyZAN_ChainerSeqMode_MainPanel (juce::AudioProcessorValueTreeState& apvts,
                                    juce::Button::Listener* commandListener,
                                    juce::ComboBox::Listener* stepCountListener,
                                    int track);

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

    // Refers stepPos_ to the engine's position value of the track, listens to it and shows
    // the position it holds now, so the outline is in place before the first change.
    void bindStepPos (const juce::Value& enginePosition);

    // Block and step (both 0-based) of a position number; numbers that name no step
    // (negative, a step of 8 or 9, a block beyond 4) give block 0, step 0.
    static std::pair<int, int> decodeStepPos (int number) noexcept;

    const int trkIndex_;
    juce::Value stepPos_;

private:
    int shownBlock_ = -1;

public:
    juce::OwnedArray<KyZAN_ChainerSeqMode_BlockUnitPanel> blockUnits_;

private:
    juce::Rectangle<int> localBounds_;
    std::array<juce::Rectangle<int>, numBlocks> columns_;
    juce::Path separatorPath_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_ChainerSeqMode_MainPanel)
};
