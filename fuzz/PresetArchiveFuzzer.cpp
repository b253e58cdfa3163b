// libFuzzer target: every input is the bytes of a preset file, read through the preset
// archive reader (archive, entry, CRC, state text); a state it yields is loaded into the
// processor and saved again.
#include <JuceHeader.h>
#include <cstdint>
#include "FuzzSandbox.h"
#include "KyPresetFile.h"
#include "PluginProcessor.h"

namespace
{
KyzanvellAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kyfuzz::startSandboxedFramework();
    processor = new KyzanvellAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (auto state = KyPresetFile::readStateFromArchive (juce::MemoryBlock (data, size)))
    {
        processor->loadStateFromXML (state.get());
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
    }
    return 0;
}
