#include "PresetTestHelpers.h"
#include "../engine/EngineTestHelpers.h"
#include "TestHelpers.h"
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kypreset;

namespace
{
// A continuous value (velocity of track 3, block 1, step 1) that tells states apart.
const juce::String markerId ("t3_b1_v1");

void setMarker (KyzanvellAudioProcessor& p, float value)
{
    p.setValueToValueTree (p.paramIds_.indexOf (markerId), value);
}

// What an archive holds: its preset name and the marker value, or "unreadable".
juce::String contentOf (const juce::File& archive)
{
    auto xml = KyPresetFile::readState (archive);
    if (xml == nullptr)
        return "unreadable";
    return xml->getStringAttribute ("presetName") + "@" + xml->getStringAttribute (markerId);
}

// A preset written by another instance: its name and marker 0.75.
void writeOldPreset (const juce::File& archive, const juce::String& name)
{
    KyzanvellAudioProcessor other;
    other.presetName_ = name;
    setMarker (other, 0.75f);
    archive.getParentDirectory().createDirectory();
    ASSERT_TRUE (KyPresetFile::writeArchive (archive, other.getXmlStateForSaveingPreset(), name + ".kypreset").wasOk());
}

// The preset folder P and a folder O outside it, each with an old preset, and a file the
// user keeps beside O's archive.
struct Folders
{
    Folders()
    {
        writeOldPreset (P / "Old.zip", "Old");
        writeOldPreset (P / "Sub/Deep.zip", "Deep");
        writeOldPreset (O / "Victim.zip", "Victim");
        writeBytes (O / "Victim.kypreset", textBytes ("the user's own notes"));
    }

    ScopedFolder P, O;
};
} // namespace

