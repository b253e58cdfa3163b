#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyZAN_BlockChainerUnit.h"

// The eight block-chainer units, one per chainer (index = 0-based chainer), stacked on the
// same rectangle. The chainer window decides which one is visible and enabled; the editor
// binds each unit's grid to its chainer's chain-step value through units_.
//
// Message thread only.
class KyZAN_BlockChainerMain : public KyZAN_GuiCommon
{
public:
    static constexpr int numUnits = 8;

    KyZAN_BlockChainerMain (juce::AudioProcessorValueTreeState& state, juce::Button::Listener* editorListener);
    ~KyZAN_BlockChainerMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::OwnedArray<KyZAN_BlockChainerUnit> units_;

private:
    juce::Rectangle<int> localBounds_, unitBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_BlockChainerMain)
};
