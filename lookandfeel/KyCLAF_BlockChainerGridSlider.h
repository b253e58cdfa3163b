#pragma once

#include "KyCLAF_Base.h"

// Chain-step cell: four stacked cells for the blocks 0 to 3, the one of the current value
// marked (value 3 at the top). Geometry and colours are cached per look and size.
class KyCLAF_BlockChainerGridSlider : public KyCLAF_Base
{
public:
    KyCLAF_BlockChainerGridSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     const juce::Slider::SliderStyle, juce::Slider&) override {}

    static constexpr int numCells = 4;

    // The cell (0 = top) that marks a slider value, or -1 when the value names no block:
    // a value outside 0..3 (or not a number) marks nothing rather than reading past the cells.
    static int cellForValue (double value) noexcept;

private:
    int cachedWidth_ = 0;
    int cachedHeight_ = 0;
    std::array<juce::Rectangle<int>, numCells> cellBounds_;
    juce::Colour trackColour_;
    juce::Colour outlineColour_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_BlockChainerGridSlider)
};
