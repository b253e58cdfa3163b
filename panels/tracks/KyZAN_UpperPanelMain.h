#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyZAN_ChainerLfoMain.h"
#include "KyZAN_MsliderMain.h"
#include <memory>

// The band between the header and the track strips: the multi-slider editor on the left and
// the chainer window on the right, with a thin vertical line between them. It also keeps
// the multi-slider editor's columns in step with a sequencer block's step count.
//
// Message thread only.
class KyZAN_UpperPanelMain : public KyZAN_GuiCommon
{
public:
    KyZAN_UpperPanelMain (juce::AudioProcessorValueTreeState& apvts, juce::Slider::Listener* sliderListener,
                          juce::Button::Listener* buttonListener);
    ~KyZAN_UpperPanelMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows the first count (1 to 8) step columns of block 0 to 3 of track 0 to 2 in all
    // three lanes of the multi-slider editor. Anything outside those ranges changes nothing.
    void setMsliderStepSize (const int& track, const int& block, const int& count);

    std::unique_ptr<KyZAN_MsliderMain> msliderMain_;
    std::unique_ptr<KyZAN_ChainerLfoMain> chainerLfoMain_;

    // Layout written by resized().
    juce::Rectangle<int> leftBounds_, rightBounds_;

private:
    juce::Path separatorPath_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_UpperPanelMain)
};
