/*
 * Tests that preset archives are written and read correctly from end to end. A rich processor
 * state is saved through one PresetSession and loaded into a second. The saved zip is then taken
 * apart byte by byte against the ZIP layout. Broken or foreign files are fed to the load command,
 * and each must be refused with a message and leave the processor unchanged. The helpers in the
 * anonymous namespace read little-endian fields, compute CRC-32 and deflate or inflate raw
 * streams, so the archive is checked without relying on the code under test.
 */
#include "PresetTestHelpers.h"
#include "../processor/ModelTestHelpers.h"
#include <algorithm>
#include <filesystem>
#include <string_view>

using namespace kypreset;

namespace
{
// Bitwise CRC-32 with the reflected ZIP polynomial: start from all ones, fold each byte in low bit
// first, and invert at the end. The mask 0u - (crc & 1u) is all ones only when the low bit is set,
// so the polynomial is XORed in without a branch.
juce::uint32 crc32Of (const void* data, size_t size)
{
    juce::uint32 crc = 0xffffffffu;
    const auto* p = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Reads a little-endian 16-bit field at a byte offset; callers keep the field inside the block.
juce::uint16 u16 (const juce::MemoryBlock& b, size_t at)
{
    return juce::ByteOrder::littleEndianShort (static_cast<const char*> (b.getData()) + at);
}

// Reads a little-endian 32-bit field at a byte offset; callers keep all four bytes inside the
// block.
juce::uint32 u32 (const juce::MemoryBlock& b, size_t at)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (b.getData()) + at);
}

// Raw deflate with no zlib or gzip wrapper, the form a ZIP entry holds. The inner scope destroys
// the compressor before out is returned, so its last block is flushed into out.
juce::MemoryBlock deflateRaw (const juce::MemoryBlock& data, int level)
{
    juce::MemoryBlock out;
    {
        juce::MemoryOutputStream stream (out, false);
        juce::GZIPCompressorOutputStream deflater (stream, level, juce::GZIPCompressorOutputStream::windowBitsRaw);
        deflater.write (data.getData(), data.getSize());
    }
    return out;
}

// Reverse of deflateRaw: inflates a whole raw deflate stream from memory into a new block, and
// neither stream owns its source.
juce::MemoryBlock inflateRaw (const void* data, size_t size)
{
    juce::MemoryInputStream compressed (data, size, false);
    juce::GZIPDecompressorInputStream inflater (&compressed, false, juce::GZIPDecompressorInputStream::deflateFormat);
    juce::MemoryBlock out;
    inflater.readIntoMemoryBlock (out);
    return out;
}

// A state with every kind of value away from its default, names that need escaping and
// snapshots that differ from the live values.
void makeRichState (KyzanvellAudioProcessor& p)
{
    // A fixed seed gives the same values on every run, so a failure can be reproduced.
    juce::Random rng (77);
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        // Indices this condition picks keep their defaults. By the first term, i = 139 to 141 are
        // skipped and i = 142 is set again, since 142 % 142 is 0. Every other index gets the value
        // legalValue returns for it from a draw in 0 to 999.
        const bool selectorOrSolo = (i % 142 >= 139 && i < 1136) || i == KyZAN_ParamProfile::globalTrackSnapshotIndex
                                    || (i >= 1140 && i < 1428 && (i - 1140) % 36 == 35);
        if (! selectorOrSolo)
            p.setValueToValueTree (i, kymodel::legalValue (p, i, rng.nextInt (1000)));
    }
    for (int t = 0; t < 8; ++t)
    {
        // The track selector for t gets ((3t) mod 8) / 7, so t = 3 gives 1/7. The bc selector uses
        // 5t + 1, so t = 3 gives 16 mod 8 = 0.
        p.setValueToValueTree (p.trkSnapshotParamIndex_[t], (float) ((t * 3) % 8) / 7.0f);
        p.setValueToValueTree (p.bcSnapshotParamIndex_[t], (float) ((t * 5 + 1) % 8) / 7.0f);
        // Each name carries XML specials, quotes, a non-ASCII letter and a CR LF pair, and all of
        // them must come back unchanged after escaping and the document's line endings.
        p.instrumentNames_[t] = juce::String (juce::CharPointer_UTF8 ("Kit <")) + juce::String (t)
                                + juce::String (juce::CharPointer_UTF8 ("> & \"sn\xc3\xa4re\"\r\nline"));
    }
    // Writes straight into one snapshot tree without going through a parameter, so only a save
    // that carries the snapshot trees brings this value across.
    p.snapshotTrkTree_.getChild (4).getChildWithName ("snap3").setProperty ("t5_b2_v4", (double) 0.123f, nullptr);
    p.snapshotBcTree_.getChild (6).getChildWithName ("snap8").setProperty ("bc7_stp9", (double) (2.0f / 3.0f), nullptr);
    // The loaded session is expected to show Groove, the file's name, rather than this name.
    p.presetName_ = "Rich";
}
} // namespace

