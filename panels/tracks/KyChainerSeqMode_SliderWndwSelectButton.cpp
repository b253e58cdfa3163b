/*
 * Builds the three-letter window selector on top of the generic radio selector. describe()
 * supplies the letters, tooltips and value texts. The constructor joins the buttons into one
 * column. setTrkIndex recolours every letter from the given track, and resized stacks the three
 * buttons around the vertical centre. The base class owns buttons_ and placeButtons; this class
 * only fills in text, edges, colours and geometry.
 */
#include "KyChainerSeqMode_SliderWndwSelectButton.h"
#include "KyTrk_TrackColour.h"
#include "KyZAN_Layout.h"

namespace
{
KyChainerSeqMode_SliderWndwSelectButton::Description describe()
{
    KyChainerSeqMode_SliderWndwSelectButton::Description d;
    d.buttons = { { { "V", "multi-slider window : velocity" },
                    { "P", "multi-slider window : probability" },
                    { "S", "multi-slider window : timing shift" } } };
    d.valueTexts = { "V", "P", "S" };
    d.sliderName = "Seq Dir";
    return d;
}
} // namespace

KyChainerSeqMode_SliderWndwSelectButton::KyChainerSeqMode_SliderWndwSelectButton() : KyGui_RadioSelector (describe())
{
    // One column: "V" joined below, "P" above and below, "S" above.
    buttons_[0].setConnectedEdges (juce::Button::ConnectedOnBottom);
    buttons_[1].setConnectedEdges (juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    buttons_[2].setConnectedEdges (juce::Button::ConnectedOnTop);
}

void KyChainerSeqMode_SliderWndwSelectButton::setTrkIndex (int trk)
{
    trkIndex_ = trk;
    const auto light = kylayout::lighten (kytrack::trackColour (trk), 0.8333333f);
    const auto grey = kylayout::lighten (mainPanelBgColor_, 0.9090909f);
    for (auto& button : buttons_)
        setButtonColours (button, juce::Colour (0x00000000), juce::Colour (0x00000000), light, grey);
}

void KyChainerSeqMode_SliderWndwSelectButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bh = kylayout::scaled (0.32f, h);
    // c is the top of the middle button, so the three buttons sit at c - bh, c and c + bh.
    // Example: h = 100 with bh = 32 gives c = 50 - 16 = 34 and tops at 2, 34 and 66.
    const int c = h / 2 - bh / 2;
    std::array<juce::Rectangle<int>, numButtons> bounds;
    for (int i = 0; i < numButtons; ++i)
        bounds[(size_t) i] = { 0, c + (i - 1) * bh, w, bh };
    placeButtons (bounds);
}
