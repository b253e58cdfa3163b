#pragma once

#include <JuceHeader.h>
#include <memory>

// A preset on disk: a ZIP archive holding one entry "<name>.kypreset", deflated at level 1,
// whose text is the state element as an XML document (declaration, an empty line, the
// element indented, CR LF line ends, UTF-8). Stateless; message thread.
class KyPresetFile
{
public:
    // Far above any real state (a few hundred kilobytes of text): anything bigger is
    // refused before it is read. The entry is bounded by the state reader's own limit: one
    // whose directory states more is refused before it is inflated, and inflation stops at
    // the limit whatever the directory says.
    static constexpr juce::int64 maxArchiveBytes = 16 * 1024 * 1024;
    static constexpr size_t maxEntryBytes = 4 * 1024 * 1024;

    // The entry's text for a state element.
    static juce::MemoryBlock makeDocument (const juce::XmlElement& state);

    // The whole archive, built in memory.
    static juce::MemoryBlock makeArchive (const juce::XmlElement& state, const juce::String& entryName,
                                          juce::Time modificationTime);

    // Writes the archive to a new temporary file beside the target (hidden, with a random
    // part, never through an existing name or link) and moves it over the target only when
    // it was written completely; on failure the old archive stays as it was and the
    // temporary file is removed. The result's message says what went wrong.
    static juce::Result writeArchive (const juce::File& archive, const juce::XmlElement& state,
                                      const juce::String& entryName);

    // The state element of an archive's first entry, or null when the file is missing, not
    // a regular file (a FIFO or a device is never waited on), too big, not a ZIP archive,
    // without entries, or its first entry is too big, does not match its CRC-32, is not
    // well-formed UTF-8 XML (read through the state reader) or not a state of ours. When
    // null, whyNot (if given) says which.
    static std::unique_ptr<juce::XmlElement> readState (const juce::File& archive, juce::String* whyNot = nullptr);

    // The same for an archive's bytes already in memory.
    static std::unique_ptr<juce::XmlElement> readStateFromArchive (const juce::MemoryBlock& archive,
                                                                   juce::String* whyNot = nullptr);
};