TEST (PresetRoundTrip, SaveAsThenLoadRestoresEveryValueNameAndLabel)
{
    ScopedFolder presets;
    PresetSession a (presets.folder);
    makeRichState (a.processor);

    (presets / "Kits").createDirectory();
    // Saving to Kits/Groove writes Kits/Groove.zip; the folder is made first, and any dialog
    // message means the save failed or warned.
    a.saveAs (presets / "Kits/Groove");
    ASSERT_TRUE (a.dialogs.messages.isEmpty()) << a.dialogs.messages.joinIntoString ("|");
    const auto archive = presets / "Kits/Groove.zip";
    ASSERT_TRUE (archive.existsAsFile());

    // A fresh session scanning the same folder finds this one preset, so its menu id is 1.
    PresetSession b (presets.folder);
    const int id = b.idOf (archive);
    ASSERT_EQ (id, 1);
    ASSERT_TRUE (b.commands.loadPreset (id));

    // ASSERT stops at the first parameter that differs and names its id, instead of reporting
    // every later one.
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        ASSERT_EQ (b.processor.getNormalisedValue (i), a.processor.getNormalisedValue (i)) << b.processor.paramIds_[i];
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ (b.processor.instrumentNames_[t], a.processor.instrumentNames_[t]);
    EXPECT_EQ (b.processor.presetName_.toString(), "Groove");
    EXPECT_EQ (b.processor.currentPresetPath_, archive.getFullPathName());
    EXPECT_EQ (b.labelRefreshes, 1) << "the editor refreshes the instrument labels after a load";
    EXPECT_TRUE (kymodel::sameSnapshotValues (b.processor.snapshotTrkTree_, a.processor.snapshotTrkTree_));
    EXPECT_TRUE (kymodel::sameSnapshotValues (b.processor.snapshotBcTree_, a.processor.snapshotBcTree_));
    EXPECT_TRUE (kymodel::sameSnapshotValues (b.processor.snapshotGtrkTree_, a.processor.snapshotGtrkTree_));
    EXPECT_EQ (stateText (b.processor), stateText (a.processor)) << "the whole state, text for text";
}

