/*
 * Gives every processing unit one stereo output bus and accepts any layout whose main output is
 * mono or stereo.
 */
#include "KyProcBase.h"

KyProcBase::KyProcBase()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

bool KyProcBase::isMainOutputMonoOrStereo (const BusesLayout& layouts)
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

bool KyProcBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return isMainOutputMonoOrStereo (layouts);
}
