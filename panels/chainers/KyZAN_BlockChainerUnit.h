#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyBlockChainer_GridUnit.h"
#include "KyBlockChainer_RepeatPanel.h"
#include "KyBlockChainer_SeqDirButton.h"
#include "KyBlockChainer_SnapshotButton.h"
#include "KyCLAF_CopyPasteButton.h"
#include "KyCLAF_FlatMenu.h"
#include <array>
#include <memory>

// The editor of one block chainer: the 32-step chain grid with block numbers beside it and
// step numbers above it; a "Control" row with the running direction, the speed and the
// chain length; a "Snapshot" row with the chainer's snapshot selector and the Copy and Paste
// buttons. Every control is bound to a parameter of chainer N ("bc" N "_dir", "_spd",
// "_siz", "_ss", "_stp" M); Copy and Paste report their clicks to the editor's listener with
// the component ids "copy_bc" N and "paste_bc" N. The chain length dims and disables the
// grid columns beyond it.
//
// Message thread only.
class KyZAN_BlockChainerUnit : public KyZAN_GuiCommon
{
public:
    KyZAN_BlockChainerUnit (juce::AudioProcessorValueTreeState& state, const int& chainer, juce::Button::Listener* editorListener);
    ~KyZAN_BlockChainerUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // The chain length changed: dims the columns beyond it.
    void comboBoxChanged (juce::ComboBox*) override;

    // Binds the grid's current-step overlay to a chain-step value (the engine's).
    void setBlockChainerStepPosSource (juce::Value source);

private:
    KyCLAF_FlatMenu flatMenuLook_;
    KyCLAF_CopyPasteButton copyPasteLook_;

public:
    const int chainerIndex_;
    std::unique_ptr<KyBlockChainer_GridUnit> gridUnit_;
    KyBlockChainer_SeqDirButton seqDirButton_;
    KyBlockChainer_SnapshotButton snapshotButton_;
    KyBlockChainer_RepeatPanel repeatPanel_; // built, never given bounds
    juce::ComboBox speedCombo_;
    juce::ComboBox stepSizeCombo_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> stepSizeAttachment_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> speedAttachment_;
    juce::TextButton copyButton_;
    juce::TextButton pasteButton_;

private:
    void setUpCombo (juce::ComboBox&);
    void setUpButton (juce::TextButton&, const juce::String& text, const juce::String& componentId,
                      juce::Button::Listener* editorListener);

    const juce::Colour colour_; // the chainer's track colour

    // Layout records.
    juce::Rectangle<int> localBounds_, gridBounds_, stepNumberStrip_, blockNumberColumn_;
    std::array<juce::Rectangle<int>, KyBlockChainer_GridUnit::numSteps> stepNumberCells_;
    std::array<juce::Rectangle<int>, 4> blockNumberCells_;
    juce::Rectangle<int> controlRow_, controlLabel_, directionArea_, speedArea_, stepSizeArea_;
    juce::Rectangle<int> snapshotRow_, snapshotLabel_, snapshotArea_, copyPasteArea_, copyArea_, pasteArea_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_BlockChainerUnit)
};