TEST (PresetArchive, HoldsOneDeflatedEntryWithTheIndentedDocument)
{
    ScopedFolder presets;
    PresetSession s (presets.folder);
    makeRichState (s.processor);
    // Given no extension, the archive becomes Groove 1.zip, and its single entry takes the same
    // base name with .kypreset.
    s.saveAs (presets / "Groove 1");

    const auto zip = bytesOf (presets / "Groove 1.zip");
    const juce::String entryName ("Groove 1.kypreset");
    // The name is 17 bytes; the offsets below count bytes, not characters.
    const auto nameLength = (size_t) entryName.getNumBytesAsUTF8();

    // Local header.
    ASSERT_GT (zip.getSize(), 30u + nameLength);
    // Local header signature. The compression method is at 8 (8 means deflate), the name length at
    // 26, the extra length at 28, and the name starts at 30.
    EXPECT_EQ (u32 (zip, 0), 0x04034b50u);
    EXPECT_EQ (u16 (zip, 8), 8) << "deflate";
    EXPECT_EQ (u16 (zip, 26), nameLength);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (zip.getData()) + 30, (int) nameLength), entryName);
    // The CRC and both sizes must be real values in the local header, because they are checked
    // against the inflated text below.
    const auto crc = u32 (zip, 14);
    const auto compressedSize = (size_t) u32 (zip, 18);
    const auto uncompressedSize = (size_t) u32 (zip, 22);
    const auto dataStart = 30 + nameLength + u16 (zip, 28);

    // Then exactly one directory entry and the end record: nothing else in the file.
    ASSERT_EQ (zip.getSize(), dataStart + compressedSize + 46 + nameLength + 22);
    const auto directory = dataStart + compressedSize;
    EXPECT_EQ (u32 (zip, directory), 0x02014b50u);
    EXPECT_EQ (u16 (zip, directory + 10), 8);
    // Offset 42 of the directory entry points back to the local header at the start of the file.
    EXPECT_EQ (u32 (zip, directory + 42), 0u) << "the entry's header offset";
    const auto end = zip.getSize() - 22;
    EXPECT_EQ (u32 (zip, end), 0x06054b50u);
    EXPECT_EQ (u16 (zip, end + 8), 1) << "entries on this disk";
    EXPECT_EQ (u16 (zip, end + 10), 1) << "entries in all";
    // The end record's directory offset must be where the entry data stops.
    EXPECT_EQ (u32 (zip, end + 16), directory);

    const auto* data = static_cast<const char*> (zip.getData()) + dataStart;
    const auto text = inflateRaw (data, compressedSize);
    EXPECT_EQ (text.getSize(), uncompressedSize);
    EXPECT_EQ (crc32Of (text.getData(), text.getSize()), crc);
    // Deflating the inflated text again at level 1 must give back the stored bytes exactly, which
    // pins down both the level and the raw format.
    EXPECT_TRUE (deflateRaw (text, 1) == juce::MemoryBlock (data, compressedSize)) << "deflated at level 1";

    const auto document = juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) text.getSize());
    EXPECT_TRUE (document.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KYZANVELL "));
    EXPECT_TRUE (document.endsWith ("</KYZANVELL>\r\n"));
    EXPECT_TRUE (document.contains ("\r\n  <snapshot_trk>")) << "children indented on lines of their own";
    int lines = 0;
    const auto* bytes = static_cast<const char*> (text.getData());
    // Every LF must follow a CR; the i > 0 check keeps a leading LF from reading before the
    // buffer.
    for (size_t i = 0; i < text.getSize(); ++i)
        if (bytes[i] == '\n')
        {
            ++lines;
            ASSERT_TRUE (i > 0 && bytes[i - 1] == '\r') << "a line ended without CR at " << i;
        }
    EXPECT_GT (lines, 100);
    // The folder holds only the archive: no .kypreset beside it and no temporary left from the
    // write.
    EXPECT_EQ (filesBelow (presets.folder), juce::StringArray ("Groove 1.zip")) << "no stray .kypreset, no temporary";

    // The limits stay far above a real state.
    EXPECT_LT (text.getSize() * 10, KyPresetFile::maxEntryBytes);
    EXPECT_LT ((juce::int64) zip.getSize() * 100, KyPresetFile::maxArchiveBytes);
}

