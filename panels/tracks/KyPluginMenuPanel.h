#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_MenuButton.h"
#include "KyCLAF_MidiMuteLearnButton.h"
#include <array>

// The top bar: a version label and the command buttons "Menu", the preset button (which
// shows the current preset name), the preset arrows "<" and ">", "Undo" and "Redo". Every
// command button reports its click to the listener the owner gives, which dispatches on the
// button's component id; the bar itself only keeps the preset button's text in step with
// the preset-name value it is handed.
//
// It also builds three toggles ("Midi Mute", "Midi Learn", "Step Rec") that it never
// places: they keep an empty size, so nobody can see or reach them. They are bound to no
// parameter (their ids name none).
//
// Message thread only. The preset name may be written anywhere; the value delivers its
// change to the bar later on the message thread.
class KyPluginMenuPanel : public KyZAN_GuiCommon
{
public:
    // The tree is the processor's parameter tree (the toggles would bind to it if their ids
    // named parameters); the listener receives the command buttons' clicks; presetName is
    // the processor's preset-name value, which outlives the bar.
    KyPluginMenuPanel (juce::AudioProcessorValueTreeState& tree, juce::Button::Listener* listener,
                       juce::Value presetName);
    ~KyPluginMenuPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

    static constexpr const char* versionText = "ver 1.0.0.2";

    juce::TextButton versionButton_;
    juce::TextButton menuButton_, presetButton_, presetLeftButton_, presetRightButton_, undoButton_, redoButton_;
    juce::TextButton midiMuteButton_, midiLearnButton_, stepRecButton_;

    // Layout written by resized().
    juce::Rectangle<int> innerBounds_;
    juce::Rectangle<int> versionBounds_, menuBounds_, presetBounds_, presetLeftBounds_, presetRightBounds_,
        undoBounds_, redoBounds_;
    // Slots at the right edge for the three toggles; computed, never given to them.
    std::array<juce::Rectangle<int>, 3> toggleSlots_;

private:
    juce::Value presetNameValue_;
    KyCLAF_MenuButton menuButtonLook_;
    // Held for the toggles' glossy look; applied to nothing while they stay unplaced.
    KyCLAF_MidiMuteLearnButton midiMuteLearnLook_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyPluginMenuPanel)
};
