/*
 * Sets up two toggle buttons that share one flat look and one name, and stacks them through
 * KyTrk_StackedPair with each button 0.47 of the panel height. paint draws the shared rounded
 * backdrop. The attachment pointers stay empty here for the strip to fill.
 */
#include "KyTrk_TrkMuteSoloButton.h"
#include "KyTrk_StackedPair.h"

KyTrk_TrkMuteSoloButton::KyTrk_TrkMuteSoloButton()
{
    for (auto* button : { &muteButton_, &soloButton_ })
    {
        addAndMakeVisible (*button);
        button->setName ("mutesolo");
        button->setLookAndFeel (&flatButtonLook_);
        // A click flips the toggle state locally; once the strip attaches the buttons, that state
        // is what the attachments write to the parameters.
        button->setClickingTogglesState (true);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    muteButton_.setButtonText ("M");
    muteButton_.setConnectedEdges (juce::Button::ConnectedOnBottom);
    muteButton_.setTooltip ("track mute");
    soloButton_.setButtonText ("S");
    soloButton_.setConnectedEdges (juce::Button::ConnectedOnTop);
    soloButton_.setTooltip ("track solo");
    setOpaque (true);
}

KyTrk_TrkMuteSoloButton::~KyTrk_TrkMuteSoloButton()
{
    // flatButtonLook_ is declared after the buttons and is destroyed first, so the buttons are
    // detached from it here.
    muteButton_.setLookAndFeel (nullptr);
    soloButton_.setLookAndFeel (nullptr);
}

void KyTrk_TrkMuteSoloButton::resized()
{
    localBounds_ = getLocalBounds();
    KyTrk_StackedPair::layOut (getWidth(), getHeight(), 0.47f, muteBounds_, soloBounds_);
    muteButton_.setBounds (muteBounds_);
    soloButton_.setBounds (soloBounds_);
}

void KyTrk_TrkMuteSoloButton::paint (juce::Graphics& g)
{
    KyTrk_StackedPair::paintBackdrop (g, localBounds_);
}
