/*
 * Paints the multi-slider control buttons. The background fills an edge-aware outline with a base
 * colour tinted by state, lays the on colour over it while pressed, and strokes it on hover. The
 * text step draws a chevron when the text matches an entry of arrowShapes, and centred text
 * otherwise. isDown_ carries the pressed flag from the background call to the text call, so the
 * background must be painted first. That flag is held by the look instance and is shared by every
 * button that uses it.
 */
#include "KyCLAF_MsliderCtrlButton.h"
#include "KyCLAF_Paint.h"

namespace
{
constexpr KyCLAF_Paint::BaseTint ctrlTint { 1.3f, 1.0f, 1.0f, 0.5f, 0.2f, 0.1f };

// The chevron of each arrow text, as fractions of the button's width and height.
struct ArrowShape
{
    const char* text;
    double points[3][2];
};

// The points are stroked in order from the first; e.g. a 30 × 20 button with text "1" gets (18,
// 14), (12, 10), (18, 6).
constexpr ArrowShape arrowShapes[] = {
    { "1", { { 0.6, 0.7 }, { 0.4, 0.5 }, { 0.6, 0.3 } } },   // left
    { "2", { { 0.4, 0.7 }, { 0.6, 0.5 }, { 0.4, 0.3 } } },   // right
    { "3", { { 0.35, 0.7 }, { 0.5, 0.4 }, { 0.65, 0.7 } } }, // up
    { "4", { { 0.35, 0.4 }, { 0.5, 0.7 }, { 0.65, 0.4 } } }, // down
};
} // namespace

void KyCLAF_MsliderCtrlButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                     const juce::Colour& backgroundColour, bool isOver, bool isDown)
{
    const auto base = KyCLAF_Paint::baseColour (button, backgroundColour, ctrlTint, isOver, isDown);
    isDown_ = isDown;

    const auto outline = makeEdgeAwareOutline (button, (float) button.getWidth(), (float) button.getHeight());
    // An empty outline leaves the button unpainted.
    if (outline.isEmpty())
        return;

    g.setColour (base);
    g.fillPath (outline);

    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    if (isDown)
    {
        g.setColour (on.withAlpha ((juce::uint8) 0x7f));
        g.fillPath (outline);
    }
    if (isOver)
    {
        g.setColour (on.withAlpha ((juce::uint8) 0xe6));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }
}

void KyCLAF_MsliderCtrlButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto W = button.getWidth(), H = button.getHeight();
    g.setFont (pointHeightFont ("Exo2 Medium", (float) juce::roundToInt (0.7 * H)));
    g.setColour (KyCLAF_Paint::textColour (button, isDown_));

    const auto& text = button.getButtonText();
    for (const auto& shape : arrowShapes)
    {
        // The whole text must match exactly; e.g. "1x" falls through to plain text.
        if (text != shape.text)
            continue;

        arrowPath_.clear();
        for (int i = 0; i < 3; ++i)
        {
            const juce::Point<float> p ((float) (int) (shape.points[i][0] * W),
                                        (float) (int) (shape.points[i][1] * H));
            if (i == 0)
                arrowPath_.startNewSubPath (p);
            else
                arrowPath_.lineTo (p);
        }
        g.strokePath (arrowPath_, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        return;
    }

    // Any text without a chevron is fitted centred in the whole button with the font set above.
    drawCentredFittedText (g, text, { 0, 0, W, H });
}
