#pragma once

#include "KyBlockChainer_SnapshotButton.h"
#include "KyCLAF_CopyPasteButton.h"

// The track strip's snapshot section: the caption "Snapshot", Copy and Paste, and the
// track snapshot selector "1" to "8". The strip colours the controls, attaches the
// selector to "trk" T "_ss" and gives Copy and Paste their ids and listener.
//
// Message thread only.
class KyZAN_TrackSnapshotPanel : public KyZAN_GuiCommon
{
public:
    KyZAN_TrackSnapshotPanel();
    ~KyZAN_TrackSnapshotPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    KyBlockChainer_SnapshotButton snapshotButton_;
    juce::TextButton copyButton_;
    juce::TextButton pasteButton_;

private:
    KyCLAF_CopyPasteButton copyPasteLook_;
    juce::Rectangle<int> localBounds_, captionBounds_, copyBounds_, pasteBounds_, selectorBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_TrackSnapshotPanel)
};