TEST (PresetSave, WritesOnlyWhereItMayAndNeverReplacesWithoutAsking)
{
    enum Command { save = KyPresetCommands::saveCommandId, saveAs = KyPresetCommands::saveAsCommandId };

    // Paths are relative to P, or to O with a leading "O:".
    struct Case
    {
        const char* what;
        const char* current;
        Command command;
        const char* choice;    // what the file dialog answers; empty = cancelled
        bool answerOk;         // the answer to "Overwrite existing file?"
        int asks, chooses;     // how often the question and the chooser come
        const char* written;   // the archive that holds the new state afterwards; empty = none
        const char* currentAfter;
    };
    const Case cases[] = {
        { "Save without a current preset is Save as", "", save, "New", true, 0, 1, "New.zip", "New.zip" },
        { "Save in the preset folder asks, then replaces", "Old.zip", save, "", true, 1, 0, "Old.zip", "Old.zip" },
        { "Save answered Cancel keeps the archive", "Old.zip", save, "", false, 1, 0, "", "Old.zip" },
        { "Save in a sub-folder of the preset folder", "Sub/Deep.zip", save, "", true, 1, 0, "Sub/Deep.zip", "Sub/Deep.zip" },
        { "Save of a .kypreset path writes the archive beside it", "Old.kypreset", save, "", true, 1, 0, "Old.zip", "Old.kypreset" },
        { "Save of a path outside the folder is Save as", "O:Victim.zip", save, "", true, 0, 1, "", "O:Victim.zip" },
        { "Save of a path climbing out of the folder is Save as", "Sub/../../O:Victim.zip", save, "", true, 0, 1, "", "Sub/../../O:Victim.zip" },
        { "Save as cancelled writes nothing", "Old.zip", saveAs, "", true, 0, 1, "", "Old.zip" },
        { "Save as onto an archive asks; Cancel goes back to the chooser and keeps it", "", saveAs, "Old", false, 1, 2, "", "" },
        { "Save as onto an archive asks; OK replaces it", "", saveAs, "Old.kypreset", true, 1, 1, "Old.zip", "Old.zip" },
        { "Save as with another extension appends .kypreset", "", saveAs, "a.txt", true, 0, 1, "a.txt.zip", "a.txt.zip" },
        { "Save as beside the user's .kypreset file leaves it", "", saveAs, "O:Victim", true, 1, 1, "O:Victim.zip", "O:Victim.zip" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folders f;
        const auto resolve = [&] (juce::String path) -> juce::String
        {
            if (path.isEmpty())
                return {};
            if (path.contains ("O:"))
            {
                // "Sub/../../O:x" climbs from P to O's parent and into O.
                const auto prefix = path.upToFirstOccurrenceOf ("O:", false, false);
                const auto rest = path.fromFirstOccurrenceOf ("O:", false, false);
                if (prefix.isEmpty())
                    return (f.O / rest).getFullPathName();
                return f.P.folder.getFullPathName() + "/" + prefix + f.O.folder.getFileName() + "/" + rest;
            }
            return (f.P / path).getFullPathName();
        };

        const auto filesBefore = filesBelow (f.P.folder);
        juce::HashMap<juce::String, juce::MemoryBlock> bytesBefore;
        for (auto* folder : { &f.P, &f.O })
            for (const auto& name : filesBelow (folder->folder))
                bytesBefore.set ((folder->folder.getChildFile (name)).getFullPathName(), bytesOf (folder->folder.getChildFile (name)));

        PresetSession s (f.P.folder);
        setMarker (s.processor, 0.25f);
        s.processor.currentPresetPath_ = resolve (c.current);
        s.dialogs.saveChoice = c.choice[0] != 0 ? juce::File (resolve (c.choice)) : juce::File();
        s.dialogs.overwriteAnswer = c.answerOk;

        s.commands.savePreset (c.command);

        EXPECT_EQ (s.dialogs.overwriteQuestions, c.asks);
        // The question names the archive it would replace.
        for (const auto& target : s.dialogs.overwriteTargets)
            EXPECT_TRUE (juce::File (target).getFileExtension() == ".zip" && bytesBefore.contains (target)) << target;
        EXPECT_EQ (s.dialogs.saveChoosers, c.chooses);
        // Back from the question, the chooser opens on the name chosen before.
        if (c.chooses > 1)
        {
            EXPECT_EQ (s.dialogs.chooserStart.getFullPathName(), resolve (c.choice));
        }
        EXPECT_TRUE (s.dialogs.messages.isEmpty()) << s.dialogs.messages.joinIntoString ("|");
        EXPECT_EQ (s.processor.currentPresetPath_, resolve (c.currentAfter));

        const auto written = resolve (c.written);
        if (written.isNotEmpty())
        {
            const juce::File archive (written);
            EXPECT_EQ (contentOf (archive), archive.getFileNameWithoutExtension() + "@0.25");
            EXPECT_EQ (s.processor.presetName_.toString(), archive.getFileNameWithoutExtension());
        }

        // Every other file is as it was, and nothing else appeared (no entry file, no temporary).
        for (juce::HashMap<juce::String, juce::MemoryBlock>::Iterator it (bytesBefore); it.next();)
        {
            if (it.getKey() != written)
            {
                EXPECT_TRUE (bytesOf (juce::File (it.getKey())) == it.getValue()) << it.getKey();
            }
        }
        auto expectedFiles = filesBefore;
        if (written.isNotEmpty() && juce::File (written).isAChildOf (f.P.folder))
            expectedFiles.addIfNotAlreadyThere (juce::File (written).getRelativePathFrom (f.P.folder));
        expectedFiles.sort (false);
        EXPECT_EQ (filesBelow (f.P.folder), expectedFiles);
        EXPECT_EQ (filesBelow (f.O.folder), juce::StringArray ("Victim.kypreset", "Victim.zip"));
    }
}

TEST (PresetSave, AnArchiveThisEditorSavedOutsideTheFolderIsSavedInPlaceByItOnly)
{
    Folders f;
    PresetSession s (f.P.folder);
    s.saveAs (f.O / "Mine");
    ASSERT_EQ (s.processor.currentPresetPath_, (f.O / "Mine.zip").getFullPathName());
    EXPECT_EQ (s.processor.lastSaveFolder_, f.O.folder.getFullPathName());

    setMarker (s.processor, 0.5f);
    s.commands.savePreset (KyPresetCommands::saveCommandId);
    EXPECT_EQ (s.dialogs.saveChoosers, 1) << "only the first Save as chose a file";
    EXPECT_EQ (s.dialogs.overwriteQuestions, 1);
    EXPECT_EQ (contentOf (f.O / "Mine.zip"), "Mine@0.5");

    // A new editor on the same processor did not save it: its "Save" asks for a file.
    FakeDialogs dialogs;
    KyMainMenuHandler handler;
    KyPresetCommands reopened (s.processor, handler, dialogs);
    reopened.savePreset (KyPresetCommands::saveCommandId);
    EXPECT_EQ (dialogs.saveChoosers, 1);
    EXPECT_EQ (dialogs.chooserTitle, "save preset as...");
    EXPECT_EQ (dialogs.chooserPatterns, "*.kypreset");
    EXPECT_EQ (dialogs.chooserStart, f.O.folder) << "starts in the folder of the last Save as";
}

TEST (PresetSave, SavingTwiceLeavesOneArchiveOfTheNewestState)
{
    Folders f;
    PresetSession s (f.P.folder);
    s.processor.currentPresetPath_ = (f.P / "Old.zip").getFullPathName();
    for (const float marker : { 0.125f, 0.625f })
    {
        setMarker (s.processor, marker);
        s.commands.savePreset (KyPresetCommands::saveCommandId);
    }
    EXPECT_EQ (contentOf (f.P / "Old.zip"), "Old@0.625");
    EXPECT_EQ (filesBelow (f.P.folder), juce::StringArray ("Old.zip", "Sub/Deep.zip"));
}

TEST (PresetSave, AFailedWriteIsReportedAndKeepsTheOldArchive)
{
    Folders f;
    (f.P / "Dir.zip").createDirectory();

    struct Case
    {
        const char* what;
        const char* choice;
        juce::int64 fileSizeLimit; // 0: none
    };
    const Case cases[] = {
        { "the disk takes only part of the new archive", "Old", 4096 },
        { "a folder has the archive's name", "Dir", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto oldBytes = bytesOf (f.P / "Old.zip");
        PresetSession s (f.P.folder);
        s.processor.presetName_ = "Current";
        s.processor.currentPresetPath_ = (f.P / "Sub/Deep.zip").getFullPathName();
        setMarker (s.processor, 0.25f);
        s.dialogs.saveChoice = f.P / c.choice;

        rlimit previous {};
        getrlimit (RLIMIT_FSIZE, &previous);
        auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        if (c.fileSizeLimit > 0)
        {
            rlimit limited = previous;
            limited.rlim_cur = (rlim_t) c.fileSizeLimit;
            ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
        }

        s.commands.savePreset (KyPresetCommands::saveAsCommandId);

        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);

        EXPECT_EQ (s.dialogs.overwriteQuestions, 1) << "the archive exists";
        ASSERT_EQ (s.dialogs.messages.size(), 1);
        EXPECT_TRUE (s.dialogs.messages[0].startsWith ("The preset could not be saved.")) << s.dialogs.messages[0];
        // It names the archive the musician chose, not the hidden file written first.
        EXPECT_TRUE (s.dialogs.messages[0].contains ((f.P / (juce::String (c.choice) + ".zip")).getFullPathName()))
            << s.dialogs.messages[0];
        EXPECT_FALSE (s.dialogs.messages[0].contains (".saving-")) << s.dialogs.messages[0];
        EXPECT_TRUE (bytesOf (f.P / "Old.zip") == oldBytes);
        EXPECT_TRUE ((f.P / "Dir.zip").isDirectory());
        EXPECT_EQ (filesBelow (f.P.folder), juce::StringArray ("Old.zip", "Sub/Deep.zip")) << "no temporary file is left";
        EXPECT_EQ (s.processor.presetName_.toString(), "Current");
        EXPECT_EQ (s.processor.currentPresetPath_, (f.P / "Sub/Deep.zip").getFullPathName());
        EXPECT_TRUE (s.processor.lastSaveFolder_.isEmpty());
    }
}

// A link planted under the name of Save's temporary file used to receive the new archive
// (outside the preset folder), and the preset became a link to it.
TEST (PresetSave, ALinkPlantedBesideTheArchiveIsNeverWrittenThrough)
{
    Folders f;
    const auto outside = f.O / "stolen.zip";
    const auto planted = f.P / ".Old.zip.saving";
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), planted.getFullPathName().toRawUTF8()), 0);

    PresetSession s (f.P.folder);
    setMarker (s.processor, 0.25f);
    s.processor.currentPresetPath_ = (f.P / "Old.zip").getFullPathName();
    s.commands.savePreset (KyPresetCommands::saveCommandId);

    EXPECT_TRUE (s.dialogs.messages.isEmpty()) << s.dialogs.messages.joinIntoString ("\n");
    EXPECT_FALSE (outside.exists());
    struct stat info {};
    ASSERT_EQ (lstat ((f.P / "Old.zip").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISREG (info.st_mode)) << "the preset is a regular file, not a link";
    EXPECT_EQ (contentOf (f.P / "Old.zip"), "Old@0.25");
    EXPECT_TRUE (planted.isSymbolicLink()) << "the planted link is left alone";
}

