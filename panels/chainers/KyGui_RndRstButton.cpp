/*
 * Builds a sequencer block's 'R' and 'C' command buttons, which never toggle and share one look;
 * they sit side by side across the width on a rounded plate.
 */
#include "KyGui_RndRstButton.h"
#include "KyZAN_Layout.h"

KyGui_RndRstButton::KyGui_RndRstButton()
{
    addAndMakeVisible (rndButton_);
    rndButton_.setLookAndFeel (&rndRstLook_);
    rndButton_.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    rndButton_.setButtonText ("R");
    rndButton_.setTooltip ("randomize grid states of this sequencer block");

    addAndMakeVisible (rstButton_);
    rstButton_.setLookAndFeel (&rndRstLook_);
    rstButton_.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    rstButton_.setButtonText ("C");
    rstButton_.setTooltip ("clear grid states of this sequencer block");

    setOpaque (true);
}

// The shared look is declared after the buttons, so it is destroyed before them; the buttons must
// let go of it here.
KyGui_RndRstButton::~KyGui_RndRstButton()
{
    rndButton_.setLookAndFeel (nullptr);
    rstButton_.setLookAndFeel (nullptr);
}

void KyGui_RndRstButton::resized()
{
    const int w = getWidth(), h = getHeight();
    localBounds_ = getLocalBounds();
    // For w = 42, gap is 2 and half is 20, so 'R' spans 0..20 and 'C' spans 22..42. jmax keeps at
    // least a one-pixel gap on narrow widths.
    const int gap = juce::jmax (1, kylayout::scaled (0.05f, w));
    const int half = kylayout::halfOf (w - gap);
    rndButton_.setBounds (0, 0, half, h);
    const int x = juce::jmin (half + gap, w);
    // The second button takes the remainder.
    rstButton_.setBounds (x, 0, w - x, h);
}

void KyGui_RndRstButton::paint (juce::Graphics& g)
{
    g.fillAll (mainPanelBgColor_);
    g.setColour (trkPartsBgColor_);
    g.fillRoundedRectangle (localBounds_.toFloat(), 4.0f);
}
