#include "KyPresetFile.h"
#include "KySafeFile.h"
#include "KyStateFormat.h"
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
juce::uint32 readLittleEndian32 (const juce::uint8* p)
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

juce::uint32 crc32Of (const void* data, size_t size)
{
    static const auto table = []
    {
        std::array<juce::uint32, 256> t {};
        for (juce::uint32 n = 0; n < 256; ++n)
        {
            auto c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();

    juce::uint32 crc = 0xffffffffu;
    auto* p = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// The CRC-32 the central directory records for the archive's first entry, found the way
// the framework's ZIP reader finds that entry (the last end record within the last
// megabyte, its directory offset, also when it points just past the header's signature).
bool firstEntryCrc (const juce::MemoryBlock& archive, juce::uint32& crc)
{
    const auto* bytes = static_cast<const juce::uint8*> (archive.getData());
    const auto size = (juce::int64) archive.getSize();
    const auto at = [&] (juce::int64 offset, juce::int64 length) { return offset >= 0 && offset + length <= size; };

    auto pos = size;
    const auto lowest = juce::jmax ((juce::int64) 0, size - 1048576);

    while (pos > lowest)
    {
        pos = juce::jmax ((juce::int64) 0, pos - 22);

        for (juce::int64 i = 0; i < 22 + 4; ++i)
        {
            if (! at (pos + i, 22) || readLittleEndian32 (bytes + pos + i) != 0x06054b50)
                continue;

            auto offset = (juce::int64) readLittleEndian32 (bytes + pos + i + 16);

            if (at (offset, 4) && readLittleEndian32 (bytes + offset) != 0x02014b50
                && at (offset - 4, 4) && readLittleEndian32 (bytes + offset - 4) == 0x02014b50)
                offset -= 4;

            if (! at (offset, 46) || readLittleEndian32 (bytes + offset) != 0x02014b50)
                return false;

            crc = readLittleEndian32 (bytes + offset + 16);
            return true;
        }
    }

    return false;
}
} // namespace

juce::MemoryBlock KyPresetFile::makeDocument (const juce::XmlElement& state)
{
    // The framework's default text format: declaration with version "1.0" and encoding
    // "UTF-8", an empty line, then the element indented, every line ended by CR LF.
    juce::MemoryBlock text;
    {
        juce::MemoryOutputStream out (text, false);
        state.writeTo (out, juce::XmlElement::TextFormat());
    }
    return text;
}

juce::MemoryBlock KyPresetFile::makeArchive (const juce::XmlElement& state, const juce::String& entryName,
                                             juce::Time modificationTime)
{
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (makeDocument (state), true), 1, entryName, modificationTime);

    juce::MemoryBlock archive;
    {
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
    }
    return archive;
}

juce::Result KyPresetFile::writeArchive (const juce::File& archive, const juce::XmlElement& state,
                                         const juce::String& entryName)
{
    const auto folder = archive.getParentDirectory();

    if (archive.isDirectory())
        return juce::Result::fail ("A folder has the name " + archive.getFullPathName());

    if (! folder.isDirectory())
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " does not exist");

    const auto bytes = makeArchive (state, entryName, juce::Time::getCurrentTime());

    // Hidden and without the ".zip" extension, so the preset menu never lists it; created
    // new under a random name, so nothing planted beside the archive can redirect it.
    juce::File temporary;
    const auto written = KySafeFile::writeNewFile (folder, "." + archive.getFileName() + ".saving-", bytes, temporary);

    // The error names the archive being saved, not the hidden file written first.
    if (written.failed())
        return juce::Result::fail ("Could not write " + archive.getFullPathName() + ": "
                                   + written.getErrorMessage().fromLastOccurrenceOf (": ", false, false));

    // rename replaces the old archive in one step: at every moment the target is either
    // the old archive or the complete new one.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), archive.getFullPathName().toRawUTF8()) != 0)
    {
        const juce::String reason (std::strerror (errno));
        temporary.deleteFile();
        return juce::Result::fail ("Could not replace " + archive.getFullPathName() + ": " + reason);
    }

    return juce::Result::ok();
}

std::unique_ptr<juce::XmlElement> KyPresetFile::readState (const juce::File& archive, juce::String* whyNot)
{
    juce::MemoryBlock bytes;
    const auto read = KySafeFile::readRegularFile (archive, (size_t) maxArchiveBytes, bytes);

    if (read.failed())
    {
        if (whyNot != nullptr)
            *whyNot = read.getErrorMessage();
        return nullptr;
    }

    return readStateFromArchive (bytes, whyNot);
}

std::unique_ptr<juce::XmlElement> KyPresetFile::readStateFromArchive (const juce::MemoryBlock& archive,
                                                                      juce::String* whyNot)
{
    const auto refuse = [whyNot] (const juce::String& reason) -> std::unique_ptr<juce::XmlElement>
    {
        if (whyNot != nullptr)
            *whyNot = reason;
        return nullptr;
    };

    if (archive.getSize() > (size_t) maxArchiveBytes)
        return refuse ("The file is too big for a preset");

    juce::MemoryInputStream source (archive, false);
    juce::ZipFile zip (source);

    if (zip.getNumEntries() < 1)
        return refuse ("The file is not a ZIP archive holding a preset");

    static_assert (maxEntryBytes == KyStateFormat::maxTextBytes, "an entry is at most a state's text");

    if (const auto* entry = zip.getEntry (0); entry != nullptr && entry->uncompressedSize > (juce::int64) maxEntryBytes)
        return refuse ("The preset entry of the archive is too big: it is larger than any state");

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (0));

    if (in == nullptr)
        return refuse ("The preset entry of the archive cannot be read");

    // Read with a bound of our own: the sizes an archive states are not trusted.
    juce::MemoryBlock text;
    juce::HeapBlock<char> buffer (16384);

    while (! in->isExhausted())
    {
        const auto numRead = in->read (buffer, 16384);

        if (numRead <= 0)
            break;

        if (text.getSize() + (size_t) numRead > maxEntryBytes)
            return refuse ("The preset entry of the archive is too big: it is larger than any state");

        text.append (buffer, (size_t) numRead);
    }

    const auto numBytes = text.getSize();
    juce::uint32 recorded = 0;

    if (! firstEntryCrc (archive, recorded) || recorded != crc32Of (text.getData(), numBytes))
        return refuse ("The preset entry is damaged: its bytes do not match its CRC-32");

    if (numBytes == 0 || ! KyStateFormat::isValidUtf8 (static_cast<const char*> (text.getData()), numBytes))
        return refuse ("The preset entry is not UTF-8 text");

    // Zero bytes behind the text, so no decoder can step past its end.
    text.setSize (numBytes + 4, true);
    juce::String refusal;
    auto xml = KyStateFormat::parseStateText (juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) numBytes),
                                              &refusal);

    if (xml == nullptr)
        return refuse ("The preset entry is refused: " + refusal);

    if (! xml->getTagName().equalsIgnoreCase ("KYZANVELL"))
        return refuse ("The preset entry is not a state of this plugin");

    return xml;
}
