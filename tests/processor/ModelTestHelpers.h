#pragma once

#include <JuceHeader.h>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>
#include "PluginProcessor.h"
#include "TestHelpers.h"

// Small helpers over the parameter model for the processor tests.
namespace kymodel
{
inline float norm (const KyzanvellAudioProcessor& p, int index)
{
    return p.getNormalisedValue (index);
}

// Ends the current undo step, as a pause of 60 ms does.
inline void closeUndoStep (KyzanvellAudioProcessor& p)
{
    const KyParamBase::ScopedModelLock lock (p);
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
// A parameter changed the way a host changes it: the module's VST2 entry hands every
// setParameter to hostWrite. On the message thread this waits until the processor has
// taken it in; another thread goes on at once, as a host's does.
inline void hostSet (KyzanvellAudioProcessor& p, int index, float normalised)
{
    p.hostWrite (index, normalised);
    if (juce::MessageManager::existsAndIsCurrentThread())
        kytest::settle (p);
}

// Whether the engine plays what the model holds: every track and chainer on the model's
// snapshot, and in every snapshot the step velocities and chain steps the model has
// there (the live values for the snapshot in use, the node's values for the others).
// Returns the first difference, or an empty text.
inline std::string engineModelDifference (const KyzanvellAudioProcessor& p)
{
    auto& engine = *p.engine_;
    for (int t = 0; t < 8; ++t)
    {
        const auto& block = *engine.seqBlocks_[t];
        const int current = p.currentTrkSnapshot_[t];
        if (block.currentSnapshot_.load() != current)
            return "track " + std::to_string (t + 1) + " is on another snapshot in the engine";

        for (int s = 0; s < 8; ++s)
        {
            const auto node = p.snapshotTrkTree_.getChild (t).getChildWithName (snapName (s));
            for (int b = 0; b < 4; ++b)
                for (int k = 0; k < 8; ++k)
                {
                    const int index = p.blkVeloParamIndex_[t] + 24 * b + k;
                    const float model = s == current ? norm (p, index)
                                                     : KyParamBase::readSnapshotValue (node, p.paramIdentifiers_[(size_t) index]);
                    const float played = block.snapshotData_[(size_t) s].stepVelocities_[(size_t) b][(size_t) k].load();
                    if (std::abs (model - played) > 1.0e-6f)
                        return "track " + std::to_string (t + 1) + " snapshot " + std::to_string (s + 1) + " "
                               + p.paramIds_[index].toStdString() + ": model " + std::to_string (model) + ", engine "
                               + std::to_string (played);
                }
        }
    }

    for (int c = 0; c < 8; ++c)
    {
        const auto& chainer = *engine.blockChainers_[c];
        const int current = p.currentBcSnapshot_[c];
        if (chainer.currentSnapshot_.load() != current)
            return "chainer " + std::to_string (c + 1) + " is on another snapshot in the engine";

        for (int s = 0; s < 8; ++s)
        {
            const auto node = p.snapshotBcTree_.getChild (c).getChildWithName (snapName (s));
            for (int j = 0; j < 32; ++j)
            {
                const int index = p.bcSnapshotBaseIndex_[c] + 3 + j;
                const float model = s == current ? norm (p, index)
                                                 : KyParamBase::readSnapshotValue (node, p.paramIdentifiers_[(size_t) index]);
                const int played = chainer.snapshotData_[(size_t) s].stepBlocks_[(size_t) j].load();
                if (juce::roundToInt (model * 3.0f) != played)
                    return "chainer " + std::to_string (c + 1) + " snapshot " + std::to_string (s + 1) + " "
                           + p.paramIds_[index].toStdString() + ": model " + std::to_string (model) + ", engine "
                           + std::to_string (played);
            }
        }
    }
    return {};
}

// Hears the parameters' reports as the framework's VST2 client does and marks them for the
// host, as the module's entry does with the client's reports.
struct ReportsToHost : juce::AudioProcessorListener
{
    explicit ReportsToHost (KyzanvellAudioProcessor& processor) : p (processor) { p.juce::AudioProcessor::addListener (this); }
    ~ReportsToHost() override { p.juce::AudioProcessor::removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        p.markForHost (index, KyHostWriteTarget::Notice::value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    KyzanvellAudioProcessor& p;
};

// What the module's entry answers a host's getParameter: a write still to take in, else the
// parameter's value.
inline float answered (const KyzanvellAudioProcessor& p, int index)
{
    float value = 0.0f;
    return p.hostReadBack (index, value) ? value : norm (p, index);
}

// A host over the processor, as the module's entry connects them: what the host holds of each
// parameter is what it read when it made the effect, then its own writes (write) and the values
// it is told in its calls (call), in the order they reach it. Any thread.
class HostView
{
public:
    explicit HostView (KyzanvellAudioProcessor& processor) : p (processor), reports (processor)
    {
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            held.push_back (norm (p, i));
    }

    // The host sets what it holds, then writes it to the plugin (as a DAW's automation does).
    void write (int index, float value)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            held[(size_t) index] = value;
        }
        p.hostWrite (index, value);
    }

    // One idle or audio call: what waits is told, the values held. Returns the notices.
    std::vector<KyHostWriteTarget::Told> call()
    {
        std::vector<KyHostWriteTarget::Told> told (4096);
        told.resize ((size_t) p.takeTold (told.data(), (int) told.size()));
        deliver (told);
        return told;
    }
    void deliver (const std::vector<KyHostWriteTarget::Told>& told)
    {
        const std::lock_guard<std::mutex> guard (lock);
        for (const auto& t : told)
            if (t.notice == KyHostWriteTarget::Notice::value)
            {
                held[(size_t) t.index] = t.value;
                ++valuesTold;
            }
    }

    // The parameters whose value the host holds differs from what getParameter answers (within
    // a millionth, as hosts round): the first few, or an empty text.
    std::string misses()
    {
        const std::lock_guard<std::mutex> guard (lock);
        std::string missed;
        int count = 0;
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            if (std::abs (held[(size_t) i] - answered (p, i)) >= 1.0e-6f && ++count <= 6)
                missed += p.paramIds_[i].toStdString() + ": the host holds " + std::to_string (held[(size_t) i])
                          + ", getParameter answers " + std::to_string (answered (p, i)) + "\n";
        return missed;
    }

    std::atomic<int> valuesTold { 0 };

private:
    KyzanvellAudioProcessor& p;
    ReportsToHost reports;
    std::mutex lock;
    std::vector<float> held;
};
} // namespace kymodel
