/*
 * Paints a number box in place of a rotary slider. It fills the background and writes the value as
 * a percentage, prefixed by the name for two named boxes. While the pointer is over it or it is
 * dragged, it strokes four corner brackets, whose path and stroke width are cached and rebuilt
 * only when the width changes.
 */
#include "KyCLAF_NumbBoxSlider.h"
#include "KyCLAF_Paint.h"

juce::String KyCLAF_NumbBoxSlider::percentText (double value)
{
    // Rounds to a whole percent and pads to three characters, so 0.054 gives 5 and then "005%".
    return juce::String (juce::roundToInt (value * 100.0)).paddedLeft ('0', 3) + "%";
}

void KyCLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                             juce::Slider& slider)
{
    const auto W = slider.getWidth(), H = slider.getHeight();

    // The cache is keyed on the width argument alone, while the bracket arm length below comes
    // from the component height.
    if (width != cachedWidth_)
    {
        cachedWidth_ = width;
        // Arm length is truncated to whole pixels: H = 20 gives c = 6.
        const auto c = (float) (int) (0.3 * H);
        const auto wf = (float) W, hf = (float) H;
        cornerPath_.clear();
        // Each entry is a corner and the inward direction from it; each bracket runs from the end
        // of its vertical arm to the corner and on to the end of its horizontal arm.
        for (auto [x0, y0, dx, dy] : { std::array<float, 4> { 0.0f, 0.0f, 1.0f, 1.0f },
                                       std::array<float, 4> { 0.0f, hf, 1.0f, -1.0f },
                                       std::array<float, 4> { wf, 0.0f, -1.0f, 1.0f },
                                       std::array<float, 4> { wf, hf, -1.0f, -1.0f } })
        {
            cornerPath_.startNewSubPath (x0, y0 + dy * c);
            cornerPath_.lineTo (x0, y0);
            cornerPath_.lineTo (x0 + dx * c, y0);
        }
        // Nine percent of the height, never below one pixel: height 20 gives 1.8.
        cornerThickness_ = juce::jmax (0.09f * (float) height, 1.0f);
    }

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    const auto valueText = percentText (slider.getValue());
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));

    const auto& name = slider.getName();
    // Exact, case-sensitive match on the component name; only these two show their name before the
    // value.
    if (name == "SetAll" || name == "Rnd Range")
    {
        g.setFont (pointHeightFont ("Exo2 Medium", (float) (int) (0.55 * H)));
        drawCentredFittedText (g, name + " " + valueText, { 0, 0, W, H });
    }
    else
    {
        g.setFont (pointHeightFont ("Exo2 Light", (float) (int) (0.75 * H)));
        drawCentredFittedText (g, valueText, { 0, 0, W, H });
    }

    if (slider.isMouseOverOrDragging())
    {
        g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
        g.strokePath (cornerPath_, juce::PathStrokeType (cornerThickness_, juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::butt));
    }
}
