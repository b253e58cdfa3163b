/*
 * Swing toggle look. The background call reads the toggle state into isOn_ and fills an outline
 * path from the base class, adding a stroke when on. The text call then reads isOn_ to choose a
 * brighter on colour or a dimmed off colour, so it relies on the background being drawn first for
 * the same button.
 */
#include "KyCLAF_SwingOnOffButton.h"
#include "KyCLAF_Paint.h"

void KyCLAF_SwingOnOffButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool, bool)
{
    // Stored for drawButtonText, which takes no toggle state of its own.
    isOn_ = button.getToggleState();

    // With an empty outline nothing of the face is drawn, though the text is still drawn
    // afterwards.
    const auto outline = makeEdgeAwareOutline (button, (float) button.getWidth(), (float) button.getHeight());
    if (outline.isEmpty())
        return;

    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    // The same brightened on colour serves both states, with only its alpha changing: about 35 %
    // when on, 13 % when off.
    g.setColour (on.brighter (0.2f).withAlpha (isOn_ ? (juce::uint8) 0x59 : (juce::uint8) 0x21));
    g.fillPath (outline);

    if (isOn_)
    {
        g.setColour (on.brighter (0.5f).withAlpha ((juce::uint8) 0xe6));
        g.strokePath (outline, juce::PathStrokeType (0.7f));
    }
}

void KyCLAF_SwingOnOffButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto W = button.getWidth(), H = button.getHeight();
    g.setFont (pointHeightFont ("Exo2 Light", (float) juce::roundToInt (0.7 * H)));

    if (isOn_)
        g.setColour (button.findColour (juce::TextButton::textColourOnId).brighter (0.2f));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId).withAlpha ((juce::uint8) 0xe6));

    drawCentredFittedText (g, button.getButtonText(), { 0, 0, W, H });
}
