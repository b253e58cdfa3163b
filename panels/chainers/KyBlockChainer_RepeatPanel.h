#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_FlatButtonMenu.h"
#include <array>
#include <memory>

// A row of sixteen "1" to "8" combos, one per chain step, dimmed beyond the chain's length.
// The chainer unit builds it as a child but never gives it bounds: nothing of it can be
// seen or reached, nothing reads the combos, and no parameter is bound to them.
//
// Message thread only.
class KyBlockChainer_RepeatPanel : public KyZAN_GuiCommon
{
public:
    static constexpr int numCombos = 16;

    KyBlockChainer_RepeatPanel();
    ~KyBlockChainer_RepeatPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void handleAsyncUpdate() override;

    int chainerIndex_ = 0;
    int stepCount_ = 4;
    std::array<juce::ComboBox, numCombos> repeatCombos_;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, numCombos> repeatAttachments_; // stay empty
    // Declared after the combos, so it is destroyed before them: the destructor takes it
    // off the combos first.
    KyCLAF_FlatButtonMenu flatButtonMenuLook_;

private:
    juce::Rectangle<int> localBounds_;
    std::array<juce::Rectangle<int>, numCombos> comboBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyBlockChainer_RepeatPanel)
};