// On a new machine the default preset folder does not exist: the chooser opened on a
// missing folder and the first save failed.
TEST (PresetSave, TheFirstSaveAsMakesThePresetFolder)
{
    ScopedFolder home;
    const auto presetFolder = home / "data/Audio/Presets/Tesmaro/KY-ZAN_vell";

    for (const bool chosenFolder : { false, true })
    {
        SCOPED_TRACE (chosenFolder ? "a folder the musician set" : "the default folder");
        const auto folder = chosenFolder ? home / "mine/presets" : presetFolder;
        PresetSession s (folder);
        s.saveAs (folder.getChildFile ("First"));

        EXPECT_EQ (s.dialogs.chooserStart, folder);
        EXPECT_TRUE (s.dialogs.chooserStartExisted);
        EXPECT_TRUE (s.dialogs.messages.isEmpty()) << s.dialogs.messages.joinIntoString ("\n");
        EXPECT_TRUE (contentOf (folder.getChildFile ("First.zip")).startsWith ("First@"));
    }
}

// With a current preset, ">" onto a file that did not load left the current preset as it
// was, so the next click tried the same file again: the arrows never got past it.
TEST (PresetArrows, PassOverAFileThatDoesNotLoadOnceRoundTheList)
{
    struct Case
    {
        const char* what;
        const char* files;     // in list order: a letter per file, upper case loads, lower case does not
        char current;          // the current preset's letter ('-' for one not listed)
        const char* clicks;    // '>' or '<'
        const char* reached;   // the current preset after each click
        const char* told;      // what the message after each click names ('.' for none, '!' for "none loads")
    };
    const Case cases[] = {
        { "next passes over one bad file", "AbC", 'A', ">>", "CA", "b." },
        { "previous passes over it too", "AbC", 'C', "<", "A", "b" },
        { "each click moves on from where the last arrived", "AbCd", 'A', ">>>", "CAC", "bdb" },
        { "nothing else loads: nothing changes", "Abc", 'A', ">", "A", "!" },
        { "no file loads: nothing changes", "ab", '-', "><", "--", "!!" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFolder presets;
        const auto archive = [&] (char letter) { return presets / (juce::String::charToString (letter) + ".zip"); };
        for (const char* p = c.files; *p != 0; ++p)
        {
            if (juce::CharacterFunctions::isUpperCase (*p))
                writeOldPreset (archive (*p), juce::String::charToString (*p));
            else
                writeBytes (archive (*p), textBytes ("not a preset"));
        }

        PresetSession s (presets.folder);
        s.processor.presetName_ = "-";
        s.processor.currentPresetPath_ = archive (c.current).getFullPathName();

        for (int i = 0; c.clicks[i] != 0; ++i)
        {
            SCOPED_TRACE ("click " + juce::String (i + 1));
            s.dialogs.messages.clear();
            s.commands.stepPreset (c.clicks[i] == '>');

            EXPECT_EQ (s.processor.currentPresetPath_, archive (c.reached[i]).getFullPathName());
            if (c.told[i] != '!')
            {
                EXPECT_EQ (s.processor.presetName_.toString(), juce::String::charToString (c.reached[i]));
            }

            const auto message = s.dialogs.messages.joinIntoString ("\n");
            if (c.told[i] == '.')
                EXPECT_TRUE (message.isEmpty()) << message;
            else if (c.told[i] == '!')
                EXPECT_TRUE (message.startsWith ("No ")) << message;
            else
                EXPECT_TRUE (message.contains ("\"" + juce::String::charToString (c.told[i]) + "\" could not be loaded")) << message;
        }
    }
}

TEST (PresetCommands, ArrowsFindTheArchiveJustSavedAndLoadTheirNeighbours)
{
    ScopedFolder presets;
    writeOldPreset (presets / "a.zip", "a");
    writeOldPreset (presets / "c.zip", "c");

    PresetSession s (presets.folder);
    s.commands.stepPreset (true);
    EXPECT_EQ (s.labelRefreshes, 0) << "no current preset: the arrows do nothing";

    s.saveAs (presets / "b");
    ASSERT_EQ (s.processor.currentPresetPath_, (presets / "b.zip").getFullPathName());

    const std::pair<bool, const char*> steps[] = { { true, "c" }, { true, "a" }, { false, "c" }, { false, "b" } };
    for (const auto& [next, expected] : steps)
    {
        s.commands.stepPreset (next);
        EXPECT_EQ (s.processor.presetName_.toString(), expected);
        EXPECT_EQ (s.processor.currentPresetPath_, (presets / (juce::String (expected) + ".zip")).getFullPathName());
    }
    EXPECT_EQ (s.labelRefreshes, 4);

    s.processor.isLoadingState_ = true;
    s.commands.stepPreset (true);
    EXPECT_EQ (s.processor.presetName_.toString(), "b") << "nothing while a host restores a state";
    s.processor.isLoadingState_ = false;

    s.processor.presetLocation_ = juce::String();
    s.commands.stepPreset (true);
    EXPECT_EQ (s.processor.presetName_.toString(), "b") << "no preset folder: nothing is scanned or loaded";
}

TEST (PresetCommands, PresetButtonShowsThePopupAndLoadsTheChoice)
{
    ScopedFolder presets;
    writeOldPreset (presets / "Kit/one.zip", "one");
    writeOldPreset (presets / "two.zip", "two");

    PresetSession s (presets.folder);
    juce::TextButton button;
    button.setState (juce::Button::buttonDown);
    s.dialogs.popupChoice = 2;
    s.commands.showPresetMenu (button, 882, 329);

    EXPECT_EQ (s.dialogs.popups, 1);
    EXPECT_EQ (s.dialogs.popupItems, 2) << "the submenu Kit and the root preset";
    EXPECT_EQ (s.dialogs.popupMinimumWidth, 176);
    EXPECT_EQ (s.dialogs.popupMaximumColumns, 8);
    EXPECT_EQ (s.dialogs.popupItemHeight, 22);
    EXPECT_EQ (s.handler.lastPresetMenuResult_, 2);
    EXPECT_EQ (s.processor.presetName_.toString(), "two");
    EXPECT_EQ (s.processor.currentPresetPath_, (presets / "two.zip").getFullPathName());
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);

    // Dismissed: nothing loads. Without a preset folder the popup does not open.
    s.dialogs.popupChoice = 0;
    s.commands.showPresetMenu (button, 882, 329);
    EXPECT_EQ (s.handler.lastPresetMenuResult_, 0);
    EXPECT_EQ (s.labelRefreshes, 1);

    s.processor.presetLocation_ = juce::String();
    button.setState (juce::Button::buttonDown);
    s.commands.showPresetMenu (button, 882, 329);
    EXPECT_EQ (s.dialogs.popups, 2);
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
}

