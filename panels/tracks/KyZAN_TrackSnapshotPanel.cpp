/*
 * Builds a track strip's snapshot section with fixed grey colours. resized puts the "Snapshot"
 * caption and the Copy and Paste buttons in the upper part, and the snapshot selector across the
 * lower part. paint draws a rounded box and the caption behind the children.
 */
#include "KyZAN_TrackSnapshotPanel.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"

KyZAN_TrackSnapshotPanel::KyZAN_TrackSnapshotPanel()
{
    addAndMakeVisible (snapshotButton_);
    // Every button inside the selector gets the same tooltip.
    for (auto& button : snapshotButton_.buttons_)
        button.setTooltip ("active snapshot of this track");

    for (auto* button : { &copyButton_, &pasteButton_ })
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&copyPasteLook_);
        setButtonColours (*button, juce::Colour (0xffcccccc), juce::Colour (0xff202020), juce::Colour (0xff0a0a0a),
                          juce::Colour (0xffbbbbbb));
        // The caption is chosen by comparing addresses with the member buttons.
        button->setButtonText (button == &copyButton_ ? "Copy" : "Paste");
        button->setTooltip ("copy/paste snapshot state");
    }
    setOpaque (true);
}

KyZAN_TrackSnapshotPanel::~KyZAN_TrackSnapshotPanel()
{
    // copyPasteLook_ is declared after the buttons and so is destroyed before them, so the buttons
    // must let go of it first.
    copyButton_.setLookAndFeel (nullptr);
    pasteButton_.setLookAndFeel (nullptr);
}

void KyZAN_TrackSnapshotPanel::resized()
{
    using namespace kylayout;
    const int W = getWidth(), H = getHeight();
    localBounds_ = getLocalBounds();

    // The caption takes the left 45% of the width; hc is the height left after 55% of it is taken
    // off, about the top 45%.
    const int d = truncate (0.45f * (float) W);
    const int hc = H - truncate (0.55f * (float) H);
    captionBounds_ = { 0, 0, d, hc };

    const int g = juce::jmax (1, truncate (0.08f * (float) H));
    // Copy and Paste are each 45% of the width right of the caption, less 2 pixels, sit 3% of the
    // width apart and are inset by g at top and bottom.
    const int e = truncate ((float) (W - 2 - d) * 0.45f);
    copyBounds_ = { d + 1, g, e, juce::jmax (0, hc - 2 * g) };
    pasteBounds_ = { d + 1 + e + truncate (0.03f * (float) W), g, e, juce::jmax (0, hc - 2 * g) };

    const int x = juce::jmax (1, nearest (0.025f * (float) W));
    const int t = hc + juce::jmax (1, nearest (0.05f * (float) H));
    const int b = truncate (0.92f * (float) H);
    // The selector sits below the caption with a gap of at least 1 pixel, ends at 92% of the
    // height and has a margin x on each side.
    selectorBounds_ = { x, juce::jmin (t, b), juce::jmax (0, W - 2 * x), juce::jmax (0, b - t) };

    snapshotButton_.setBounds (selectorBounds_);
    copyButton_.setBounds (copyBounds_);
    pasteButton_.setBounds (pasteBounds_);
}

void KyZAN_TrackSnapshotPanel::paint (juce::Graphics& g)
{
    g.fillAll (mainPanelBgColor_);
    g.setColour (juce::Colour (0xff2c2c2c));
    g.fillRoundedRectangle (localBounds_.toFloat(), 1.0f);
    g.setColour (juce::Colour (0xffafafaf));
    // The caption font is 53% of the caption height.
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Medium", (float) kylayout::truncate (0.53f * (float) captionBounds_.getHeight())));
    KyCLAF_Base::drawCentredFittedText (g, "Snapshot", captionBounds_, 0.3f);
}
