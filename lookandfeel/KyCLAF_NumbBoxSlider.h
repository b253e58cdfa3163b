#pragma once

#include "KyCLAF_Base.h"

// Number box: the value as a three-digit percentage, with corner brackets while the pointer
// is over it or it is dragged. The names "SetAll" and "Rnd Range" prefix the value.
class KyCLAF_NumbBoxSlider : public KyCLAF_Base
{
public:
    KyCLAF_NumbBoxSlider() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // 0.79 -> "079%", 1.0 -> "100%".
    static juce::String percentText (double value);

private:
    int cachedWidth_ = 0;
    juce::Path cornerPath_;
    float cornerThickness_ = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_NumbBoxSlider)
};
