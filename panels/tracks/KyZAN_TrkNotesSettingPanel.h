#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_CopyPasteButton.h"
#include "KyZAN_TrkNotesSettingUnit.h"
#include <array>

// The track output note dialog's content: a title, the track headers above their columns,
// one row per stored note set (eight sets of eight track notes) and a "Close" button. The
// owner shows it as a window of its own, gives the close button its component id and
// listener and makes itself the listener of every row's combos; the dialog keeps a copy of
// the note sets it shows.
//
// Message thread only.
class KyZAN_TrkNotesSettingPanel : public KyZAN_GuiCommon
{
public:
    static constexpr int numSets = 8;
    static constexpr int numTracks = KyZAN_TrkNotesSettingUnit::numTracks;

    KyZAN_TrkNotesSettingPanel();
    ~KyZAN_TrkNotesSettingPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Copies the note sets ([set][track], MIDI notes) into noteSets_ and selects each
    // combo's note without notifying its listeners; a note outside 0 to 127 leaves its
    // combo without a selection.
    void showNoteSets (const int (&sets)[numSets][numTracks]);

    juce::TextButton closeButton_;
    std::array<KyZAN_TrkNotesSettingUnit, numSets> units_;

    int noteSets_[numSets][numTracks] {};

    // Layout written by resized().
    juce::Rectangle<int> titleBounds_, headerBounds_, closeButtonBounds_;
    std::array<juce::Rectangle<int>, numSets> rowBounds_;

    // Where the header of track column j is drawn: above combo j of the first row.
    juce::Rectangle<int> trackHeaderBounds (int j) const;

private:
    KyCLAF_CopyPasteButton closeButtonLook_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_TrkNotesSettingPanel)
};
