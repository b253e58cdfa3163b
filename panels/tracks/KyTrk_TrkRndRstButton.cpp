/*
 * Sets up two push buttons that share one look, and stacks them through KyTrk_StackedPair with
 * each button 0.48 of the panel height. paint draws the shared rounded backdrop. Their ids and
 * listener come from the strip.
 */
#include "KyTrk_TrkRndRstButton.h"
#include "KyTrk_StackedPair.h"

KyTrk_TrkRndRstButton::KyTrk_TrkRndRstButton()
{
    // Unlike the mute/solo pair, these buttons do not toggle on click: each press is a single
    // command.
    for (auto* button : { &rndButton_, &rstButton_ })
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&trkRndRstLook_);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    rndButton_.setButtonText ("R");
    rndButton_.setConnectedEdges (juce::Button::ConnectedOnBottom);
    rndButton_.setTooltip ("randomize all grid states of this track");
    rstButton_.setButtonText ("C");
    rstButton_.setConnectedEdges (juce::Button::ConnectedOnTop);
    rstButton_.setTooltip ("clear all grid states of this track");
    setOpaque (true);
}

KyTrk_TrkRndRstButton::~KyTrk_TrkRndRstButton()
{
    // trkRndRstLook_ is declared after the buttons and is destroyed before them, so they are
    // detached from it first.
    rndButton_.setLookAndFeel (nullptr);
    rstButton_.setLookAndFeel (nullptr);
}

void KyTrk_TrkRndRstButton::resized()
{
    localBounds_ = getLocalBounds();
    KyTrk_StackedPair::layOut (getWidth(), getHeight(), 0.48f, rndBounds_, rstBounds_);
    rndButton_.setBounds (rndBounds_);
    rstButton_.setBounds (rstBounds_);
}

void KyTrk_TrkRndRstButton::paint (juce::Graphics& g)
{
    KyTrk_StackedPair::paintBackdrop (g, localBounds_);
}
