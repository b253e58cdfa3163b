/*
 * Draws the snapshot and block-chainer buttons. The background pass stores the button's toggle
 * state in isOn_, and the text pass, which the framework runs after it for the same button, takes
 * the text colour from that stored state.
 */
#include "KyCLAF_BlockChainerDirButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_BlockChainerDirButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                         bool isOver, bool)
{
    isOn_ = button.getToggleState();

    const auto outline = makeEdgeAwareOutline (button, (float) button.getWidth(), (float) button.getHeight());
    if (outline.isEmpty())
        return;

    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    g.setColour (on.withAlpha (isOn_ ? (juce::uint8) 0x59 : (juce::uint8) 0x1e));
    g.fillPath (outline);

    if (isOn_ || isOver)
    {
        g.setColour (on.withAlpha ((juce::uint8) 0xe6));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }
}

void KyCLAF_BlockChainerDirButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (KyCLAF_Paint::textColour (button, isOn_));

    const auto W = button.getWidth(), H = button.getHeight();
    const auto& text = button.getButtonText();

    if (text == ">" || text == "<")
    {
        // Chevron area for W 50 and H 30: m 5, w 40, h 28, t 5. ">" starts at x 10, "<" starts at
        // x 5, and both are 35 wide.
        const auto m = (int) (0.1 * W);
        const auto w = juce::jmax (0, W - 2 * m), h = juce::jmax (0, H - 2);
        const auto t = juce::jmin (w, m);
        juce::Rectangle<float> area ((float) (text == ">" ? m + t : m), 1.0f, (float) (w - t), (float) h);
        drawDirPath (g, area, text == "<");
        return;
    }

    // The point height is 70% of the button height, rounded: H 30 gives 21.
    g.setFont (pointHeightFont ("Exo2 Light", (float) juce::roundToInt (0.7 * H)));
    drawCentredFittedText (g, text, { 0, 0, W, H });
}
