#include "KyParameter.h"

#include <cmath>

KyParameter::KyParameter (Listener& listener, int index, const juce::ParameterID& id, const juce::String& name,
                          juce::NormalisableRange<float> range, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (id, name, range, defaultValue, attributes),
      listener_ (listener),
      index_ (index),
      defaultNormalised_ (range.convertTo0to1 (defaultValue)),
      value_ (convertTo0to1 (defaultValue))
{
}

void KyParameter::setValue (float newValue)
{
    // No parameter holds a value that is not a number.
    if (std::isnan (newValue))
        return;

    // The model records the write before the parameter shows it: a handler taking writes in
    // meanwhile sees this write waiting and leaves the parameter to it.
    const float value = snapped (newValue);
    listener_.parameterChanged (index_, value);
    value_.store (value, std::memory_order_release);
}
