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
