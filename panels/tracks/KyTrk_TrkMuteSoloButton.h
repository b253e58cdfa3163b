#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_FlatButton.h"

// The track strip's mute/solo pair: toggle buttons "M" above "S". The strip colours them
// and hands over their attachments to "trk" T "_mt" and "trk" T "_sl"; the parameter model
// makes solo exclusive, and the pair shows whatever the parameters hold.
//
// Message thread only.
class KyTrk_TrkMuteSoloButton : public KyZAN_GuiCommon
{
public:
    KyTrk_TrkMuteSoloButton();
    ~KyTrk_TrkMuteSoloButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton muteButton_;
    juce::TextButton soloButton_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachment_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> soloAttachment_;

private:
    KyCLAF_FlatButton flatButtonLook_;
    juce::Rectangle<int> localBounds_, muteBounds_, soloBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyTrk_TrkMuteSoloButton)
};
