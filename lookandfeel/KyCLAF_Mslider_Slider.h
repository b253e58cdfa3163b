#pragma once

#include "KyCLAF_Base.h"

// Multi-slider step: a vertical bar from the value position down to the bottom edge, with a
// lighter cap. The geometry is cached per look and rebuilt when the width changes.
class KyCLAF_Mslider_Slider : public KyCLAF_Base
{
public:
    KyCLAF_Mslider_Slider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     const juce::Slider::SliderStyle, juce::Slider&) override {}

private:
    int cachedWidth_ = 0;
    juce::Rectangle<int> barBounds_;
    juce::Rectangle<int> capBounds_;
    juce::Colour thumbColour_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_Mslider_Slider)
};
