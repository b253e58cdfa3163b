/*
 * Builds eight toggle buttons in one centred row and routes the pointer to them itself. A press
 * triggers a click on the button under it, and each drag event clicks a button only when it
 * differs from lastHitButton_. The drag also sets lastHitButton_ to nullptr over gaps, so
 * re-entering a button clicks it again; the release clears it.
 */
#include "KyZAN_SwingOnOffButton.h"
#include "KyZAN_Layout.h"

KyZAN_SwingOnOffButton::KyZAN_SwingOnOffButton()
{
    for (int k = 0; k < numButtons; ++k)
    {
        auto* button = new juce::TextButton ("swingonoff");
        addAndMakeVisible (button);
        // Buttons 1 to 3 read their track number; the other five read "-".
        button->setButtonText (k < 3 ? juce::String (k + 1) : juce::String ("-"));
        button->setLookAndFeel (&buttonLook_);
        // The row takes every pointer event over it.
        button->setInterceptsMouseClicks (false, false);
        button->setClickingTogglesState (true);
        button->setTooltip ("Swing On/Off > Track" + juce::String (k + 1));

        const auto c = trkColors_[k];
        setButtonColours (*button, kylayout::lighten (c, 0.8333333f), juce::Colour (0xff202020),
                          kylayout::lighten (c, 0.6666667f), juce::Colour (0xff909090));
        // Only the two end buttons have a free outer edge, so the row draws as one joined strip.
        button->setConnectedEdges (k == 0 ? juce::Button::ConnectedOnRight
                                   : k == numButtons - 1 ? juce::Button::ConnectedOnLeft
                                                         : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        buttons_.add (button);
    }

    setOpaque (true);
}

// buttonLook_ is declared after buttons_ and so is destroyed first; the buttons drop their pointer
// to it here.
KyZAN_SwingOnOffButton::~KyZAN_SwingOnOffButton()
{
    for (auto* button : buttons_)
        button->setLookAndFeel (nullptr);
}

juce::TextButton* KyZAN_SwingOnOffButton::buttonAt (juce::Point<int> position) const
{
    for (int k = 0; k < numButtons; ++k)
        if (buttonBounds_[(size_t) k].contains (position))
            return buttons_[k];
    return nullptr;
}

void KyZAN_SwingOnOffButton::mouseDown (const juce::MouseEvent& e)
{
    lastHitButton_ = buttonAt (e.getPosition());
    if (lastHitButton_ == nullptr)
        return;

    // From the first press on, the hit button shows the shared tooltip text instead of its
    // per-track one.
    lastHitButton_->setTooltip (tooltipText_);
    lastHitButton_->triggerClick();
}

void KyZAN_SwingOnOffButton::mouseDrag (const juce::MouseEvent& e)
{
    auto* hit = buttonAt (e.getPosition());
    if (hit != nullptr && hit != lastHitButton_)
        hit->triggerClick();
    lastHitButton_ = hit;
}

void KyZAN_SwingOnOffButton::mouseUp (const juce::MouseEvent&)
{
    lastHitButton_ = nullptr;
}

void KyZAN_SwingOnOffButton::paint (juce::Graphics& g)
{
    g.fillAll (bgColour_);
}

void KyZAN_SwingOnOffButton::resized()
{
    localBounds_ = getLocalBounds();
    const int w = getWidth();
    // Eight buttons of 0.124 of the width fill 0.992 of it; left splits the rest, so the row is
    // centred.
    const int buttonWidth = kylayout::scaled (0.124f, w);
    const int left = kylayout::halfOf (w - numButtons * buttonWidth);
    for (int k = 0; k < numButtons; ++k)
    {
        buttonBounds_[(size_t) k] = { left + k * buttonWidth, 0, buttonWidth, getHeight() };
        buttons_[k]->setBounds (buttonBounds_[(size_t) k]);
    }
}
