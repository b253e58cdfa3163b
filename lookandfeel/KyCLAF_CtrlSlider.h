/*
 * A look that paints nothing for linear sliders. The slider, background and thumb overrides are
 * all empty, so a slider using it keeps its value and stays a component but leaves no pixels on
 * screen.
 */
#pragma once

#include "KyCLAF_Base.h"

// Invisible slider: the hidden slider that carries a selector's parameter attachment.
class KyCLAF_CtrlSlider : public KyCLAF_Base
{
public:
    KyCLAF_CtrlSlider() = default;

    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                           const juce::Slider::SliderStyle, juce::Slider&) override {}
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     const juce::Slider::SliderStyle, juce::Slider&) override {}
    void drawLinearSliderThumb (juce::Graphics&, int, int, int, int, float, float, float,
                                const juce::Slider::SliderStyle, juce::Slider&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_CtrlSlider)
};
