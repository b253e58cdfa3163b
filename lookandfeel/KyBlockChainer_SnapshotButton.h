#pragma once

#include "KyGui_RadioSelector.h"
#include "KyCLAF_BlockChainerDirButton.h"
#include "KyCLAF_MasterTrkSnapButton.h"

// Selector of a snapshot 0 to 7: eight radio toggle buttons "1" to "8" bound to one snapshot
// parameter ("trk" T "_ss", "bc" N "_ss" or "g_trk_snap"). It is the radio selector of every
// other panel with the snapshot texts and looks: a click writes the parameter once inside
// one change gesture; a change of the parameter from anywhere else lights its button
// without writing back, whether the selector is shown, hidden or disabled.
//
// Message thread only, as the radio selector.
class KyBlockChainer_SnapshotButton : public KyGui_RadioSelector<8, KyCLAF_BlockChainerDirButton>
{
public:
    KyBlockChainer_SnapshotButton();
    ~KyBlockChainer_SnapshotButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Binds the selector to a parameter of range 0 to 7; called once by the owner. The
    // global track snapshot takes its own button look.
    void setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& paramId);

    // The colour paint fills the selector with; the owner may set it (main background
    // until then).
    void setBackgroundColour (juce::Colour colour);

private:
    KyCLAF_MasterTrkSnapButton masterSnapLook_;
    juce::Colour bgColour_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyBlockChainer_SnapshotButton)
};
