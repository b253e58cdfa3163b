/*
 * Draws the rounded panel buttons. The background fills the edge-aware outline with a base colour
 * tinted by flatTint, and adds a faint fill and frame in the on-text colour when the button is
 * toggled or hovered. The text pass draws a chevron for "<" and ">", or else fitted text whose
 * font depends on the component name.
 */
#include "KyCLAF_FlatButton.h"
#include "KyCLAF_Paint.h"

namespace
{
constexpr KyCLAF_Paint::BaseTint flatTint { 1.3f, 1.0f, 1.0f, 0.5f, 0.2f, 0.0f };
}

void KyCLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool isOver, bool isDown)
{
    const auto outline = makeEdgeAwareOutline (button, (float) button.getWidth(), (float) button.getHeight());
    if (outline.isEmpty())
        return;

    g.setColour (KyCLAF_Paint::baseColour (button, backgroundColour, flatTint, isOver, isDown));
    g.fillPath (outline);

    if (button.getToggleState() || isOver)
    {
        const auto textOn = button.findColour (juce::TextButton::textColourOnId);
        g.setColour (textOn.withAlpha ((juce::uint8) 0x21));
        g.fillPath (outline);
        g.setColour (textOn.withAlpha ((juce::uint8) 0xcc));
        g.strokePath (outline, juce::PathStrokeType (1.0f));
    }
}

void KyCLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (KyCLAF_Paint::textColour (button, button.getToggleState()));

    // The text area is inset 2 pixels on each side and 1 pixel top and bottom, and is never
    // negative.
    const auto w = juce::jmax (0, button.getWidth() - 4), h = juce::jmax (0, button.getHeight() - 2);
    const auto& text = button.getButtonText();

    if (text == ">" || text == "<")
    {
        juce::Rectangle<float> area (2.0f, 1.0f, (float) w, (float) h);
        drawDirPath (g, area, text == "<");
        return;
    }

    const auto& name = button.getName();
    // Names are matched exactly as written. The cast truncates the height: for h 28, the three
    // branches give 19, 19 and 20.
    if (name == "Mster Chainer Select")
        g.setFont (pointHeightFont ("Exo2 Regular", (float) (int) (0.71 * h)));
    else if (name == "mutesolo")
        g.setFont (pointHeightFont ("Exo2 SemiBold", (float) (int) (0.68 * h)));
    else
        g.setFont (pointHeightFont ("Exo2 SemiBold", (float) (int) (0.73 * h)));

    drawCentredFittedText (g, text, { 2, 1, w, h });
}
