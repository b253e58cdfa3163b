#include "KyPresetFile.h"
#include "KyStateFormat.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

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

    // Hidden and without the ".zip" extension, so the preset menu never lists it.
    const auto temporary = folder.getNonexistentChildFile ("." + archive.getFileName() + ".saving", {}, false);

    bool written = false;
    juce::String problem;
    {
        juce::FileOutputStream out (temporary, 16384);

        if (out.openedOk())
        {
            written = out.write (bytes.getData(), bytes.getSize());
            out.flush();
            written = written && out.getStatus().wasOk();
        }

        if (out.getStatus().failed())
            problem = out.getStatus().getErrorMessage();
    }

    written = written && temporary.getSize() == (juce::int64) bytes.getSize();

    if (! written)
    {
        temporary.deleteFile();
        return juce::Result::fail ("Could not write " + temporary.getFullPathName()
                                   + (problem.isNotEmpty() ? ": " + problem : juce::String()));
    }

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

std::unique_ptr<juce::XmlElement> KyPresetFile::readState (const juce::File& archive)
{
    if (! archive.existsAsFile() || archive.getSize() > maxArchiveBytes)
        return nullptr;

    juce::ZipFile zip (archive);

    if (zip.getNumEntries() < 1)
        return nullptr;

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (0));

    if (in == nullptr)
        return nullptr;

    // Read with a bound of our own: the sizes an archive states are not trusted.
    juce::MemoryBlock text;
    juce::HeapBlock<char> buffer (16384);

    while (! in->isExhausted())
    {
        const auto numRead = in->read (buffer, 16384);

        if (numRead <= 0)
            break;

        if (text.getSize() + (size_t) numRead > maxEntryBytes)
            return nullptr;

        text.append (buffer, (size_t) numRead);
    }

    const auto numBytes = text.getSize();

    if (numBytes == 0 || ! KyStateFormat::isValidUtf8 (static_cast<const char*> (text.getData()), numBytes))
        return nullptr;

    // Zero bytes behind the text, so no decoder can step past its end.
    text.setSize (numBytes + 4, true);
    auto xml = KyStateFormat::parseStateText (juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) numBytes));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("KYZANVELL"))
        return nullptr;

    return xml;
}
