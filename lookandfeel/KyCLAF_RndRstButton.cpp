/*
 * Random and reset buttons draw a transparent face through a static drawFace, which another look
 * also calls. The button text uses a font sized from the smaller side and takes the text-on colour
 * while the button's own state is down.
 */
#include "KyCLAF_RndRstButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_RndRstButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool isOver, bool isDown)
{
    drawFace (g, button, isOver, isDown);
}

void KyCLAF_RndRstButton::drawFace (juce::Graphics& g, juce::Button& button, bool isOver, bool isDown)
{
    const auto inner = usualTextArea (button.getWidth(), button.getHeight());
    if (isDown)
    {
        g.setColour (button.findColour (juce::TextButton::buttonOnColourId));
        g.fillRect (inner);
    }
    if (isOver)
    {
        // The hover frame uses the text-off colour at about half opacity, not the on colour.
        g.setColour (button.findColour (juce::TextButton::textColourOffId).withAlpha ((juce::uint8) 0x7f));
        g.drawRect (inner.toFloat(), 1.0f);
    }
}

void KyCLAF_RndRstButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto side = juce::jmin (button.getWidth(), button.getHeight());
    // Sized from the smaller side so square and wide buttons get the same text.
    const auto font = pointHeightFont ("Exo2 Medium", (float) juce::roundToInt (0.72 * side));
    KyCLAF_Paint::drawButtonLabel (g, button, font, KyCLAF_Paint::isStateDown (button));
}
