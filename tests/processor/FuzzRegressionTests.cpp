#include <gtest/gtest.h>
#include "ModelTestHelpers.h"

// Replays the fuzzer's seeds and every input it ever found crashing (fuzz/regressions):
// each must load without harm, and whatever it let in must save and load again
// unchanged.
TEST (StateFuzzRegressions, EveryKeptInputLoadsAndRoundTrips)
{
    const juce::File root (KYZAN_SOURCE_DIR "/fuzz");
    juce::Array<juce::File> inputs;
    for (const char* folder : { "corpus", "regressions" })
        inputs.addArray (root.getChildFile (folder).findChildFiles (juce::File::findFiles, false));
    inputs.sort();
    ASSERT_FALSE (inputs.isEmpty());

    for (const auto& file : inputs)
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input));

        KyzanvellAudioProcessor p;
        p.setStateInformation (input.getData(), (int) input.getSize());
        EXPECT_FALSE (p.isLoadingState_);
        juce::MemoryBlock saved;
        p.getStateInformation (saved);

        KyzanvellAudioProcessor q;
        q.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (kymodel::allValues (q), kymodel::allValues (p));
        juce::MemoryBlock savedAgain;
        q.getStateInformation (savedAgain);
        EXPECT_EQ (savedAgain, saved);
    }
}
