// libFuzzer target: every input is the bytes of a preset file, read through the preset
// archive reader (archive, entry, CRC, state text); a state it yields is loaded into the
// processor and saved again.
#include <JuceHeader.h>
#include <cstdint>
#include "FuzzSandbox.h"
#include "KyPresetFile.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kyfuzz::startSandboxedFramework();
    kyfuzz::processorForTheRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = kyfuzz::processorForTheRun();
    if (auto state = KyPresetFile::readStateFromArchive (juce::MemoryBlock (data, size)))
    {
        processor.loadStateFromXML (state.get());
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
    }
    return 0;
}
