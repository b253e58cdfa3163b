// libFuzzer target: every input is handed to the processor as a host state chunk, then
// the state is saved again and a snapshot switch reads the loaded trees. Nothing an input
// holds may crash, read outside its buffer or leave undefined behaviour behind.
#include <JuceHeader.h>
#include <cstdint>
#include "FuzzSandbox.h"
#include "KyStateFormat.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kyfuzz::startSandboxedFramework();
    // One instance for the whole run: a load replaces everything a state carries.
    kyfuzz::processorForTheRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = kyfuzz::processorForTheRun();
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    processor.setStateInformation (data, (int) size);

    // Saving is the costly part: only after an input the chunk reader let through.
    if (KyStateFormat::readChunk (data, (int) size) != nullptr)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
    }

    // Switch track 1 and chainer 1 to a snapshot picked by the input: reads loaded nodes.
    const float pick = size > 0 ? (float) (data[size - 1] % 8) / 7.0f : 0.0f;
    processor.setValueToValueTree (processor.trkSnapshotParamIndex_[0], pick);
    processor.setValueToValueTree (processor.bcSnapshotParamIndex_[0], pick);
    processor.setValueToValueTree (juce::jlimit (0, 1438, (int) size), pick);
    return 0;
}