TEST (PresetCommands, AnAnswerArrivingAfterTheEditorClosedDoesNothing)
{
    // Dialogs that keep their callbacks until the test answers them.
    struct LateDialogs : public FakeDialogs
    {
        void askOverwrite (const juce::File&, std::function<void (bool)> onAnswer) override { pendingAnswer = onAnswer; }
        void chooseSaveFile (const juce::String&, const juce::File&, const juce::String&,
                             std::function<void (const juce::File&)> onChosen) override { pendingChoice = onChosen; }
        std::function<void (bool)> pendingAnswer;
        std::function<void (const juce::File&)> pendingChoice;
    };

    Folders f;
    const auto oldBytes = bytesOf (f.P / "Old.zip");
    KyzanvellAudioProcessor processor;
    processor.presetLocation_ = f.P.folder.getFullPathName();
    processor.currentPresetPath_ = (f.P / "Old.zip").getFullPathName();
    LateDialogs dialogs;
    {
        KyMainMenuHandler handler;
        KyPresetCommands commands (processor, handler, dialogs);
        commands.savePreset (KyPresetCommands::saveCommandId);
        commands.savePreset (KyPresetCommands::saveAsCommandId);
    }
    ASSERT_TRUE (dialogs.pendingAnswer && dialogs.pendingChoice);
    dialogs.pendingAnswer (true);
    dialogs.pendingChoice (f.P / "New");
    EXPECT_TRUE (bytesOf (f.P / "Old.zip") == oldBytes);
    EXPECT_FALSE ((f.P / "New.zip").exists());
}

