#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_FlatMenu.h"
#include <array>

// One row of the track output note dialog: the output notes of tracks 1 to 8 in one stored
// note set, each a combo box of the 128 MIDI notes (item id = note + 1, text "C-2" to "G8").
// A combo without a selected item stands for no stored note.
//
// Message thread only.
class KyZAN_TrkNotesSettingUnit : public KyZAN_GuiCommon
{
public:
    static constexpr int numTracks = 8;
    static constexpr int numNotes = 128;

    KyZAN_TrkNotesSettingUnit();
    ~KyZAN_TrkNotesSettingUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Names combo i "trkoutnote_set" (rowIndex_ + 1) "_trk" (i + 1) and registers the
    // listener on all eight; the owner calls it once, after rowIndex_ is set.
    void addComboListener (juce::ComboBox::Listener* listener);

    // The text of a MIDI note 0 to 127: its name followed by the octave, C3 for 60.
    static juce::String noteName (int note);

    int rowIndex_ = 0; // the note set this row edits, 0 to 7; written by the panel
    std::array<juce::ComboBox, numTracks> noteCombos_;

    // Layout written by resized().
    juce::Rectangle<int> labelBounds_;
    std::array<juce::Rectangle<int>, numTracks> comboBounds_;

private:
    KyCLAF_FlatMenu comboLook_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_TrkNotesSettingUnit)
};
