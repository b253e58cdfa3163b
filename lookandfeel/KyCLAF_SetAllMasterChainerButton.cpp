/*
 * Framed buttons: the background fills the inner area only while down and always draws a frame, in
 * the on colour while hovered. The text is either a drawn triangle, for the text "tri", or fitted
 * Exo2 Medium text.
 */
#include "KyCLAF_SetAllMasterChainerButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_SetAllMasterChainerButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                             bool isOver, bool isDown)
{
    const auto inner = usualTextArea (button.getWidth(), button.getHeight()).toFloat();
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    if (isDown)
    {
        g.setColour (on);
        g.fillRect (inner);
    }

    // The frame is drawn in every state, so a button that is not hovered still shows its outline
    // in the off colour.
    g.setColour (isOver ? on : button.findColour (juce::TextButton::buttonColourId));
    g.drawRect (inner, 1.0f);
}

void KyCLAF_SetAllMasterChainerButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto W = (float) button.getWidth(), H = (float) button.getHeight();
    g.setColour (KyCLAF_Paint::textColour (button, KyCLAF_Paint::isStateDown (button)));

    if (button.getButtonText() == "tri")
    {
        // A triangle pointing down, its base along the top of the inner margin.
        const auto mx = 0.25f * W, my = 0.32f * H;
        // Margins are a quarter of the width and 32 % of the height, clamped so a tiny button
        // gives an empty triangle: W = 40, H = 25 gives a 20-wide, 9-tall triangle starting at
        // (10, 8).
        const auto iw = juce::jmax (0.0f, W - 2.0f * mx), ih = juce::jmax (0.0f, H - 2.0f * my);
        juce::Path triangle;
        triangle.addTriangle (mx, my, mx + iw, my, mx + iw / 2.0f, my + ih);
        g.fillPath (triangle);
        return;
    }

    g.setFont (pointHeightFont ("Exo2 Medium", (float) juce::roundToInt (0.6 * H)));
    drawCentredFittedText (g, button.getButtonText(), usualTextArea (button.getWidth(), button.getHeight()));
}
