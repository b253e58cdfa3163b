/*
 * Sets up a sequencer block's direction selector: describe() gives the texts, tooltips and value
 * order ('>' is 0, '<' is 1, '?' is 2), setTrkIndex recolours the buttons, resized centres the row
 * and paint draws a rounded plate behind it.
 */
#include "KyChainerSeqMode_SeqDirButton.h"
#include "KyZAN_Layout.h"

namespace
{
KyChainerSeqMode_SeqDirButton::Description describe()
{
    return { { { { ">", "sequencer running direction : forward" },
                 { "<", "sequencer running direction : backward" },
                 { "?", "sequencer running direction : random" } } },
             { ">", "<", "?" },
             {},
             "Seq Dir" };
}
} // namespace

KyChainerSeqMode_SeqDirButton::KyChainerSeqMode_SeqDirButton() : KyGui_RadioSelector (describe()) {}

void KyChainerSeqMode_SeqDirButton::setTrkIndex (int trk)
{
    // Clamped so the lookup into trkColors_ stays in range: 9 becomes 7, and -1 becomes 0.
    trkIndex_ = juce::jlimit (0, 7, trk);
    const auto trackColour = trkColors_[trkIndex_];
    for (auto& button : buttons_)
        setButtonColours (button, juce::Colour (0x00000000), juce::Colour (0x00000000),
                          kylayout::lighten (trackColour, 0.8333333f), buttonTextOffColor1_);
}

void KyChainerSeqMode_SeqDirButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int c = kylayout::scaled (0.32f, w);
    // For w = 100, c = 32 and m = 34, so the buttons start at 2, 34 and 66, and the middle one is
    // centred.
    const int m = w / 2 - c / 2;
    placeButtons ({ { { m - c, 0, c, h }, { m, 0, c, h }, { m + c, 0, c, h } } });
}

void KyChainerSeqMode_SeqDirButton::paint (juce::Graphics& g)
{
    g.fillAll (mainPanelBgColor_);
    g.setColour (trkPartsBgColor_);
    g.fillRoundedRectangle (localBounds_.toFloat(), 4.0f);
}
