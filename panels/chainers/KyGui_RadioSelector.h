#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_CtrlSlider.h"
#include "KyZAN_Layout.h"
#include <array>
#include <cmath>

// A row of N toggle buttons in one radio group over a hidden slider that carries the
// parameter attachment, so every write of the parameter goes through the ordinary attachment
// road. A click moves the hidden slider (the attachment then writes the parameter once, as
// one change gesture); any change of the hidden slider (host, undo, state load, the click's
// own echo) lights the button of the new value through one asynchronous update, which writes
// nothing and reaches hidden and disabled selectors alike. The selectors of the block,
// chainer, track and multi-slider panels and the snapshot selector are this mechanism with
// their own texts, looks, colours and layout: each is a subclass that gives its description
// to the constructor and overrides resized, and paint where its background is not the upper
// panel's.
//
// A value that names no button (outside 0..N-1, or not a number) lights none and never
// indexes outside the buttons; the selector then holds -1, so the next click writes.
//
// Message thread only. A parameter change on another thread reaches the hidden slider
// through the attachment on the message thread first.
template <int N, class ButtonLook>
class KyGui_RadioSelector : public KyZAN_GuiCommon
{
public:
    static constexpr int numButtons = N;

    struct ButtonEntry
    {
        juce::String text;
        juce::String tooltip;
        bool takesClicks = true; // false: a press goes to the selector, which ignores it
    };

    struct Description
    {
        std::array<ButtonEntry, (size_t) N> buttons;
        // The value a clicked button stands for is the position of its text in this list
        // (first match wins); a text not in the list stands for nothing.
        juce::StringArray valueTexts;
        juce::String buttonName;   // component name of every button (selects a look variant)
        juce::String sliderName;   // component name of the hidden slider
    };

    explicit KyGui_RadioSelector (const Description& description)
        : valueTexts_ (description.valueTexts)
    {
        for (int i = 0; i < N; ++i)
        {
            auto& button = buttons_[(size_t) i];
            const auto& entry = description.buttons[(size_t) i];
            addAndMakeVisible (button);
            button.addListener (this);
            button.setRadioGroupId (1000);
            button.setLookAndFeel (&buttonLook_);
            button.setClickingTogglesState (true);
            button.setToggleState (false, juce::dontSendNotification);
            if (description.buttonName.isNotEmpty())
                button.setName (description.buttonName);
            button.setButtonText (entry.text);
            if (! entry.takesClicks)
                button.setInterceptsMouseClicks (false, false);
            button.setTooltip (entry.tooltip);
        }

        // One bar: each button joined to its neighbours.
        for (int i = 0; i < N; ++i)
            buttons_[(size_t) i].setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                                    | (i < N - 1 ? juce::Button::ConnectedOnRight : 0));

        // The hidden slider only carries the binding; it never gets a size.
        hiddenSlider_.setName (description.sliderName);
        hiddenSlider_.addListener (this);
        hiddenSlider_.setLookAndFeel (&ctrlSliderLook_);
        hiddenSlider_.setSliderStyle (juce::Slider::LinearHorizontal);
        hiddenSlider_.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        addAndMakeVisible (hiddenSlider_);

        setOpaque (true);
    }

    ~KyGui_RadioSelector() override
    {
        cancelPendingUpdate();
        // The looks are members declared after the widgets, so they go first.
        for (auto& button : buttons_)
            button.setLookAndFeel (nullptr);
        hiddenSlider_.setLookAndFeel (nullptr);
        sliderAttachment_.reset();
    }

    // Binds the selector to a parameter of range 0 to N-1: lights the button of the current
    // value without notification and gives the hidden slider and every button the parameter
    // id as component id. Writes nothing.
    void setAttachment (juce::AudioProcessorValueTreeState& apvts, const juce::String& parameterId)
    {
        sliderAttachment_.reset();
        parameter_ = apvts.getParameter (parameterId);
        sliderAttachment_ = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, parameterId, hiddenSlider_);

        const int index = indexOfValue (hiddenSlider_.getValue());
        showIndex (index);
        selectedIndex_ = index;

        hiddenSlider_.setComponentID (parameterId);
        for (auto& button : buttons_)
            button.setComponentID (parameterId);
    }

    // Click to parameter.
    void buttonClicked (juce::Button* button) override
    {
        // The button the radio group has just turned off reports here too.
        if (! button->getToggleState())
            return;

        const int index = valueTexts_.indexOf (button->getButtonText());
        if (index < 0 || index == selectedIndex_)
            return;

        selectedIndex_ = index;
        // The attachment writes during this call, inside one change gesture as for every
        // other control, so a host records the click like any edit.
        if (parameter_ != nullptr)
            parameter_->beginChangeGesture();
        hiddenSlider_.setValue (index, juce::sendNotificationSync);
        if (parameter_ != nullptr)
            parameter_->endChangeGesture();
    }

    // Parameter to buttons: a burst of changes gives one update with the last value.
    void sliderValueChanged (juce::Slider*) override
    {
        cancelPendingUpdate();
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        const int index = indexOfValue (hiddenSlider_.getValue());
        if (index == selectedIndex_)
            return;

        // The buttons take the value as their own state: a replayed click would be dropped
        // by a hidden or disabled button, and would write.
        selectedIndex_ = index;
        showIndex (index);
    }

    void paint (juce::Graphics& g) override { g.fillAll (upperPanelBgColor_); }

    // The hidden slider, whose value the attachment keeps equal to the parameter's.
    juce::Slider& getHiddenSlider() noexcept { return hiddenSlider_; }

    // The value the buttons show; -1 while the parameter holds a value that names no button.
    int getSelectedIndex() const noexcept { return selectedIndex_; }

    // Button i stands for value i.
    std::array<juce::TextButton, (size_t) N> buttons_;

protected:
    // Records the layout and gives the buttons their bounds.
    void placeButtons (const std::array<juce::Rectangle<int>, (size_t) N>& bounds)
    {
        localBounds_ = getLocalBounds();
        buttonBounds_ = bounds;
        for (int i = 0; i < N; ++i)
            buttons_[(size_t) i].setBounds (buttonBounds_[(size_t) i]);
    }

    // Places the buttons in one row at the full height, each truncate(cellFraction x width)
    // wide, the row centred.
    void placeRow (float cellFraction)
    {
        const int w = getWidth(), c = kylayout::scaled (cellFraction, w);
        const int x0 = kylayout::halfOf (w - N * c);
        std::array<juce::Rectangle<int>, (size_t) N> bounds;
        for (int i = 0; i < N; ++i)
            bounds[(size_t) i] = { x0 + i * c, 0, c, getHeight() };
        placeButtons (bounds);
    }

    // The button index a slider value names; -1 for none.
    static int indexOfValue (double value) noexcept
    {
        if (! (value >= 0.0 && value < (double) N))
            return -1;
        return (int) value;
    }

    // Lights button index alone (none for -1), without notification.
    void showIndex (int index)
    {
        for (int i = 0; i < N; ++i)
            buttons_[(size_t) i].setToggleState (i == index, juce::dontSendNotification);
    }

    ButtonLook buttonLook_;
    KyCLAF_CtrlSlider ctrlSliderLook_;
    juce::Slider hiddenSlider_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment_;
    int selectedIndex_ = 0;
    juce::Rectangle<int> localBounds_;
    std::array<juce::Rectangle<int>, (size_t) N> buttonBounds_;

private:
    juce::StringArray valueTexts_;
    juce::RangedAudioParameter* parameter_ = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KyGui_RadioSelector)
};
