/*
 * Builds the eight-button snapshot selector on the radio-selector base. describe() supplies the
 * button texts and the matching value texts before the base is constructed. The constructor
 * colours every button and starts the background at the main background colour, and resized lays
 * the buttons out as one centred row. setAttachment binds through the base first and then, only
 * for "g_trk_snap", switches each button to the master snapshot look, which the destructor clears
 * again.
 */
#include "KyBlockChainer_SnapshotButton.h"

namespace
{
KyBlockChainer_SnapshotButton::Description describe()
{
    KyBlockChainer_SnapshotButton::Description d;
    for (int i = 0; i < KyBlockChainer_SnapshotButton::numButtons; ++i)
    {
        // Button i is labelled i + 1, so button 0 shows "1" and the value texts run in the same
        // order.
        d.buttons[(size_t) i] = { juce::String (i + 1), {} };
        d.valueTexts.add (juce::String (i + 1));
    }
    d.buttonName = "snapbutton";
    d.sliderName = "Seq Dir";
    return d;
}
} // namespace

KyBlockChainer_SnapshotButton::KyBlockChainer_SnapshotButton() : KyGui_RadioSelector (describe())
{
    for (auto& button : buttons_)
        setButtonColours (button, juce::Colour (0xffdddddd), mainBgColor_, juce::Colour (0xffdddddd),
                          juce::Colour (0xff707070));
    bgColour_ = mainBgColor_;
}

KyBlockChainer_SnapshotButton::~KyBlockChainer_SnapshotButton()
{
    // The global snapshot's look goes before the base lets go of the buttons.
    for (auto& button : buttons_)
        button.setLookAndFeel (nullptr);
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
    // Eight buttons at 12.4% of the width fill 99.2% of it, and the rest is split evenly on both
    // sides: width 500 gives buttonWidth 62, a row of 496 and left 2.
    const int left = (int) ((getWidth() - numButtons * buttonWidth) * 0.5);
    std::array<juce::Rectangle<int>, numButtons> bounds;
    for (int i = 0; i < numButtons; ++i)
        bounds[(size_t) i] = { left + i * buttonWidth, 0, buttonWidth, getHeight() };
    placeButtons (bounds);
}

void KyBlockChainer_SnapshotButton::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& paramId)
{
    KyGui_RadioSelector::setAttachment (state, paramId);
    if (paramId == "g_trk_snap")
        for (auto& button : buttons_)
            button.setLookAndFeel (&masterSnapLook_);
}
