// libFuzzer target: every input is clipboard text handed to the paste road (the state
// reader, then the processor's load when it yields our element), then the state is saved
// again. Clipboard text arrives as a string, so only well-formed UTF-8 inputs are taken.
#include <JuceHeader.h>
#include <cstdint>
#include "FuzzSandbox.h"
#include "KyStateFormat.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kyfuzz::startSandboxedFramework();
    kyfuzz::processorForTheRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = kyfuzz::processorForTheRun();
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size == 0 || size > KyStateFormat::maxTextBytes || ! KyStateFormat::isValidUtf8 (bytes, size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    const auto xml = KyStateFormat::parseStateText (text);

    if (xml == nullptr || ! xml->hasTagName ("KYZANVELL"))
        return 0;

    processor.loadStateFromXML (xml.get());
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    return 0;
}
