#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_SwingOnOffButton.h"
#include <array>
#include <memory>

// The row of eight swing switches, one per track ("swg_onoff" T). The buttons take no mouse
// events; the row does, so one press followed by a drag switches every button the pointer
// enters, each once per entry: staying on a button switches it no further, leaving all
// buttons (the row's margins, or off the row) and coming back switches it again.
//
// Message thread only. The switches post their clicks (triggerClick), and their attachments
// write the parameters when the clicks are handled.
class KyZAN_SwingOnOffButton : public KyZAN_GuiCommon
{
public:
    static constexpr int numButtons = 8;

    KyZAN_SwingOnOffButton();
    ~KyZAN_SwingOnOffButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Button k switches track k + 1; the owning panel fills the attachments.
    juce::OwnedArray<juce::TextButton> buttons_;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numButtons> buttonAttachments_;

private:
    // The button containing a point of the row, the first in index order; nullptr if none.
    juce::TextButton* buttonAt (juce::Point<int> position) const;

    KyCLAF_SwingOnOffButton buttonLook_;
    juce::TextButton* lastHitButton_ = nullptr; // the button under the pointer during a press
    const juce::Colour bgColour_ { 0xff121212 };
    const juce::String tooltipText_ { "on/off track swing" };
    juce::Rectangle<int> localBounds_;
    std::array<juce::Rectangle<int>, numButtons> buttonBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_SwingOnOffButton)
};
