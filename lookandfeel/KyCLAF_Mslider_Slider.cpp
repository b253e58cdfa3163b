/*
 * Draws a multi-slider bar as a track-coloured column, capped by a thin, brighter strip in the
 * thumb colour. Both rectangles are moved to the slider position on every paint. They keep height
 * H, so the part below the slider is cut off. Bounds and thumb colour are cached and refreshed
 * only when width changes.
 */
#include "KyCLAF_Mslider_Slider.h"

void KyCLAF_Mslider_Slider::drawLinearSlider (juce::Graphics& g, int, int, int width, int, float sliderPos, float,
                                              float, const juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto W = slider.getWidth(), H = slider.getHeight();

    if (width != cachedWidth_)
    {
        cachedWidth_ = width;
        // Each side margin is 13% of the width; e.g. W = 30 gives 3 (3.9 truncated) and a 24-pixel
        // bar. The cap is 3.5% of the height, so H = 200 gives 7.
        const auto margin = (int) (W * 0.13);
        const auto barWidth = juce::jmax (0, W - 2 * margin);
        barBounds_ = { margin, 0, barWidth, juce::jmax (0, H) };
        capBounds_ = { margin, 0, barWidth, (int) (H * 0.035) };
        thumbColour_ = slider.findColour (juce::Slider::thumbColourId);
    }

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    const auto top = (int) sliderPos;
    barBounds_.setY (top);
    capBounds_.setY (top);
    g.fillRect (barBounds_);

    g.setColour (thumbColour_.brighter (0.3f));
    g.fillRect (capBounds_);
}
