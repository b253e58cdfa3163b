#include "KyBlockChainer_SnapshotButton.h"

namespace
{
const char* const buttonTexts[KyBlockChainer_SnapshotButton::numButtons] = { "1", "2", "3", "4", "5", "6", "7", "8" };

bool isButtonIndex (int index)
{
    return index >= 0 && index < KyBlockChainer_SnapshotButton::numButtons;
}
} // namespace

KyBlockChainer_SnapshotButton::KyBlockChainer_SnapshotButton()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& button = buttons_[(size_t) i];
        addAndMakeVisible (button);
        button.setName ("snapbutton");
        button.addListener (this);
        button.setRadioGroupId (1000);
        button.setLookAndFeel (&dirButtonLook_);
        button.setClickingTogglesState (true);
        button.setToggleState (false, juce::dontSendNotification);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        button.setColour (juce::TextButton::buttonColourId, mainBgColor_);
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff707070));
        button.setButtonText (juce::String (i + 1));
        button.setConnectedEdges (i == 0 ? juce::Button::ConnectedOnRight
                                  : i == numButtons - 1 ? juce::Button::ConnectedOnLeft
                                                        : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }

    // The hidden slider only carries the parameter binding; it never gets a size.
    slider_.setName ("Seq Dir");
    slider_.addListener (this);
    slider_.setLookAndFeel (&ctrlSliderLook_);
    slider_.setSliderStyle (juce::Slider::LinearHorizontal);
    slider_.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    addAndMakeVisible (slider_);

    bgColour_ = mainBgColor_;
    setOpaque (true);
}

KyBlockChainer_SnapshotButton::~KyBlockChainer_SnapshotButton()
{
    cancelPendingUpdate();
    for (auto& button : buttons_)
        button.setLookAndFeel (nullptr);
    attachment_.reset();
    slider_.setLookAndFeel (nullptr);
}

void KyBlockChainer_SnapshotButton::paint (juce::Graphics& g)
{
    g.fillAll (bgColour_);
}

void KyBlockChainer_SnapshotButton::setBackgroundColour (juce::Colour colour)
{
    bgColour_ = colour;
    repaint();
}

void KyBlockChainer_SnapshotButton::resized()
{
    const int buttonWidth = (int) (getWidth() * 0.124);
    const int left = (int) ((getWidth() - numButtons * buttonWidth) * 0.5);
    for (int i = 0; i < numButtons; ++i)
    {
        buttonBounds_[(size_t) i] = { left + i * buttonWidth, 0, buttonWidth, getHeight() };
        buttons_[(size_t) i].setBounds (buttonBounds_[(size_t) i]);
    }
}

void KyBlockChainer_SnapshotButton::setAttachment (juce::AudioProcessorValueTreeState& state, juce::String paramId)
{
    attachment_ = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, paramId, slider_);

    // A value that names no button (the parameters never hold one) lights none, and any
    // click then writes.
    const int index = (int) slider_.getValue();
    if (isButtonIndex (index))
    {
        buttons_[(size_t) index].setToggleState (true, juce::dontSendNotification);
        currentIndex_ = index;
    }
    else
    {
        for (auto& button : buttons_)
            button.setToggleState (false, juce::dontSendNotification);
        currentIndex_ = -1;
    }

    slider_.setComponentID (paramId);
    for (auto& button : buttons_)
    {
        if (paramId == "g_trk_snap")
            button.setLookAndFeel (&masterSnapLook_);
        button.setComponentID (paramId);
    }
}

void KyBlockChainer_SnapshotButton::buttonClicked (juce::Button* button)
{
    // The button the radio group just turned off.
    if (! button->getToggleState())
        return;

    int index = -1;
    for (int i = 0; i < numButtons && index < 0; ++i)
        if (button->getButtonText() == buttonTexts[i])
            index = i;

    if (index < 0 || index == currentIndex_)
        return;

    currentIndex_ = index;
    slider_.setValue (index, juce::sendNotificationSync);
}

void KyBlockChainer_SnapshotButton::sliderValueChanged (juce::Slider*)
{
    // Several changes before the update is delivered give one update, with the last value.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KyBlockChainer_SnapshotButton::handleAsyncUpdate()
{
    const int index = (int) slider_.getValue();
    if (! isButtonIndex (index))
    {
        // A value that names no button lights none; the next value in range lights again.
        for (auto& button : buttons_)
            button.setToggleState (false, juce::dontSendNotification);
        currentIndex_ = -1;
        return;
    }
    if (index == currentIndex_)
        return;

    currentIndex_ = index;
    // Comes back as buttonClicked with the index already held, so nothing is written.
    buttons_[(size_t) index].triggerClick();
}
