/*
 * Builds the eight-button selector row from a description and colours each button in its track
 * colour.
 */
#include "KyChainerSeqMode_MsliderTrkSelectButton.h"
#include "KyZAN_Layout.h"

namespace
{
constexpr int numShownTracks = 3;

KyChainerSeqMode_MsliderTrkSelectButton::Description describe()
{
    KyChainerSeqMode_MsliderTrkSelectButton::Description d;
    for (int i = 0; i < KyChainerSeqMode_MsliderTrkSelectButton::numButtons; ++i)
    {
        // Only the first three buttons get a track name and a true third field; all eight value
        // texts are "Trk1" to "Trk8", one per parameter value.
        const bool shown = i < numShownTracks;
        d.buttons[(size_t) i] = { shown ? "Trk" + juce::String (i + 1) : juce::String ("----"),
                                  "changing multi-slider window display", shown };
        d.valueTexts.add ("Trk" + juce::String (i + 1));
    }
    d.sliderName = "Seq Dir";
    return d;
}
} // namespace

KyChainerSeqMode_MsliderTrkSelectButton::KyChainerSeqMode_MsliderTrkSelectButton() : KyGui_RadioSelector (describe())
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& button = buttons_[(size_t) i];
        // All eight share radio group 1001 and draw with no joined edges.
        button.setRadioGroupId (1001);
        button.setConnectedEdges (0);
        setButtonColours (button, trkColors_[i], juce::Colour (0x00000000),
                          kylayout::lighten (trkColors_[i], 0.8333333f), juce::Colour (0xff606060));
    }
}

void KyChainerSeqMode_MsliderTrkSelectButton::resized()
{
    placeRow (0.124f);
}