TEST (PresetLoad, FilesThatAreNoPresetOfOursChangeNothing)
{
    ScopedFolder presets;
    PresetSession s (presets.folder);
    // Marks the state so that any partial load would show up in stateText or in the current path.
    s.processor.presetName_ = "Before";
    s.processor.setValueToValueTree (300, 0.25f);
    s.processor.currentPresetPath_ = (presets / "Current.zip").getFullPathName();
    const auto before = stateText (s.processor);

    // The document and a full archive of this same state. The document is later stored
    // uncompressed and damaged; the archive is cut in half, written whole for the vanished case,
    // and loaded at the end.
    const auto validState = KyPresetFile::makeDocument (s.processor.getXmlStateForSaveingPreset());
    const auto valid = KyPresetFile::makeArchive (s.processor.getXmlStateForSaveingPreset(), "ok.kypreset",
                                                  juce::Time (2024, 0, 1, 12, 0)); // zip dates start in 1980

    // A well-formed state whose one attribute alone is longer than the limit.
    juce::MemoryBlock huge (textBytes ("<KYZANVELL presetName=\""));
    // The attribute alone is maxEntryBytes bytes of x, so the entry exceeds the limit by the tag's
    // own bytes, while level 9 keeps the archive small.
    huge.append (juce::String::repeatedString ("x", (int) KyPresetFile::maxEntryBytes).toRawUTF8(), KyPresetFile::maxEntryBytes);
    huge.append ("\"/>", 3);

    // A state padded with blanks to 16 MiB, beyond the state limit, that deflates to a few
    // kilobytes; once with its true size in the directory, once with a size understated.
    juce::MemoryBlock blanks (textBytes ("<KYZANVELL/>"));
    // setSize zero-fills the new space, then every byte after the 12-byte tag is set to a blank.
    blanks.setSize (16 * 1024 * 1024, true);
    std::memset (static_cast<char*> (blanks.getData()) + 12, ' ', blanks.getSize() - 12);
    const auto blankArchive = zipOf ({ { "a.kypreset", blanks, 9 } });
    auto understated = blankArchive;
    {
        auto* bytes = static_cast<unsigned char*> (understated.getData());
        const std::string_view central ("PK\x01\x02");
        // Finds the first central directory signature; that entry's uncompressed size sits 24
        // bytes after it.
        auto* at = std::search (bytes, bytes + understated.getSize(), central.begin(), central.end());
        ASSERT_NE (at, bytes + understated.getSize());
        const juce::uint32 stated = 5 * 1024 * 1024;
        std::memcpy (at + 24, &stated, 4); // the uncompressed size, little-endian
    }

    // The valid state stored without compression, one byte of its text changed afterwards.
    auto damaged = zipOf ({ { "a.kypreset", validState, 0 } });
    {
        // The entry is stored, so the text appears literally in the archive. Changing the third
        // letter of Before keeps every size and breaks only the CRC.
        auto* bytes = static_cast<char*> (damaged.getData());
        const std::string_view word ("Before");
        auto* at = std::search (bytes, bytes + damaged.getSize(), word.begin(), word.end());
        ASSERT_NE (at, bytes + damaged.getSize());
        at[2] = 'x';
    }

    // One bad input: make writes it at the given path, vanishesBeforeTheLoad deletes it after
    // listing, and reason is text the refusal message must contain.
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        bool vanishesBeforeTheLoad = false;
        const char* reason = "";  // a part of the message that says why
    };
    const Case cases[] = {
        { "an empty file", [] (const juce::File& f) { writeBytes (f, {}); } },
        { "text, not an archive", [] (const juce::File& f) { writeBytes (f, textBytes ("<KYZANVELL presetName=\"x\"/>")); } },
        { "an archive without entries", [] (const juce::File& f) { writeBytes (f, zipOf ({})); } },
        { "an entry that is not XML", [] (const juce::File& f) { writeBytes (f, zipOf ({ { "a.kypreset", textBytes ("hello") } })); } },
        { "XML of another program", [] (const juce::File& f) { writeBytes (f, zipOf ({ { "a.kypreset", textBytes ("<?xml version=\"1.0\"?>\r\n<OTHER presetName=\"x\"/>") } })); } },
        { "our tag inside a document type declaration",
          [] (const juce::File& f) { writeBytes (f, zipOf ({ { "a.kypreset", textBytes ("<!DOCTYPE a [<!ENTITY e \"x\">]><KYZANVELL presetName=\"&e;\"/>") } })); } },
        { "an entry that is not UTF-8",
          [] (const juce::File& f) { writeBytes (f, zipOf ({ { "a.kypreset", juce::MemoryBlock ("<KYZANVELL presetName=\"\xff\xfe\"/>", 28) } })); } },
        { "an entry far bigger than any state",
          [&] (const juce::File& f) { writeBytes (f, zipOf ({ { "a.kypreset", huge, 9 } })); } },
        { "an entry of blanks beyond the state limit, refused from its directory",
          [&] (const juce::File& f) { writeBytes (f, blankArchive); }, false, "too big" },
        { "an entry beyond the state limit whose directory understates it",
          [&] (const juce::File& f) { writeBytes (f, understated); }, false, "too big" },
        { "a valid state as the second entry only",
          [&] (const juce::File& f) { writeBytes (f, zipOf ({ { "a.txt", textBytes ("readme") }, { "b.kypreset", validState } })); } },
        { "a cut-off archive",
          [&] (const juce::File& f) { writeBytes (f, juce::MemoryBlock (valid.getData(), valid.getSize() / 2)); } },
        { "a file far bigger than any archive",
          [] (const juce::File& f)
          {
              writeBytes (f, textBytes ("PK"));
              // resize_file extends the two-byte file to one byte past maxArchiveBytes without the
              // test writing those bytes itself.
              std::filesystem::resize_file (f.getFullPathName().toStdString(), (std::uintmax_t) KyPresetFile::maxArchiveBytes + 1);
          } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
        { "an entry whose bytes no longer match its CRC-32", [&] (const juce::File& f) { writeBytes (f, damaged); }, false, "CRC-32" },
        { "a vanished file", [&] (const juce::File& f) { writeBytes (f, valid); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = presets / "Bad.zip";
        // deleteRecursively is needed because the folder case leaves a directory at this path.
        file.deleteRecursively();
        c.make (file);

        // Listed like any preset, so the menu id leads to it.
        s.handler.getMyPresetPopupMenu (presets.folder.getFullPathName());
        // The scan may not list some inputs, such as the folder, so the list is replaced by this
        // single path to make id 1 reach it.
        s.handler.presetPaths_.clearQuick();
        s.handler.presetPaths_.add (file.getFullPathName());
        // Deleted after listing, so the load meets a path that was listed but is gone.
        if (c.vanishesBeforeTheLoad)
            file.deleteFile();

        s.dialogs.messages.clear();
        EXPECT_FALSE (s.commands.loadPreset (1));
        ASSERT_EQ (s.dialogs.messages.size(), 1) << "the musician chose the file: told why it did not load";
        // The message names the preset by its file name without the extension.
        EXPECT_TRUE (s.dialogs.messages[0].startsWith ("The preset \"Bad\" could not be loaded: ")) << s.dialogs.messages[0];
        EXPECT_TRUE (s.dialogs.messages[0].contains (c.reason)) << s.dialogs.messages[0];
        // After each refusal, the state text, current path and labels are as before, and the
        // loading flag is clear.
        EXPECT_EQ (stateText (s.processor), before);
        EXPECT_EQ (s.processor.currentPresetPath_, (presets / "Current.zip").getFullPathName());
        EXPECT_EQ (s.labelRefreshes, 0);
        EXPECT_FALSE (s.processor.isLoadingState_);
    }

    // The same state as a proper archive loads; ids outside the list and a load while a
    // host restores a state do nothing.
    const auto good = presets / "Good.zip";
    writeBytes (good, valid);
    (presets / "Bad.zip").deleteRecursively();
    // With Bad.zip removed, Good.zip is the only preset and gets id 1.
    const int id = s.idOf (good);
    ASSERT_EQ (id, 1);
    // -1 and 0 lie below the first id, and 2 lies past the one listed preset.
    for (const int outside : { -1, 0, 2 })
        EXPECT_FALSE (s.commands.loadPreset (outside)) << outside;
    // While a host restores a state the load is refused; once the flag is cleared, the same id
    // loads.
    s.processor.isLoadingState_ = true;
    EXPECT_FALSE (s.commands.loadPreset (id));
    s.processor.isLoadingState_ = false;
    EXPECT_TRUE (s.commands.loadPreset (id));
    EXPECT_EQ (s.processor.currentPresetPath_, good.getFullPathName());
}
