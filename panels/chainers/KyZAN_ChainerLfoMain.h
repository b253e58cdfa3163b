#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyBlockChainer_UnitSelectButton.h"
#include "KyZAN_BlockChainerMain.h"
#include "KyZAN_SwingPanel.h"
#include <memory>

// The chainer window: the chainer selector ("bc_sel"), the stack of the eight chainer units
// with exactly the selected one visible and enabled, a thin separator and the swing panel.
// The window follows the selector's hidden slider, that is the parameter itself, so the
// unit shown is always the one "bc_sel" names (also 3 to 7, which only the host, undo, a
// state load or a command can set).
//
// Message thread only.
class KyZAN_ChainerLfoMain : public KyZAN_GuiCommon
{
public:
    KyZAN_ChainerLfoMain (juce::AudioProcessorValueTreeState& state, juce::Button::Listener* editorListener);

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    KyBlockChainer_UnitSelectButton unitSelectButton_;
    std::unique_ptr<KyZAN_BlockChainerMain> blockChainerMain_;
    std::unique_ptr<KyZAN_SwingPanel> swingPanel_;

private:
    // Makes the unit "bc_sel" names the only visible and enabled one.
    void showSelectedUnit();

    juce::Value unitSelectValue_; // refers to the selector's hidden slider value
    juce::Rectangle<int> localBounds_, selectorBounds_, stackBounds_, swingBounds_;
    juce::Path separatorPath_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_ChainerLfoMain)
};
