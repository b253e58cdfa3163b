/*
 * Fills the radio selector's description with eight buttons, of which only the first three take
 * clicks. The constructor joins the buttons into a two-row block and makes them react on mouse
 * down. It also colours each lit button with a lightened version of its own track colour. resized
 * lays out four columns of width c, centred horizontally, with a top row of height d and the
 * bottom row below it. paint fills the backdrop that shows through the gaps.
 */
#include "KyTrk_MasterChainerSelectButton.h"
#include "KyZAN_Layout.h"

namespace
{
constexpr int numPlayedChainers = 3;

KyTrk_MasterChainerSelectButton::Description describe()
{
    KyTrk_MasterChainerSelectButton::Description d;
    for (int k = 0; k < KyTrk_MasterChainerSelectButton::numButtons; ++k)
    {
        // Indices 0 to 2 show their number and are passed true. The rest show "-" and are passed
        // false, yet every index still gets a value text "1" to "8", so any parameter value has a
        // button to light.
        const bool played = k < numPlayedChainers;
        d.buttons[(size_t) k] = { played ? juce::String (k + 1) : juce::String ("-"),
                                  "master block chainer of this track", played };
        d.valueTexts.add (juce::String (k + 1));
    }
    d.buttonName = "Mster Chainer Select";
    d.sliderName = "Seq Dir";
    return d;
}

// Two rows drawn as one block: the top row joined below and sideways, the bottom row above.
constexpr int L = juce::Button::ConnectedOnLeft, R = juce::Button::ConnectedOnRight,
              T = juce::Button::ConnectedOnTop, B = juce::Button::ConnectedOnBottom;
constexpr int connectedEdges[KyTrk_MasterChainerSelectButton::numButtons] = { R | B, L | R, L | R, L | B,
                                                                             R | T, L | R, L | R, L | T };
} // namespace

KyTrk_MasterChainerSelectButton::KyTrk_MasterChainerSelectButton() : KyGui_RadioSelector (describe())
{
    for (int k = 0; k < numButtons; ++k)
    {
        auto& button = buttons_[(size_t) k];
        button.setTriggeredOnMouseDown (true);
        button.setConnectedEdges (connectedEdges[k]);
        // Both backgrounds are transparent, so only the text colour changes: lit text is lightened
        // from trkColors_[k], and unlit text uses buttonTextOffColor1_.
        setButtonColours (button, juce::Colour (0x00000000), juce::Colour (0x00000000),
                          kylayout::lighten (trkColors_[k], 0.7142857f), buttonTextOffColor1_);
    }
}

void KyTrk_MasterChainerSelectButton::resized()
{
    const int W = getWidth(), H = getHeight();
    const int c = kylayout::scaled (0.245f, W);
    // d is the top row's height: H minus the scaled fraction. Example: H = 100 gives d = 49. The
    // bottom row then starts at 49 and gets jmin(49, 100 - 1 - 49) = 49, clamped to at least 0.
    const int d = H - kylayout::scaled (0.51f, H);
    // x0 centres the four columns in the width they leave over.
    const int x0 = kylayout::halfOf (W - 4 * c);
    std::array<juce::Rectangle<int>, numButtons> bounds;
    for (int k = 0; k < 4; ++k)
    {
        bounds[(size_t) k] = { x0 + k * c, 0, c, d };
        bounds[(size_t) k + 4] = { x0 + k * c, d, c, juce::jmax (0, juce::jmin (d, H - 1 - d)) };
    }
    placeButtons (bounds);
}

void KyTrk_MasterChainerSelectButton::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2c2c2c));
}
