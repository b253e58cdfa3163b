#pragma once

#include <JuceHeader.h>

// Base of every panel, unit and selector of the editor: a component that is also an async
// updater, a timer and a listener of sliders, buttons, combo boxes and values, each callback
// empty. A panel registers itself with the children it wants to hear from and overrides only
// the callbacks it needs. Every callback arrives on the message thread.
//
// It also holds the palette the panels paint with; the colours are set once by static
// initialisation and never written afterwards, so any thread may read them.
class KyZAN_GuiCommon : public juce::Component,
                        public juce::AsyncUpdater,
                        public juce::Timer,
                        public juce::Slider::Listener,
                        public juce::Button::Listener,
                        public juce::ComboBox::Listener,
                        public juce::Value::Listener
{
public:
    KyZAN_GuiCommon() = default;

    void timerCallback() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}
    void handleAsyncUpdate() override {}

    // Sets a button's face colours (lit, unlit) and text colours (lit, unlit).
    static void setButtonColours (juce::Button& button, juce::Colour on, juce::Colour off, juce::Colour textOn,
                                  juce::Colour textOff);

    // The palette.
    static const juce::Colour mainBgColor_;
    static const juce::Colour mainPanelBgColor_;
    static const juce::Colour panelSeparetaLineColor_;
    static const juce::Colour upperPanelBgColor_;
    static const juce::Colour trkPartsBgColor_;
    static const juce::Colour trkPanelSectionBgColor_;
    static const juce::Colour buttonTextOffColor1_;
    static const juce::Colour trkColors_[8]; // index 0 = track 1

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_GuiCommon)
};
