#include <gtest/gtest.h>
#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace
{
juce::File settingsFile()
{
    return PluginSettingState::getSettingsFolder().getChildFile ("KY-ZAN_vell.ini");
}

// A properties file in the framework's XML format with the given keys.
juce::String propertiesXml (const std::vector<std::pair<juce::String, juce::String>>& values)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [key, value] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", value);
    }
    return root.toString();
}

std::vector<std::pair<juce::String, juce::String>> completeSettings()
{
    std::vector<std::pair<juce::String, juce::String>> v {
        { "presetLocation", "/tmp/my presets" }, { "openglonoff", "1" },
        { "window_width", "1000" }, { "window_height", "373" },
    };
    for (int m = 1; m <= 8; ++m)
        for (int t = 1; t <= 8; ++t)
            v.emplace_back ("set" + juce::String (m) + "_trk" + juce::String (t), juce::String (50 + m + t));
    return v;
}

auto without (std::vector<std::pair<juce::String, juce::String>> v, const juce::String& key)
{
    v.erase (std::remove_if (v.begin(), v.end(), [&] (auto& kv) { return kv.first == key; }), v.end());
    return v;
}

auto with (std::vector<std::pair<juce::String, juce::String>> v, const juce::String& key, const juce::String& value)
{
    for (auto& kv : v)
        if (kv.first == key)
            kv.second = value;
    return v;
}
} // namespace

TEST (SettingsFile, LivesInTheXdgFolders)
{
    const auto home = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    EXPECT_EQ (settingsFile(), home.getChildFile ("Tesmaro/KY-ZAN_vell.ini"));
    const auto data = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}));
    EXPECT_EQ (PluginSettingState::getDefaultPresetFolder(), data.getChildFile ("Audio/Presets/Tesmaro/KY-ZAN_vell"));
}

