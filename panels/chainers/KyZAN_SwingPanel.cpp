/*
 * Builds the swing strip: caption, amount knob, second caption and the row of eight switches, all
 * bound to parameters by attachments made in the constructor. resized places the parts left to
 * right, each starting after the previous one's right edge, and paint draws the two captions into
 * the areas resized computed.
 */
#include "KyZAN_SwingPanel.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"

KyZAN_SwingPanel::KyZAN_SwingPanel (juce::AudioProcessorValueTreeState& state)
{
    addAndMakeVisible (amountKnob_);
    amountKnob_.setLookAndFeel (&numbBoxLook_);
    amountKnob_.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    amountKnob_.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The knob's arc runs from 1.3π to 2.7π, a sweep of 1.4π.
    amountKnob_.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    amountKnob_.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    amountKnob_.setName ("swing");
    // A drag moves the drawn value; the parameter is written once, at the release.
    amountKnob_.setChangeNotificationOnlyOnRelease (true);
    amountKnob_.setTooltip ("swing amount");
    amountKnob_.setColour (juce::Slider::backgroundColourId, upperPanelBgColor_);
    amountKnob_.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xaacccccc));
    amountKnob_.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xfff5f5f5));
    amountAttachment_ = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, "swg_amt", amountKnob_);

    addAndMakeVisible (onOffRow_);
    // Button k is bound to "swg_onoff" k + 1, so the ids run from "swg_onoff1" to "swg_onoff8".
    for (int k = 0; k < KyZAN_SwingOnOffButton::numButtons; ++k)
        onOffRow_.buttonAttachments_[(size_t) k] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            state, "swg_onoff" + juce::String (k + 1), *onOffRow_.buttons_[k]);

    setOpaque (true);
}

KyZAN_SwingPanel::~KyZAN_SwingPanel()
{
    // numbBoxLook_ is declared after amountKnob_, so it is destroyed first; the knob drops its
    // pointer to it here.
    amountKnob_.setLookAndFeel (nullptr);
}

void KyZAN_SwingPanel::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
    g.setColour (juce::Colour (0xff858585));
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Medium", (float) kylayout::scaled (0.65f, titleBounds_.getHeight())));
    KyCLAF_Base::drawCentredFittedText (g, "Swing", titleBounds_);
    KyCLAF_Base::drawCentredFittedText (g, "Swing > Trk On/Off", labelBounds_);
}

void KyZAN_SwingPanel::resized()
{
    using namespace kylayout;
    const int w = getWidth(), h = getHeight();
    localBounds_ = getLocalBounds();

    // Margin m is at least 1 pixel and rowH is clamped at 0, so a very short panel gives empty
    // areas rather than negative sizes.
    const int m = juce::jmax (1, nearestScaled (0.08f, h));
    const int rowH = juce::jmax (0, h - 2 * m);
    const int tw = scaled (0.13f, w);
    titleBounds_ = { juce::jmin (m, tw), m, juce::jmax (0, tw - m), rowH };

    const int g = juce::jmax (1, nearestScaled (0.05f, h));
    const int a = juce::jmax (1, nearestScaled (0.03f, w));
    // The knob sits a pixels right of the title, is inset vertically by g and is as wide as the
    // title less 2g.
    knobBounds_ = { titleBounds_.getRight() + a, m + g, juce::jmax (0, titleBounds_.getWidth() - 2 * g), juce::jmax (0, rowH - 2 * g) };

    const int b = juce::jmax (1, nearestScaled (0.05f, w));
    labelBounds_ = { knobBounds_.getRight() + b, m, scaled (0.25f, w), rowH };

    const int rx = labelBounds_.getRight() + a;
    const int lim = scaled (0.98f, w);
    // The switch row spans from a pixels past the label to 0.98 of the width; its x never passes
    // that limit, its width never goes below 0, and it is 1 pixel shorter at top and bottom.
    rowBounds_ = { juce::jmin (rx, lim), m + 1, juce::jmax (0, lim - rx), juce::jmax (0, rowH - 2) };

    amountKnob_.setBounds (knobBounds_);
    onOffRow_.setBounds (rowBounds_);
}