namespace
{
// Plays the processor through its host-facing audio call for a few bars and returns every
// MIDI event as (sample, bytes).
std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> playedEvents (KyzanvellAudioProcessor& p)
{
    kytest::FakePlayHead playHead;
    playHead.playing = true;
    playHead.bpm = 120.0;
    p.setPlayHead (&playHead);
    p.prepareToPlay (44100.0, 512);

    std::vector<std::pair<juce::int64, std::vector<juce::uint8>>> events;
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 700; ++block)
    {
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (const auto meta : midi)
            events.push_back ({ (juce::int64) block * 512 + meta.samplePosition,
                                std::vector<juce::uint8> (meta.data, meta.data + meta.numBytes) });
        playHead.ppq += 512 * playHead.bpm / 60.0 / 44100.0;
    }
    p.setPlayHead (nullptr);
    return events;
}
} // namespace

TEST (PresetCommands, APresetLoadedIntoAFreshInstancePlaysTheSameNotes)
{
    ScopedFolder presets;
    PresetSession a (presets.folder);

    // A pattern as a host or the editor's controls set it.
    a.set ("t1_b1_siz", 1.0f);
    for (const int step : { 1, 3, 6, 8 })
        a.set ("t1_b1_stp" + juce::String (step), 1.0f);
    a.set ("t1_b1_v3", 0.3f);
    a.set ("t1_b2_siz", 3.0f / 7.0f);
    a.set ("t1_b2_stp2", 1.0f);
    a.set ("bc1_siz", 1.0f / 31.0f);
    a.set ("bc1_stp2", 1.0f / 3.0f);
    a.set ("trk2_mc", 1.0f / 7.0f);
    a.set ("trk2_ch", 4.0f / 15.0f);
    a.set ("trk2_nt", 50.0f / 127.0f);
    a.set ("t2_b1_stp2", 1.0f);
    a.set ("t2_b1_s2", 0.4f);
    a.set ("trk3_ss", 2.0f / 7.0f);
    a.set ("t3_b1_stp1", 1.0f);
    a.set ("t3_b1_stp5", 1.0f);
    a.set ("swg_amt", 0.35f);

    a.saveAs (presets / "Played");
    PresetSession b (presets.folder);
    ASSERT_TRUE (b.commands.loadPreset (b.idOf (presets / "Played.zip")));
    ASSERT_TRUE (kytest::settle (b.processor)) << "the engine's realignment";

    const auto played = playedEvents (a.processor);
    int noteOns = 0;
    for (const auto& e : played)
        noteOns += (e.second[0] & 0xf0) == 0x90 ? 1 : 0;
    EXPECT_GT (noteOns, 20);
    EXPECT_EQ (playedEvents (b.processor), played);
}

