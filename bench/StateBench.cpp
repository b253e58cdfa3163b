// Cost of the host state calls. Saves and loads the plugin's state (1439 parameters plus
// the three snapshot trees, about 12,500 values) and, as the yardstick, the state of a
// plain JUCE plugin with 1439 parameters saved with copyXmlToBinary and loaded with
// replaceState.
//
//   StateBench                  wall-clock time of every operation
//   StateBench <operation>     runs one operation with callgrind's collection switched
//                               on around it only (bench/state_bench.sh counts them)
//
// Operations: save, load (the plugin), ref-save, ref-load (the yardstick).
#include <JuceHeader.h>
#include <cstdio>
#include <functional>
#include "PluginProcessor.h"
#include "KyProcBase.h"

#if __has_include(<valgrind/callgrind.h>)
 #include <valgrind/callgrind.h>
#else
 #define CALLGRIND_START_INSTRUMENTATION
 #define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace
{
// The yardstick: a plugin whose whole state is its parameter tree.
struct PlainPlugin : KyProcBase
{
    PlainPlugin() : state (*this, nullptr, "STATE", makeLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "p" + juce::String (i), 1 },
                                                                     "P" + juce::String (i), 0.0f, 1.0f, 0.5f));
        return layout;
    }

    void getStateInformation (juce::MemoryBlock& dest) override
    {
        if (auto xml = state.copyState().createXml())
            copyXmlToBinary (*xml, dest);
    }

    void setStateInformation (const void* data, int size) override
    {
        if (auto xml = getXmlFromBinary (data, size))
            state.replaceState (juce::ValueTree::fromXml (*xml));
    }

    void initialize() override {}

    juce::AudioProcessorValueTreeState state;
};

// Gives every parameter a value of its own, so no text is shorter than in real use.
void varyPlugin (KyzanvellAudioProcessor& p)
{
    juce::Random rng (7);
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        if (p.paramProfile_->paramRanges_[i].interval == 0.0f)
            p.setValueToValueTree (i, rng.nextFloat());
}

void varyPlain (PlainPlugin& p)
{
    juce::Random rng (7);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (rng.nextFloat());
}

struct Operation
{
    const char* name;
    int numValues;
    std::function<void()> run;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    KyzanvellAudioProcessor plugin;
    varyPlugin (plugin);
    juce::MemoryBlock pluginChunk;
    plugin.getStateInformation (pluginChunk);

    PlainPlugin plain;
    varyPlain (plain);
    juce::MemoryBlock plainChunk;
    plain.getStateInformation (plainChunk);

    // Parameters plus the values of the three snapshot trees.
    const int pluginValues = KyZAN_ParamProfile::numParams + 8 * 8 * 137 + 8 * 8 * 35 + 8 * 8;
    const int plainValues = KyZAN_ParamProfile::numParams;

    juce::MemoryBlock scratch;
    const Operation operations[] = {
        { "save", pluginValues, [&] { plugin.getStateInformation (scratch); } },
        { "load", pluginValues, [&] { plugin.setStateInformation (pluginChunk.getData(), (int) pluginChunk.getSize()); } },
        { "ref-save", plainValues, [&] { plain.getStateInformation (scratch); } },
        { "ref-load", plainValues, [&] { plain.setStateInformation (plainChunk.getData(), (int) plainChunk.getSize()); } },
    };

    if (argc > 1)
    {
        for (const auto& op : operations)
        {
            if (juce::String (argv[1]) != op.name)
                continue;

            op.run(); // warm-up: first-use allocations and string pools
            CALLGRIND_START_INSTRUMENTATION;
            op.run();
            CALLGRIND_STOP_INSTRUMENTATION;
            std::printf ("values %d\n", op.numValues);
            return 0;
        }
        std::fprintf (stderr, "unknown operation %s\n", argv[1]);
        return 1;
    }

    std::printf ("state chunk: plugin %zu bytes, yardstick %zu bytes\n", pluginChunk.getSize(), plainChunk.getSize());
    for (const auto& op : operations)
    {
        op.run();
        const int rounds = 10;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < rounds; ++i)
            op.run();
        const auto ms = (juce::Time::getMillisecondCounterHiRes() - start) / rounds;
        std::printf ("%-9s %8.3f ms  %7.1f ns per value\n", op.name, ms, ms * 1.0e6 / op.numValues);
    }
    return 0;
}
