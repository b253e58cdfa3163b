#pragma once

#include <JuceHeader.h>
#include <vector>
#include "PluginProcessor.h"

// Small helpers over the parameter model for the processor tests.
namespace kymodel
{
inline float norm (const KyzanvellAudioProcessor& p, int index)
{
    return p.getNormalisedValue (index);
}

// Ends the current undo step the way the undo timer does.
inline void closeUndoStep (KyzanvellAudioProcessor& p)
{
    p.undoManager_->beginNewTransaction();
}

inline juce::String snapName (int snapshot)
{
    return "snap" + juce::String (snapshot + 1);
}

// A legal normalised value for a parameter that differs with the seed: a step of the
// range for stepped parameters, a tenth-ish value otherwise.
inline float legalValue (const KyzanvellAudioProcessor& p, int index, int seed)
{
    const auto& range = p.paramProfile_->paramRanges_.getReference (index);
    if (range.interval > 0.0f)
    {
        const int steps = (int) std::lround (range.end / range.interval);
        return (float) ((seed % (steps + 1)) * range.interval) / range.end;
    }
    return (float) (seed % 9 + 1) / 10.0f;
}

// The live normalised values of a run of consecutive parameters.
inline std::vector<float> liveValues (const KyzanvellAudioProcessor& p, int base, int count)
{
    std::vector<float> v;
    for (int k = 0; k < count; ++k)
        v.push_back (norm (p, base + k));
    return v;
}

// The values a snapshot node holds for a run of parameters, read as numbers.
inline std::vector<float> nodeValues (const KyzanvellAudioProcessor& p, const juce::ValueTree& node, int base, int count)
{
    std::vector<float> v;
    for (int k = 0; k < count; ++k)
        v.push_back (KyParamBase::readSnapshotValue (node, p.paramIdentifiers_[(size_t) (base + k)]));
    return v;
}

// Two snapshot trees with the same shape whose values read as the same numbers.
inline bool sameSnapshotValues (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties() || a.getNumChildren() != b.getNumChildren())
        return false;
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);
        if (! b.hasProperty (name) || KyParamBase::readSnapshotValue (a, name) != KyParamBase::readSnapshotValue (b, name))
            return false;
    }
    for (int c = 0; c < a.getNumChildren(); ++c)
        if (! sameSnapshotValues (a.getChild (c), b.getChild (c)))
            return false;
    return true;
}

// Every parameter's normalised value.
inline std::vector<float> allValues (const KyzanvellAudioProcessor& p)
{
    return liveValues (p, 0, KyZAN_ParamProfile::numParams);
}
} // namespace kymodel
