/*
 * Builds the track output note dialog: a title, one coloured header per track, one row unit per
 * note set holding a combo per track, and a Close button. showNoteSets copies a full sets × tracks
 * table into noteSets_ and selects the matching combo items without sending notifications. paint
 * places each track header over that track's combo column in the first row, so it relies on
 * resized having laid out the rows.
 */
#include "KyZAN_TrkNotesSettingPanel.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"

using kylayout::scaled;

KyZAN_TrkNotesSettingPanel::KyZAN_TrkNotesSettingPanel()
{
    addAndMakeVisible (closeButton_);
    closeButton_.setButtonText ("Close");
    closeButton_.setLookAndFeel (&closeButtonLook_);
    setButtonColours (closeButton_, juce::Colour (0xffcccccc), juce::Colour (0xff202020), juce::Colour (0xff0a0a0a),
                      juce::Colour (0xffbbbbbb));

    for (int k = 0; k < numSets; ++k)
    {
        addAndMakeVisible (units_[(size_t) k]);
        // Each row unit is told its set index.
        units_[(size_t) k].rowIndex_ = k;
    }

    setOpaque (true);
}

KyZAN_TrkNotesSettingPanel::~KyZAN_TrkNotesSettingPanel()
{
    closeButton_.setLookAndFeel (nullptr);
}

// dontSendNotification keeps this display update from being reported as if the user had picked a
// note.
void KyZAN_TrkNotesSettingPanel::showNoteSets (const int (&sets)[numSets][numTracks])
{
    for (int s = 0; s < numSets; ++s)
        for (int t = 0; t < numTracks; ++t)
        {
            const int note = sets[s][t];
            noteSets_[s][t] = note;
            // Item ids are note + 1; id 0 selects nothing.
            const int itemId = juce::isPositiveAndBelow (note, KyZAN_TrkNotesSettingUnit::numNotes) ? note + 1 : 0;
            units_[(size_t) s].noteCombos_[(size_t) t].setSelectedId (itemId, juce::dontSendNotification);
        }
}

// The header for track j lines up with track j's combo in the first row: the row's x plus the
// combo's x within the row, at the header's y.
juce::Rectangle<int> KyZAN_TrkNotesSettingPanel::trackHeaderBounds (int j) const
{
    const auto& combo = units_[0].comboBounds_[(size_t) j];
    return { rowBounds_[0].getX() + combo.getX(), headerBounds_.getY(), combo.getWidth(), combo.getHeight() };
}

void KyZAN_TrkNotesSettingPanel::paint (juce::Graphics& g)
{
    const int H = getHeight();
    g.fillAll (upperPanelBgColor_);

    g.setColour (juce::Colour (0xfff8f4e6));
    // The border is 0.3% of the height thick and at least 1 pixel.
    g.drawRect (getLocalBounds(), juce::jmax (1, scaled (0.003f, H)));

    g.setColour (juce::Colour (0xffdddddd));
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Light", (float) scaled (0.75f, titleBounds_.getHeight())));
    KyCLAF_Base::drawCentredFittedText (g, "Track Output Note Setting", titleBounds_);

    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Light", (float) scaled (0.68f, titleBounds_.getHeight())));
    // Headers read "Track1", "Track2" and so on, each drawn in trkColors_ for that track.
    for (int j = 0; j < numTracks; ++j)
    {
        g.setColour (trkColors_[j]);
        KyCLAF_Base::drawCentredFittedText (g, "Track" + juce::String (j + 1), trackHeaderBounds (j));
    }
}

void KyZAN_TrkNotesSettingPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int mx = scaled (0.05f, W), my = scaled (0.03f, H);
    const int wi = juce::jmax (0, W - 2 * mx);

    // Margins are 5% of the width and 3% of the height; the title takes the inner height less 89%
    // of the height.
    titleBounds_ = { mx, my, wi, juce::jmax (0, H - 2 * my) - scaled (0.89f, H) };
    const int y1 = titleBounds_.getBottom() + juce::jmax (1, scaled (0.041f, H));
    headerBounds_ = { mx, y1, wi, scaled (0.055f, H) };

    const int y2 = headerBounds_.getBottom() + juce::jmax (1, scaled (0.01f, H));
    // Rows are 7.5% of the height tall with 1.3% gaps and start just below the header.
    const int rh = scaled (0.075f, H), gap = scaled (0.013f, H);
    for (int k = 0; k < numSets; ++k)
    {
        rowBounds_[(size_t) k] = { mx, y2 + k * (rh + gap), wi, rh };
        units_[(size_t) k].setBounds (rowBounds_[(size_t) k]);
    }

    const int bw = scaled (0.1f, W);
    // Close is 10% of the width wide, centred across the panel, and starts at 89.3% of the height.
    closeButtonBounds_ = { (W - bw) / 2, scaled (0.893f, H), bw, scaled (0.07f, H) };
    closeButton_.setBounds (closeButtonBounds_);
}
