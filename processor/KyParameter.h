#pragma once

#include <JuceHeader.h>
#include <atomic>

// A parameter of the table: the framework's float parameter (its range, snapping and texts)
// whose every write reaches the model with the exact value written, on the writer's thread.
// The framework's own parameters notify the value they hold by the time they get to it,
// which another thread may have changed, and drop a write that equals the value they last
// notified; the model needs each write as made.
class KyParameter final : public juce::AudioParameterFloat
{
public:
    // Told of every write (setValue, also through setValueNotifyingHost), with the
    // parameter's table index and the normalised value it now holds.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged (int index, float normalised) = 0;
    };

    KyParameter (Listener& listener, int index, const juce::ParameterID& id, const juce::String& name,
                 juce::NormalisableRange<float> range, float defaultValue,
                 const juce::AudioParameterFloatAttributes& attributes);

    // The normalised value snapped to the range, as the parameter would hold it.
    float snapped (float normalised) const noexcept { return convertTo0to1 (convertFrom0to1 (normalised)); }

    // The value in range units (the framework's get() reads a copy this class leaves alone).
    float get() const noexcept { return convertFrom0to1 (getValue()); }

    float getValue() const override { return value_.load (std::memory_order_acquire); }

private:
    void setValue (float newValue) override;
    // As the framework's parameter-state parameters answer: the default unsnapped, the
    // steps of the range.
    float getDefaultValue() const override { return defaultNormalised_; }
    int getNumSteps() const override { return juce::RangedAudioParameter::getNumSteps(); }

    Listener& listener_;
    const int index_;
    const float defaultNormalised_;
    std::atomic<float> value_;

    JUCE_DECLARE_NON_COPYABLE (KyParameter)
};
