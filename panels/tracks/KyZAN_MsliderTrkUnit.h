#pragma once

#include "KyZAN_MsliderBlockUnit.h"

// The four multi-slider block units of one track side by side, block 1 on the left. The
// multi-slider editor shows, enables and places it and chooses the lane its blocks show.
//
// Message thread only.
class KyZAN_MsliderTrkUnit : public KyZAN_GuiCommon
{
public:
    static constexpr int numBlocks = 4;

    KyZAN_MsliderTrkUnit (juce::AudioProcessorValueTreeState& apvts, juce::Button::Listener* listener, int trk);
    ~KyZAN_MsliderTrkUnit() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int trkIndex_ = 0;
    std::array<std::unique_ptr<KyZAN_MsliderBlockUnit>, numBlocks> blockUnits_;

private:
    juce::Rectangle<int> localBounds_;
    std::array<juce::Rectangle<int>, numBlocks> blockBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_MsliderTrkUnit)
};
