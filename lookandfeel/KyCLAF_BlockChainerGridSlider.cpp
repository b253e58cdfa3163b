/*
 * Paints the chain-step slider as four stacked cells. Cell rectangles and both colours are
 * recomputed only when the drawn size changes, so colour changes show after the next size change.
 * Each paint fills the cell of the current value and outlines all four cells, the selected one in
 * the track colour.
 */
#include "KyCLAF_BlockChainerGridSlider.h"

int KyCLAF_BlockChainerGridSlider::cellForValue (double value) noexcept
{
    // The negated range test also catches NaN, which fails every comparison.
    if (! (value >= 0.0 && value < (double) numCells))
        return -1;
    // The value is truncated and flipped: 3 gives cell 0 (top), 0 gives cell 3, and 2.7 gives cell
    // 1.
    return numCells - 1 - (int) value;
}

void KyCLAF_BlockChainerGridSlider::drawLinearSlider (juce::Graphics& g, int, int, int width, int height, float, float,
                                                      float, const juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (width != cachedWidth_ || height != cachedHeight_)
    {
        cachedWidth_ = width;
        cachedHeight_ = height;
        const auto W = slider.getWidth(), H = slider.getHeight();
        // For H 100: cellHeight 24, topOffset 0, and cells at y 0, 25, 50 and 75 with a 1-pixel
        // gap between them.
        const auto cellHeight = (int) ((H - 1) * 0.245);
        const auto topOffset = (int) ((H - 4 - 4 * cellHeight) * 0.5);
        for (int k = 0; k < numCells; ++k)
            cellBounds_[(size_t) k] = { 0, topOffset + k * (cellHeight + 1), W, cellHeight };
        trackColour_ = slider.findColour (juce::Slider::trackColourId);
        outlineColour_ = slider.findColour (juce::Slider::backgroundColourId);
    }

    const auto selected = cellForValue (slider.getValue());
    if (selected >= 0)
    {
        g.setColour (trackColour_.withAlpha ((juce::uint8) 0x54));
        g.fillRect (cellBounds_[(size_t) selected]);
    }

    for (int k = 0; k < numCells; ++k)
    {
        g.setColour (k == selected ? trackColour_ : outlineColour_);
        g.drawRect (cellBounds_[(size_t) k].toFloat(), 1.0f);
    }
}