TEST (SettingsFile, ReadsWhatItCanAndKeepsDefaultsForTheRest)
{
    const auto defaultFolder = PluginSettingState::getDefaultPresetFolder().getFullPathName();
    const int plainSet[8] = { 36, 37, 38, 39, 40, 41, 42, 43 };

    struct Case
    {
        const char* name;
        std::optional<juce::String> fileText; // none: no file at all
        juce::String presetLocation;
        bool openGL;
        int width, height;
        int set3Track5; // a sample note-set entry
        int set1Track1;
    };

    const auto complete = completeSettings();
    const Case cases[] = {
        { "no file", std::nullopt, defaultFolder, false, 882, 329, 40, 36 },
        { "complete", propertiesXml (complete), "/tmp/my presets", true, 1000, 373, 58, 52 },
        { "missing one key", propertiesXml (without (complete, "set3_trk5")), "/tmp/my presets", true, 1000, 373, 40, 52 },
        { "width unchanged ignores height", propertiesXml (with (with (complete, "window_width", "882"), "window_height", "400")),
          "/tmp/my presets", true, 882, 329, 58, 52 },
        { "width 0 remembers no size", propertiesXml (with (complete, "window_width", "0")), "/tmp/my presets", true, 0, 373, 58, 52 },
        { "texts where numbers belong", propertiesXml (with (with (with (complete, "window_width", "wide"), "set1_trk1", "C#"), "openglonoff", "yes")),
          "/tmp/my presets", false, 882, 329, 58, 36 },
        { "negative height", propertiesXml (with (complete, "window_height", "-5")), "/tmp/my presets", true, 882, 329, 58, 52 },
        { "absurd height with a valid width", propertiesXml (with (complete, "window_height", "99999")), "/tmp/my presets", true, 882, 329, 58, 52 },
        { "absurd width", propertiesXml (with (complete, "window_width", "99999")), "/tmp/my presets", true, 882, 329, 58, 52 },
        { "empty file", juce::String(), defaultFolder, false, 882, 329, 40, 36 },
        { "not XML", juce::String ("\x01\x02 this is no settings file <<<"), defaultFolder, false, 882, 329, 40, 36 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settingsFile().deleteFile();
        if (c.fileText.has_value())
        {
            settingsFile().getParentDirectory().createDirectory();
            ASSERT_TRUE (settingsFile().replaceWithText (*c.fileText));
        }

        {
            KyzanvellAudioProcessor p;
            EXPECT_EQ (p.presetLocation_.toString(), c.presetLocation);
            EXPECT_EQ (p.isOpenGLOn_, c.openGL);
            EXPECT_EQ (p.windowWidth_, c.width);
            EXPECT_EQ (p.windowHeight_, c.height);
            EXPECT_EQ (p.trkOutNoteSets_[2][4], c.set3Track5);
            EXPECT_EQ (p.trkOutNoteSets_[0][0], c.set1Track1);
            EXPECT_EQ (p.trkOutNoteSets_[7][7], c.fileText.has_value() && c.presetLocation != defaultFolder ? 66 : plainSet[7]);
        }

        // Closing writes a complete, readable file with what the instance held.
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile written (settingsFile(), options);
        EXPECT_EQ (written.getValue ("presetLocation"), c.presetLocation);
        EXPECT_EQ (written.getIntValue ("window_width"), c.width > 0 ? c.width : 882);
        EXPECT_EQ (written.getIntValue ("window_height"), c.width > 0 ? c.height : 329);
        EXPECT_EQ (written.getIntValue ("set3_trk5"), c.set3Track5);
        EXPECT_EQ (written.getBoolValue ("openglonoff"), c.openGL);
    }

    // The preset folder is not created by reading the settings.
    EXPECT_FALSE (PluginSettingState::getDefaultPresetFolder().exists());
}

TEST (SettingsFile, IsRewrittenOnlyWhenSomethingChanged)
{
    settingsFile().deleteFile();
    { KyzanvellAudioProcessor first; } // creates the file with the defaults

    const auto old = juce::Time (2001, 0, 1, 0, 0);
    ASSERT_TRUE (settingsFile().setLastModificationTime (old));
    { KyzanvellAudioProcessor unchanged; }
    EXPECT_EQ (settingsFile().getLastModificationTime(), old);

    {
        KyzanvellAudioProcessor changed;
        changed.isOpenGLOn_ = true;
        changed.setWindowSize (1200, 448);
        changed.trkOutNoteSets_[4][2] = 77;
    }
    EXPECT_NE (settingsFile().getLastModificationTime(), old);

    // And the next instance reads it back: the settings survive a close and reopen.
    KyzanvellAudioProcessor reopened;
    EXPECT_TRUE (reopened.isOpenGLOn_);
    EXPECT_EQ (reopened.windowWidth_, 1200);
    EXPECT_EQ (reopened.windowHeight_, 448);
    EXPECT_EQ (reopened.trkOutNoteSets_[4][2], 77);
}

// A settings file the instance could not read was replaced by the defaults when it closed,
// losing the musician's settings; one with very many keys froze the instance's creation.
TEST (SettingsFile, AFileThatCannotBeReadLeavesTheDefaultsAndIsNeverOverwritten)
{
    auto oversized = completeSettings();
    for (int i = 0; i < 3000; ++i)
        oversized.emplace_back ("extra" + juce::String (i), "1");

    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "far larger than any real settings file", [&] { ASSERT_TRUE (settingsFile().replaceWithText (propertiesXml (oversized))); } },
        { "a folder in its place", [] { ASSERT_TRUE (settingsFile().createDirectory().wasOk()); } },
        // The framework's parser goes back to the instruction for the text after it, for ever.
        { "a processing instruction before text inside its element",
          [] { ASSERT_TRUE (settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><?pi?>x</PROPERTIES>\n")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settingsFile().deleteRecursively();
        settingsFile().getParentDirectory().createDirectory();
        c.make();
        const bool isFolder = juce::String (c.what).contains ("folder");
        juce::MemoryBlock before;
        if (! isFolder)
            settingsFile().loadFileAsData (before);

        {
            KyzanvellAudioProcessor p;
            EXPECT_EQ (p.presetLocation_.toString(), PluginSettingState::getDefaultPresetFolder().getFullPathName());
            EXPECT_FALSE (p.isOpenGLOn_);
            EXPECT_EQ (p.windowWidth_, 882);
            EXPECT_EQ (p.trkOutNoteSets_[0][0], 36);
            // Changes that would make a readable file be written.
            p.isOpenGLOn_ = true;
            p.setWindowSize (1200, 448);
        }

        EXPECT_EQ (settingsFile().isDirectory(), isFolder);
        if (! isFolder)
        {
            juce::MemoryBlock after;
            settingsFile().loadFileAsData (after);
            EXPECT_TRUE (after == before);
        }
    }
    settingsFile().deleteRecursively();
}

// Every instance wrote its whole copy of the settings when it closed: with two instances
// open, the one closed last undid what the other had changed (and with no settings file
// yet, even one that changed nothing did).
TEST (SettingsFile, OneInstancesCloseDoesNotUndoAnothersSettings)
{
    struct Case
    {
        const char* what;
        bool fileBefore;   // a settings file with the defaults exists when both open
        bool resizerFirst; // the instance that resized its editor closes first
    };
    const Case cases[] = {
        { "file, resizer closes first", true, true },
        { "file, OpenGL instance closes first", true, false },
        { "no file, resizer closes first", false, true },
        { "no file, OpenGL instance closes first", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settingsFile().deleteFile();
        if (c.fileBefore)
        {
            KyzanvellAudioProcessor first; // writes the defaults
        }
        ASSERT_EQ (settingsFile().existsAsFile(), c.fileBefore);

        auto resizer = std::make_unique<KyzanvellAudioProcessor>();
        auto openGL = std::make_unique<KyzanvellAudioProcessor>();
        resizer->setWindowSize (1064, 397);
        openGL->isOpenGLOn_ = true;

        if (c.resizerFirst)
            resizer.reset();
        openGL.reset();
        resizer.reset();

        KyzanvellAudioProcessor reopened;
        EXPECT_EQ (reopened.windowWidth_, 1064);
        EXPECT_EQ (reopened.windowHeight_, 397);
        EXPECT_TRUE (reopened.isOpenGLOn_);
        EXPECT_EQ (reopened.trkOutNoteSets_[2][4], 40);
    }
    settingsFile().deleteFile();
}

// What another instance changed in between is kept, and what this one changed goes in:
// also keys of a file that this version does not know, and a key only the other wrote.
TEST (SettingsFile, CloseMergesItsChangesIntoTheFileAsItIsNow)
{
    settingsFile().deleteFile();
    settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (settingsFile().replaceWithText (propertiesXml (completeSettings())));

    {
        KyzanvellAudioProcessor p;
        p.trkOutNoteSets_[4][2] = 77;

        // Another instance (or process) writes in between.
        ASSERT_TRUE (settingsFile().replaceWithText (propertiesXml (with (with (completeSettings(), "window_width", "1200"),
                                                                         "window_height", "448"))
                                                     .replace ("</PROPERTIES>", "<VALUE name=\"later_key\" val=\"7\"/></PROPERTIES>")));
    }

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile written (settingsFile(), options);
    EXPECT_EQ (written.getIntValue ("set5_trk3"), 77);
    EXPECT_EQ (written.getIntValue ("window_width"), 1200);
    EXPECT_EQ (written.getIntValue ("window_height"), 448);
    EXPECT_EQ (written.getValue ("presetLocation"), "/tmp/my presets");
    EXPECT_EQ (written.getIntValue ("later_key"), 7);
    settingsFile().deleteFile();
}

TEST (OutputNoteSets, ApplyToTheEightTracksInOneUndoStep)
{
    KyzanvellAudioProcessor p;
    const int notes[8] = { 60, 62, 64, 65, 67, 69, 71, 72 };
    for (int t = 0; t < 8; ++t)
        p.trkOutNoteSets_[0][t] = notes[t];

    kytest::pumpMessages (100); // let the construction's undo transaction close
    p.undoManager_->clearUndoHistory();

    p.loadTrkOutNoteSet (0);
    for (int t = 0; t < 8; ++t)
        EXPECT_FLOAT_EQ (p.apvts_->getRawParameterValue ("trk" + juce::String (t + 1) + "_nt")->load(), (float) notes[t]);

    p.loadTrkOutNoteSet (8);  // outside the eight sets: ignored
    p.loadTrkOutNoteSet (-1);

    ASSERT_TRUE (p.undoManager_->undo());
    const float defaults[8] = { 36, 38, 39, 42, 44, 41, 43, 45 };
    for (int t = 0; t < 8; ++t)
        EXPECT_FLOAT_EQ (p.apvts_->getRawParameterValue ("trk" + juce::String (t + 1) + "_nt")->load(), defaults[t]);
    EXPECT_FALSE (p.undoManager_->canUndo());
}
