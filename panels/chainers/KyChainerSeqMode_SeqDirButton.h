#pragma once

#include "KyGui_RadioSelector.h"
#include "KyCLAF_FlatButton.h"

// Running direction of one sequencer block ("t" T "_b" B "_dir"): ">" forward, "<" backward,
// "?" random. Built and placed by the sequencer-block panel, which sets the track.
class KyChainerSeqMode_SeqDirButton : public KyGui_RadioSelector<3, KyCLAF_FlatButton>
{
public:
    KyChainerSeqMode_SeqDirButton();

    void paint (juce::Graphics&) override;
    void resized() override;

    // Takes the 0-based track's colours (lit text in a light shade of the track colour).
    void setTrkIndex (int trk);

    int trkIndex_ = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyChainerSeqMode_SeqDirButton)
};
