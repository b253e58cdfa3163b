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
        button.setRadioGroupId (1001);
        button.setConnectedEdges (0);
        button.setColour (juce::TextButton::buttonOnColourId, trkColors_[i]);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        button.setColour (juce::TextButton::textColourOnId, kylayout::lighten (trkColors_[i], 0.8333333f));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff606060));
    }
}

void KyChainerSeqMode_MsliderTrkSelectButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bw = kylayout::scaled (0.124f, w);
    const int x0 = kylayout::halfOf (w - numButtons * bw);
    std::array<juce::Rectangle<int>, numButtons> bounds;
    for (int i = 0; i < numButtons; ++i)
        bounds[(size_t) i] = { x0 + i * bw, 0, bw, h };
    placeButtons (bounds);
}

void KyChainerSeqMode_MsliderTrkSelectButton::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
}
