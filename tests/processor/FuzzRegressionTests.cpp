#include <gtest/gtest.h>
#include <functional>
#include "KyPresetFile.h"
#include "KyStateFormat.h"
#include "ModelTestHelpers.h"

// Replays the fuzzers' seeds and every input they ever found crashing, each through the
// road its fuzzer feeds (fuzz/corpus/<road>, fuzz/regressions/<road>): each must load
// without harm, and whatever it let in must save and load again unchanged.
TEST (StateFuzzRegressions, EveryKeptInputLoadsAndRoundTrips)
{
    struct Road
    {
        const char* name;
        std::function<void (KyzanvellAudioProcessor&, const juce::MemoryBlock&)> load;
    };
    const Road roads[] = {
        { "state", [] (KyzanvellAudioProcessor& p, const juce::MemoryBlock& input)
          { p.setStateInformation (input.getData(), (int) input.getSize()); } },
        { "paste", [] (KyzanvellAudioProcessor& p, const juce::MemoryBlock& input)
          {
              if (! KyStateFormat::isValidUtf8 (static_cast<const char*> (input.getData()), input.getSize()))
                  return;
              const auto xml = KyStateFormat::parseStateText (input.toString());
              if (xml != nullptr && xml->hasTagName ("KYZANVELL"))
                  p.loadStateFromXML (xml.get());
          } },
        { "preset", [] (KyzanvellAudioProcessor& p, const juce::MemoryBlock& input)
          {
              if (auto xml = KyPresetFile::readStateFromArchive (input))
                  p.loadStateFromXML (xml.get());
          } },
    };

    const juce::File root (KYZAN_SOURCE_DIR "/fuzz");
    int replayed = 0;

    for (const auto& road : roads)
    {
        juce::Array<juce::File> inputs;
        for (const char* folder : { "corpus", "regressions" })
            inputs.addArray (root.getChildFile (folder).getChildFile (road.name).findChildFiles (juce::File::findFiles, false));
        inputs.sort();

        for (const auto& file : inputs)
        {
            SCOPED_TRACE (juce::String (road.name) + "/" + file.getFileName());
            juce::MemoryBlock input;
            ASSERT_TRUE (file.loadFileAsData (input));

            KyzanvellAudioProcessor p;
            road.load (p, input);
            EXPECT_FALSE (p.isLoadingState_);
            juce::MemoryBlock saved;
            p.getStateInformation (saved);

            KyzanvellAudioProcessor q;
            q.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (kymodel::allValues (q), kymodel::allValues (p));
            juce::MemoryBlock savedAgain;
            q.getStateInformation (savedAgain);
            EXPECT_EQ (savedAgain, saved);
            ++replayed;
        }
    }

    EXPECT_GT (replayed, 0);
}

namespace
{
// A full state: every snapshot of every track and chainer filled with values of its own,
// names at their bound with markup in them. With small numbers (written at their longest,
// 25 characters) and names of quotes (6 bytes each once escaped), it is the largest text
// this program writes.
void makeFullState (KyzanvellAudioProcessor& p, bool largest)
{
    juce::Random rng (27);
    // Numbers from 0.0001 to 0.001 are written with three leading zeros and 20 digits.
    const auto number = [&] { return (double) (largest ? 0.0001f + 0.0009f * rng.nextFloat() : rng.nextFloat()); };
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        if (p.paramProfile_->paramRanges_[i].interval == 0.0f)
            p.setValueToValueTree (i, (float) number());
    for (auto* tree : { &p.snapshotTrkTree_, &p.snapshotBcTree_ })
        for (auto unit : *tree)
            for (auto node : unit)
                for (int k = 0; k < node.getNumProperties(); ++k)
                    node.setProperty (node.getPropertyName (k), number(), nullptr);
    const auto name = largest ? juce::String::repeatedString ("\"", 300) : juce::String ("Kit <\"1\"> & 'snare' ") + juce::String::repeatedString ("x", 100);
    for (auto& n : p.instrumentNames_)
        n = name;
    p.presetName_ = largest ? juce::String::repeatedString ("\"", 300) : juce::String ("Groove <&> \"full\"");
    if (largest)
        p.currentPresetPath_ = "/" + juce::String::repeatedString ("\"", 5000);
}
} // namespace

// The fuzzers started from seeds of at most 14 KB and took inputs of at most 64 KB, far
// below a real state: seeds of full states are kept (written again with
// KYZAN_WRITE_FUZZ_SEEDS=1), and the fuzzers' input bound holds the largest state.
TEST (StateFuzzRegressions, SeedsHoldFullStatesAndTheInputBoundTheLargestState)
{
    KyzanvellAudioProcessor largest;
    makeFullState (largest, true);
    juce::MemoryBlock chunk;
    largest.getStateInformation (chunk);
    const auto archive = KyPresetFile::makeArchive (largest.getXmlStateForSaveingPreset(), "a.kypreset", juce::Time (2024, 0, 1, 0, 0));
    const auto fuzzScript = juce::File (KYZAN_SOURCE_DIR "/scripts/fuzz.sh").loadFileAsString();
    const auto maxLen = fuzzScript.fromFirstOccurrenceOf ("-max_len=", false, false).getLargeIntValue();
    EXPECT_GE (maxLen, (juce::int64) chunk.getSize());
    EXPECT_GE (maxLen, (juce::int64) KyPresetFile::makeDocument (largest.getXmlStateForSaveingPreset()).getSize());
    EXPECT_LT (chunk.getSize(), (size_t) KyStateFormat::maxTextBytes);

    const juce::File corpus (KYZAN_SOURCE_DIR "/fuzz/corpus");
    if (juce::SystemStats::getEnvironmentVariable ("KYZAN_WRITE_FUZZ_SEEDS", {}).isNotEmpty())
    {
        KyzanvellAudioProcessor full;
        makeFullState (full, false);
        juce::MemoryBlock fullChunk;
        full.getStateInformation (fullChunk);
        const auto xml = full.getXmlStateForSaveingPreset();
        corpus.getChildFile ("state/full-state").replaceWithData (fullChunk.getData(), fullChunk.getSize());
        corpus.getChildFile ("state/largest-state").replaceWithData (chunk.getData(), chunk.getSize());
        corpus.getChildFile ("paste/full-state").replaceWithText (xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        const auto fullArchive = KyPresetFile::makeArchive (xml, "full.kypreset", juce::Time (2024, 0, 1, 0, 0));
        corpus.getChildFile ("preset/full-state-deflated.zip").replaceWithData (fullArchive.getData(), fullArchive.getSize());
    }

    for (const char* seed : { "state/full-state", "state/largest-state", "paste/full-state", "preset/full-state-deflated.zip" })
        EXPECT_GT (corpus.getChildFile (seed).getSize(), 150000) << seed;
}
