/*
 * Describes eight selector buttons, of which only the first three are labelled and clickable. All
 * eight value texts read ChnerN, so the selector can still show chainers 4 to 8. Each button is
 * coloured from its track.
 */
#include "KyBlockChainer_UnitSelectButton.h"
#include "KyZAN_Layout.h"

namespace
{
KyBlockChainer_UnitSelectButton::Description describe()
{
    KyBlockChainer_UnitSelectButton::Description d;
    for (int i = 0; i < KyBlockChainer_UnitSelectButton::numButtons; ++i)
    {
        // Only the three played chainers can be chosen by a click.
        const bool played = i < 3;
        d.buttons[(size_t) i] = { played ? "Chner" + juce::String (i + 1) : juce::String ("----"),
                                  "changing block chainer window display", played };
        d.valueTexts.add ("Chner" + juce::String (i + 1));
    }
    d.buttonName = "chainer select";
    d.sliderName = "Bc Unit Select";
    return d;
}
} // namespace

KyBlockChainer_UnitSelectButton::KyBlockChainer_UnitSelectButton() : KyGui_RadioSelector (describe())
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& button = buttons_[(size_t) i];
        // An unlit button has a transparent face and grey text. The lit text is the track colour
        // brightened with k = 1/1.3.
        setButtonColours (button, trkColors_[i], juce::Colour (0x00000000),
                          kylayout::lighten (trkColors_[i], 0.7692308f), juce::Colour (0xff606060));
    }
}

void KyBlockChainer_UnitSelectButton::resized()
{
    placeRow (0.124f);
}
