#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <stdlib.h>
#include <string>

#include "KyEditorDialogs.h"
#include "KyMainMenuHandler.h"
#include "KyPresetCommands.h"
#include "KyPresetFile.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace kypreset
{
// A fresh folder under the system's temporary folder, removed with everything in it
// (symbolic links are removed, not followed). Made by mkdtemp: test processes running side
// by side never share one (a name found free and then created could be taken in between).
struct ScopedFolder
{
    ScopedFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("kyzan-presets-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("no temporary folder: " + pattern);
        folder = juce::File (pattern);
    }
    ~ScopedFolder() { folder.deleteRecursively (false); }

    juce::File operator/ (const juce::String& relative) const { return folder.getChildFile (relative); }

    juce::File folder;
};

// Dialogs that answer at once with what the test set, and record what was asked.
struct FakeDialogs : public KyEditorDialogs
{
    void askOverwrite (const juce::File& target, std::function<void (bool)> onAnswer) override
    {
        ++overwriteQuestions;
        overwriteTargets.add (target.getFullPathName());
        const juce::ScopedValueSetter<bool> answering (answeringOverwrite, true);
        onAnswer (overwriteAnswer);
    }

    void chooseSaveFile (const juce::String& title, const juce::File& start, const juce::String& patterns,
                         std::function<void (const juce::File&)> onChosen) override
    {
        ++saveChoosers;
        chooserTitle = title;
        chooserStart = start;
        chooserStartExisted = start.isDirectory();
        chooserPatterns = patterns;
        // A chooser opened again from the overwrite question (after "Cancel") is cancelled.
        onChosen (answeringOverwrite ? juce::File() : saveChoice);
    }

    void chooseFolder (const juce::String&, const juce::File&, std::function<void (const juce::File&)> onChosen) override
    {
        onChosen ({});
    }

    void showMessage (const juce::String& message) override { messages.add (message); }
    void openUrl (const juce::URL&) override {}
    void openFolder (const juce::File&) override {}

    void showPopup (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                    std::function<void (int)> onResult) override
    {
        ++popups;
        popupItems = menu.getNumItems();
        popupMinimumWidth = options.getMinimumWidth();
        popupMaximumColumns = options.getMaximumNumColumns();
        popupItemHeight = options.getStandardItemHeight();
        onResult (popupChoice);
    }

    void dismissAll() override {}

    // Answers.
    bool overwriteAnswer = true;
    juce::File saveChoice;
    int popupChoice = 0;

    bool answeringOverwrite = false;

    // Records.
    int overwriteQuestions = 0, saveChoosers = 0, popups = 0;
    juce::String chooserTitle, chooserPatterns;
    juce::File chooserStart;
    bool chooserStartExisted = false;
    juce::StringArray messages, overwriteTargets;
    int popupItems = 0, popupMinimumWidth = 0, popupMaximumColumns = 0, popupItemHeight = 0;
};

// One processor with what an editor holds for presets: the listing, the dialogs and the
// commands, with the preset folder set to the given folder.
struct PresetSession
{
    explicit PresetSession (const juce::File& presetFolder)
    {
        processor.presetLocation_ = presetFolder.getFullPathName();
        commands.onPresetLoaded = [this] { ++labelRefreshes; };
    }

    // The menu id a fresh listing gives the archive; 0 when it is not listed.
    int idOf (const juce::File& archive)
    {
        handler.getMyPresetPopupMenu (processor.presetLocation_.toString());
        return handler.presetPaths_.indexOf (archive.getFullPathName()) + 1;
    }

    void saveAs (const juce::File& chosen)
    {
        dialogs.saveChoice = chosen;
        commands.savePreset (KyPresetCommands::saveAsCommandId);
    }

    // Sets a parameter the way a host or an editor control does.
    void set (const juce::String& id, float normalised)
    {
        auto* parameter = processor.apvts_->getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (normalised);
        // Taken into the model before the next event.
        ASSERT_TRUE (kytest::settle (processor));
    }

    KyzanvellAudioProcessor processor;
    KyMainMenuHandler handler;
    FakeDialogs dialogs;
    KyPresetCommands commands { processor, handler, dialogs };
    int labelRefreshes = 0;
};

// The whole state as its text: every value, name, path and snapshot.
inline juce::String stateText (KyzanvellAudioProcessor& p)
{
    return p.getXmlStateForSaveingPreset().toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// An archive of the given entries, each stored under its name at its compression level.
struct Entry
{
    juce::String name;
    juce::MemoryBlock bytes;
    int level = 1;
};

inline juce::MemoryBlock zipOf (const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.bytes, true), e.level, e.name, juce::Time::getCurrentTime());
    juce::MemoryBlock archive;
    juce::MemoryOutputStream out (archive, false);
    builder.writeToStream (out, nullptr);
    return archive;
}

inline juce::MemoryBlock textBytes (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
}

// Names of every file below the folder (relative paths), links not followed.
inline juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
        names.add (entry.getFile().getRelativePathFrom (folder));
    names.sort (false);
    return names;
}
} // namespace kypreset
