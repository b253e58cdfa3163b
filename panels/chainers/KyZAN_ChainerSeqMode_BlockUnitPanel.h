#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_FlatMenu.h"
#include "KyGui_RndRstButton.h"
#include "KyChainerSeqMode_GridUnit.h"
#include "KyChainerSeqMode_SeqDirButton.h"

// One sequencer block of one track: the step grid above; below it the block number, the
// direction selector ("t" T "_b" B "_dir"), the step-count combo ("t" T "_b" B "_siz",
// items "Size 1" to "Size 8") and the "R"/"C" pair. The combo reports its changes to the
// root panel (its component name "trk" T "block" B tells which block), which sets the grid's
// visible cells; "R" and "C" report to the editor.
//
// Message thread only.
class KyZAN_ChainerSeqMode_BlockUnitPanel : public KyZAN_GuiCommon
{
public:
    KyZAN_ChainerSeqMode_BlockUnitPanel (juce::AudioProcessorValueTreeState& apvts,
                                         juce::Button::Listener* commandListener,
                                         juce::ComboBox::Listener* stepCountListener,
                                         int track, int block);
    ~KyZAN_ChainerSeqMode_BlockUnitPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Sizes the grid from the combo's selection (once, after construction).
    void handleAsyncUpdate() override;

    const int trkIndex_;
    const int blkIndex_;

private:
    KyCLAF_FlatMenu flatMenuLook_;

public:
    KyGui_RndRstButton rndRstButton_;
    std::unique_ptr<KyChainerSeqMode_GridUnit> gridUnit_;
    KyChainerSeqMode_SeqDirButton seqDirButton_;
    juce::ComboBox stepSizeCombo_;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> stepSizeAttachment_;

    juce::Rectangle<int> localBounds_, gridArea_, controlRow_, numberBox_, dirArea_, comboArea_, pairArea_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_ChainerSeqMode_BlockUnitPanel)
};
