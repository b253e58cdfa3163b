#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyZAN_SwingOnOffButton.h"
#include "KyCLAF_NumbBoxSlider.h"
#include <memory>

// The swing strip of the chainer window: the caption "Swing", the swing amount knob
// ("swg_amt"), the caption "Swing > Trk On/Off" and the eight per-track switches. The knob
// writes its parameter once, when a drag is released; a double-click returns it to the
// parameter's default at once.
//
// Message thread only; everything is bound through attachments.
class KyZAN_SwingPanel : public KyZAN_GuiCommon
{
public:
    explicit KyZAN_SwingPanel (juce::AudioProcessorValueTreeState& state);
    ~KyZAN_SwingPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Slider amountKnob_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> amountAttachment_;
    KyZAN_SwingOnOffButton onOffRow_;

private:
    KyCLAF_NumbBoxSlider numbBoxLook_;
    juce::Rectangle<int> localBounds_, titleBounds_, labelBounds_, knobBounds_, rowBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_SwingPanel)
};
