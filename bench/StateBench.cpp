// Cost of the host state calls. Saves and loads the plugin's state (1439 parameters plus
// the three snapshot trees, about 12,500 values) and, as the yardstick, the state of a
// plain JUCE plugin with 1439 parameters saved with copyXmlToBinary and loaded with
// replaceState.
//
//   StateBench                  wall-clock time of every operation
//   StateBench <operation>     runs one operation with callgrind's collection switched
//                               on around it only (bench/state_bench.sh counts them)
//
// Operations: save, load (the plugin), ref-save, ref-load (the yardstick), and the worst
// texts the state reader's limits allow: worst-load (loaded), worst-save (saving what it
// loaded), worst-refused (the same text without its last closing tag, refused), and
// dense-load: the plugin's state whose preset name is as many character references
// ("&lt;") as fit under the size limit (about 980,000).
#include <JuceHeader.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include "KyStateFormat.h"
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

int countAttributes (const juce::XmlElement& e)
{
    int count = e.getNumAttributes();
    for (auto* child : e.getChildIterator())
        count += countAttributes (*child);
    return count;
}

// Fills every element below the root up to the attribute limit, and every tree and
// track up to the child limit, and pads every value (numbers with trailing zeros, texts
// with letters) by the same length.
void growToTheLimits (juce::XmlElement& e, const juce::String& numberPadding, const juce::String& textPadding, int depth)
{
    for (int i = e.getNumAttributes(); depth > 1 && i < KyStateFormat::maxNodeAttributes; ++i)
        e.setAttribute ("extra" + juce::String (i), "0");

    for (int i = e.getNumChildElements(); depth > 1 && depth < KyStateFormat::maxNestingDepth && i < KyStateFormat::maxNodeChildren; ++i)
        e.createNewChildElement ("extra" + juce::String (i));

    for (int i = 0; i < e.getNumAttributes(); ++i)
    {
        const auto value = e.getAttributeValue (i);
        const bool isNumber = value.containsOnly ("0123456789.-e");
        e.setAttribute (e.getAttributeName (i),
                        isNumber ? value + (value.containsChar ('.') || value.containsChar ('e') ? "" : ".") + numberPadding
                                 : value + textPadding);
    }

    for (auto* child : e.getChildIterator())
        growToTheLimits (*child, numberPadding, textPadding, depth + 1);
}

// The largest state text the reader lets through: the state of a plugin, every element
// below the root holding as many attributes as allowed, every value padded so that the
// text all but fills the size limit.
std::string worstAllowedText (KyzanvellAudioProcessor& plugin)
{
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    auto grown = plugin.getXmlStateForSaveingPreset();
    growToTheLimits (grown, {}, {}, 1);

    const auto unpadded = grown.toString (format).getNumBytesAsUTF8();
    const auto padding = (int) ((KyStateFormat::maxTextBytes - unpadded) / (size_t) countAttributes (grown)) - 1;
    auto worst = plugin.getXmlStateForSaveingPreset();
    growToTheLimits (worst, juce::String::repeatedString ("0", padding), juce::String::repeatedString ("x", padding), 1);
    return worst.toString (format).toStdString();
}

// The plugin's state with its preset name made of character references up to the size
// limit (at most 1,040,000): every one of them decodes to a character of the value.
std::string referenceDenseText (KyzanvellAudioProcessor& plugin)
{
    auto state = plugin.getXmlStateForSaveingPreset();
    state.setAttribute ("presetName", "@");
    const auto text = state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
    const auto at = text.find ("presetName=\"@\"") + 12;
    const auto numReferences = std::min<size_t> (1040000, (KyStateFormat::maxTextBytes - text.size()) / 4);
    std::string dense;
    dense.reserve (numReferences * 4);
    for (size_t i = 0; i < numReferences; ++i)
        dense += "&lt;";
    return text.substr (0, at) + dense + text.substr (at + 1);
}

juce::MemoryBlock chunkOfText (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) KyStateFormat::chunkMagic);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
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

    const auto worstText = worstAllowedText (plugin);
    const auto worstChunk = chunkOfText (worstText);
    const auto refusedChunk = chunkOfText (worstText.substr (0, worstText.rfind ("</")));
    const auto worstXml = KyStateFormat::readChunk (worstChunk.getData(), (int) worstChunk.getSize());
    if (worstXml == nullptr || KyStateFormat::readChunk (refusedChunk.getData(), (int) refusedChunk.getSize()) != nullptr)
    {
        std::fprintf (stderr, "the worst allowed text is refused, or the cut one is not\n");
        return 1;
    }
    const int worstValues = countAttributes (*worstXml);
    const auto denseChunk = chunkOfText (referenceDenseText (plugin));
    if (KyStateFormat::readChunk (denseChunk.getData(), (int) denseChunk.getSize()) == nullptr)
    {
        std::fprintf (stderr, "the reference-dense text is refused\n");
        return 1;
    }
    KyzanvellAudioProcessor densePlugin;
    KyzanvellAudioProcessor worstPlugin;
    worstPlugin.setStateInformation (worstChunk.getData(), (int) worstChunk.getSize());

    juce::MemoryBlock scratch;
    const Operation operations[] = {
        { "save", pluginValues, [&] { plugin.getStateInformation (scratch); } },
        { "load", pluginValues, [&] { plugin.setStateInformation (pluginChunk.getData(), (int) pluginChunk.getSize()); } },
        { "ref-save", plainValues, [&] { plain.getStateInformation (scratch); } },
        { "ref-load", plainValues, [&] { plain.setStateInformation (plainChunk.getData(), (int) plainChunk.getSize()); } },
        { "worst-load", worstValues, [&] { worstPlugin.setStateInformation (worstChunk.getData(), (int) worstChunk.getSize()); } },
        { "worst-save", worstValues, [&] { worstPlugin.getStateInformation (scratch); } },
        { "worst-refused", worstValues, [&] { worstPlugin.setStateInformation (refusedChunk.getData(), (int) refusedChunk.getSize()); } },
        { "dense-load", pluginValues, [&] { densePlugin.setStateInformation (denseChunk.getData(), (int) denseChunk.getSize()); } },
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

    std::printf ("state chunk: plugin %zu bytes, yardstick %zu bytes, worst allowed %zu bytes (%d values), "
                 "reference-dense %zu bytes\n",
                 pluginChunk.getSize(), plainChunk.getSize(), worstChunk.getSize(), worstValues, denseChunk.getSize());
    for (const auto& op : operations)
    {
        op.run();
        const int rounds = 10;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < rounds; ++i)
            op.run();
        const auto ms = (juce::Time::getMillisecondCounterHiRes() - start) / rounds;
        std::printf ("%-13s %8.3f ms  %7.1f ns per value\n", op.name, ms, ms * 1.0e6 / op.numValues);
    }
    return 0;
}