// A preset whose file name held bytes that are no Unicode text (a surrogate's three bytes
// as some tools write them) loaded from the popup; the path and name then went into the
// state as a reference the reader refuses: the host's project saved after the load was
// refused whole on reopen, and "Save" over the preset wrote an archive that never loaded.
TEST (PresetCommands, OddFileNamesLoadedFromThePopupStillSaveStatesThatLoad)
{
    struct Case
    {
        const char* what;
        std::string name;    // the file's name without ".zip", as raw bytes
        const char* stored;  // the name as the state holds it (UTF-8); null: not listed
    };
    const Case cases[] = {
        { "surrogate bytes", "Beat \xed\xa0\x80 1", "Beat \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd 1" },
        { "a high surrogate then a low one", "\xed\xa0\xbd\xed\xb8\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "a newline", "Two\nLines", "Two\nLines" },
        { "markup", "<Kit> & \"Co\"", "<Kit> & \"Co\"" },
        // Names the framework's text cannot hold as their bytes name no file it can open.
        { "Latin-1 bytes", "Caf\xe9 Groove", nullptr },
        { "a cut sequence at the end", "End\xe2\x82", nullptr },
        { "an overlong sequence", "Over\xe0\x80\xaflong", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFolder presets;
        const auto plain = presets / "plain.zip";
        writeOldPreset (plain, "plain");
        const std::string oddPath = presets.folder.getFullPathName().toStdString() + "/" + c.name + ".zip";
        ASSERT_EQ (::rename (plain.getFullPathName().toRawUTF8(), oddPath.c_str()), 0);

        PresetSession s (presets.folder);
        juce::TextButton button;
        s.dialogs.popupChoice = 1;
        s.commands.showPresetMenu (button, 882, 329);

        if (c.stored == nullptr)
        {
            EXPECT_EQ (s.handler.presetPaths_.size(), 0);
            EXPECT_EQ (s.labelRefreshes, 0);
            continue;
        }

        ASSERT_EQ (s.handler.presetPaths_.size(), 1);
        ASSERT_EQ (s.labelRefreshes, 1) << "the preset loaded";
        EXPECT_EQ (s.processor.getNormalisedValue (s.processor.paramIds_.indexOf (markerId)), 0.75f);

        const auto storedPath = presets.folder.getFullPathName() + "/" + juce::String::fromUTF8 (c.stored) + ".zip";

        // The host saves its project and opens it again.
        juce::MemoryBlock project;
        s.processor.getStateInformation (project);
        KyzanvellAudioProcessor reopened;
        reopened.presetLocation_ = presets.folder.getFullPathName();
        reopened.presetName_ = "not loaded";
        reopened.setStateInformation (project.getData(), (int) project.getSize());
        EXPECT_EQ (reopened.presetName_.toString(), "plain") << "the project is refused";
        EXPECT_EQ (reopened.currentPresetPath_, storedPath);

        // "Save" over the preset it came from writes an archive that loads again.
        s.commands.savePreset (KyPresetCommands::saveCommandId);
        auto saved = KyPresetFile::readState (juce::File (juce::String::fromUTF8 (oddPath.c_str())));
        ASSERT_NE (saved, nullptr) << "the saved preset is refused";
        EXPECT_EQ (saved->getStringAttribute ("presetName"), juce::String::fromUTF8 (c.stored));
        EXPECT_EQ (saved->getStringAttribute ("lastPresetFolder"), storedPath);
    }
}

// ">" over a thousand presets that do not load tried every one of them inside one click
// (82 s). A pass now stops when the click's time is spent, says where, and the next click
// goes on from there; the time is set to nothing here so every click tries one preset.
TEST (PresetArrows, APassThatTakesTooLongStopsSaysWhereAndTheNextClickGoesOn)
{
    ScopedFolder presets;
    writeOldPreset (presets / "A.zip", "A");
    for (const auto* bad : { "b", "c", "d" })
        writeBytes (presets / (juce::String (bad) + ".zip"), textBytes ("not a preset"));
    writeOldPreset (presets / "E.zip", "E");

    PresetSession s (presets.folder);
    s.commands.passBudgetMs = 0.0;
    s.processor.currentPresetPath_ = (presets / "A.zip").getFullPathName();

    struct Click { bool next; const char* reached; const char* told; };
    const Click clicks[] = {
        { true, "A", "up to \"b\"" },
        { true, "A", "up to \"c\"" },
        { true, "A", "up to \"d\"" },
        { true, "E", nullptr },
        { false, "E", "up to \"d\"" },
        { true, "A", nullptr },   // another direction starts afresh from the current preset
    };
    for (size_t i = 0; i < std::size (clicks); ++i)
    {
        SCOPED_TRACE ("click " + juce::String ((int) i + 1));
        s.dialogs.messages.clear();
        s.commands.stepPreset (clicks[i].next);
        EXPECT_EQ (s.processor.currentPresetPath_, (presets / (juce::String (clicks[i].reached) + ".zip")).getFullPathName());
        const auto message = s.dialogs.messages.joinIntoString ("\n");
        if (clicks[i].told == nullptr)
            EXPECT_TRUE (message.isEmpty()) << message;
        else
            EXPECT_TRUE (message.contains (clicks[i].told) && message.contains ("the next click goes on")) << message;
    }
}
