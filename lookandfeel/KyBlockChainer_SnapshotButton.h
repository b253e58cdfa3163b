#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_BlockChainerDirButton.h"
#include "KyCLAF_CtrlSlider.h"
#include "KyCLAF_MasterTrkSnapButton.h"
#include <array>

// Selector of a snapshot 0 to 7: eight radio toggle buttons "1" to "8" bound to one snapshot
// parameter ("trk" T "_ss", "bc" N "_ss" or "g_trk_snap") through a hidden slider and its
// attachment. A click writes the parameter once; a change of the parameter from anywhere
// else moves the lit button without writing back.
//
// Message thread only. A parameter set on another thread reaches the hidden slider through
// the attachment on the message thread, and the buttons follow through an async update.
class KyBlockChainer_SnapshotButton : public KyZAN_GuiCommon
{
public:
    static constexpr int numButtons = 8;

    KyBlockChainer_SnapshotButton();
    ~KyBlockChainer_SnapshotButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;

    // Binds the selector to a parameter of range 0 to 7; called once by the owner.
    void setAttachment (juce::AudioProcessorValueTreeState& state, juce::String paramId);

    // The colour paint fills the selector with; the owner may set it (main background
    // until then).
    void setBackgroundColour (juce::Colour colour);

    // The hidden slider that carries the parameter binding; owners may follow its value.
    juce::Slider& getHiddenSlider() noexcept { return slider_; }

    // The owners set the tooltips of the buttons.
    std::array<juce::TextButton, numButtons> buttons_;

private:
    KyCLAF_CtrlSlider ctrlSliderLook_;
    KyCLAF_BlockChainerDirButton dirButtonLook_;
    KyCLAF_MasterTrkSnapButton masterSnapLook_;
    juce::Slider slider_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment_;
    int currentIndex_ = 0; // the button last made on; -1 when none is
    juce::Colour bgColour_;
    std::array<juce::Rectangle<int>, numButtons> buttonBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyBlockChainer_SnapshotButton)
};
