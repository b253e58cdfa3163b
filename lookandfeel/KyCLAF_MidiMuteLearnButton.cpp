/*
 * Paints a glossy rounded top-bar toggle. KyCLAF_Paint::baseColour picks the face colour from the
 * button state and glossTint. That colour then gives a vertical gradient fill, a light inner rim
 * whose strength grows with the colour's brightness, and a dark outline. The outline path and text
 * bounds are rebuilt only when the width changes. drawButtonText reads textBounds_, so the
 * background must be painted first.
 */
#include "KyCLAF_MidiMuteLearnButton.h"
#include "KyCLAF_Paint.h"

namespace
{
// Tint factors handed to KyCLAF_Paint::baseColour.
constexpr KyCLAF_Paint::BaseTint glossTint { 1.3f, 0.9f, 0.9f, 0.5f, 0.2f, 0.1f };
}

void KyCLAF_MidiMuteLearnButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                       const juce::Colour& backgroundColour, bool isOver, bool isDown)
{
    const auto W = button.getWidth(), H = button.getHeight();
    if (W != cachedWidth_)
    {
        cachedWidth_ = W;
        // The shape height is one less than the button, but the outline path is built for the full
        // height H.
        shapeHeight_ = H - 1;
        textBounds_ = { 2, 1, juce::jmax (0, W - 4), H > 2 ? H - 2 : 0 };
        shapePath_ = makeEdgeAwareOutline (button, (float) W, (float) shapeHeight_ + 1.0f);
    }

    const auto base = KyCLAF_Paint::baseColour (button, backgroundColour, glossTint, isOver, isDown);
    // Buttons 1 pixel high or less draw nothing.
    if (shapeHeight_ <= 0)
        return;

    const auto h = (float) shapeHeight_;
    // The rim's alpha is 0.4 × alpha × brightness²; e.g. an opaque base whose highest channel is
    // 128 gives a brightness near 0.5, for an alpha near 0.1.
    const auto brightness = (float) juce::jmax (base.getRed(), base.getGreen(), base.getBlue()) / 255.0f;
    const auto alpha = base.getFloatAlpha();

    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.06f), 0.0f, base.darker (0.28f), h));
    g.fillPath (shapePath_.createPathWithRoundedCorners (2.0f));

    g.setColour (juce::Colours::white.withAlpha (0.4f * alpha * brightness * brightness));
    // The rim is shifted down 1 pixel and squeezed by (h − 1.6) / h, so it lies just inside the
    // outline's top edge.
    g.strokePath (shapePath_.createPathWithRoundedCorners (2.0f), juce::PathStrokeType (1.0f),
                  juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (h - 1.6f) / h));

    g.setColour (juce::Colours::black.withAlpha (0.4f * alpha));
    g.strokePath (shapePath_.createPathWithRoundedCorners (2.0f), juce::PathStrokeType (1.0f));
}

void KyCLAF_MidiMuteLearnButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (button.getToggleState())
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId)
                         .withAlpha (button.isMouseOver() ? (juce::uint8) 0xff : (juce::uint8) 0xf3));

    // The font is 68% of the text height; e.g. H = 24 gives a text height of 22 and a 14-point
    // font.
    g.setFont (boldFont ("Robot Bold", (float) (int) (0.68 * textBounds_.getHeight())));
    drawCentredFittedText (g, button.getButtonText(), textBounds_);
}
