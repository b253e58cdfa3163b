// libFuzzer target: every input is written as a preset file and read through the preset
// archive reader (archive, entry, state text); a state it yields is loaded into the
// processor and saved again.
#include <JuceHeader.h>
#include <cstdint>
#include "FuzzSandbox.h"
#include "KyPresetFile.h"
#include "PluginProcessor.h"

namespace
{
KyzanvellAudioProcessor* processor = nullptr;
juce::File presetFile;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    presetFile = kyfuzz::startSandboxedFramework().getChildFile ("input.zip");
    processor = new KyzanvellAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! presetFile.replaceWithData (data, size))
        return 0;

    if (auto state = KyPresetFile::readState (presetFile))
    {
        processor->loadStateFromXML (state.get());
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
    }
    return 0;
}
