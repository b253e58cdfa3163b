#pragma once

#include "KyZAN_ChainerSeqMode_MainPanel.h"
#include "KyZAN_TrackSnapshotPanel.h"
#include "KyTrk_MasterChainerSelectButton.h"
#include "KyTrk_TrkRndRstButton.h"
#include "KyTrk_TrkMuteSoloButton.h"
#include "KyTrk_NameLabel.h"
#include "KyCLAF_FlatMenu.h"
#include "KyCLAF_InstLabel.h"
#include "KyCLAF_TrkButton.h"

// The editor's row for one track. Left to right: the track-number button, the track's four
// sequencer blocks, the random/clear pair for the whole track, the master chainer selector,
// the snapshot section, the instrument name with the output note and MIDI channel, and the
// mute/solo pair. The controls bind to the track's parameters through attachments; the
// command buttons ("rnd_trk" T "_blk5", "rst_trk" T "_blk5", "copy_trk" T, "paste_trk" T)
// and the instrument label ("trk" T "_instlabel") report to the editor. Almost everything
// takes the track's colour.
//
// Message thread only; parameter changes from other threads reach the controls through
// their attachments.
class KyZAN_TrkPanelMain : public KyZAN_GuiCommon
{
public:
    KyZAN_TrkPanelMain (juce::AudioProcessorValueTreeState& apvts, juce::Button::Listener* buttonListener,
                        juce::ComboBox::Listener* comboListener, juce::Label::Listener* labelListener,
                        const int& track, juce::String instrumentName);
    ~KyZAN_TrkPanelMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The note name of a MIDI note as the output note combo lists it: 0 "C-2", 60 "C3", 127 "G8".
    static juce::String noteName (int note);

private:
    KyCLAF_TrkButton trkButtonLook_;
    KyCLAF_InstLabel instLabelLook_;
    KyCLAF_FlatMenu flatMenuLook_;
    int trkIndex_ = 0;

public:
    std::unique_ptr<KyZAN_ChainerSeqMode_MainPanel> seqModePanel_;
    KyZAN_TrackSnapshotPanel snapshotPanel_;
    KyTrk_MasterChainerSelectButton masterChainerSelect_;
    KyTrk_TrkRndRstButton trkRndRstButton_;
    KyTrk_TrkMuteSoloButton muteSoloButton_;
    juce::TextButton trkNumberButton_;
    KyTrk_NameLabel instLabel_;
    juce::ComboBox outNoteCombo_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> outNoteAttachment_;
    juce::ComboBox midiChCombo_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> midiChAttachment_;

private:
    juce::Rectangle<int> localBounds_, trkNumberBounds_, seqModeBounds_, masterChainerBounds_, snapshotBounds_,
        sectionBounds_, muteSoloBounds_, rndRstBounds_;
    std::array<juce::Rectangle<int>, 3> captionBounds_;
    std::array<juce::Rectangle<int>, 3> controlBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_TrkPanelMain)
};
