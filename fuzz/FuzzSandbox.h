#pragma once

// What every fuzz target does once before its first input: keep the settings file and
// any file a target writes out of the real home, and start the framework.
#include <JuceHeader.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "PluginProcessor.h"

// The entry points libFuzzer calls; every target defines both.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace kyfuzz
{
// The sandbox folder; the framework is never shut down (static destruction at exit would
// run after the framework's own).
inline juce::File startSandboxedFramework()
{
    auto sandbox = juce::File::createTempFile ("kyzan-fuzz-home");
    sandbox.createDirectory();
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", sandbox.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", sandbox.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    juce::initialiseJuce_GUI();
    return sandbox;
}

// The one processor a target feeds for its whole run. It is deleted at exit, before the
// framework's static string pool it was built after: its background thread may still be
// taking in the last input's writes, and must not outlive the strings it reads.
inline KyzanvellAudioProcessor& processorForTheRun()
{
    static KyzanvellAudioProcessor* processor = nullptr;
    if (processor == nullptr)
    {
        processor = new KyzanvellAudioProcessor();
        std::atexit ([] { delete processor; processor = nullptr; });
    }
    return *processor;
}
} // namespace kyfuzz
