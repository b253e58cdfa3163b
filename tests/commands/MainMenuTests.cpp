// The main menu's entries and ids, the popups' entries, and the menu commands that need no
// display: initialise, preset folder, web pages, about, window size, OpenGL, host restores.

#include "CommandTestHelpers.h"

using namespace kycmd;

TEST (MainMenu, EntriesIdsAndSizesAtTheMenuButton)
{
    CommandSession s;
    // Clicking the menu button is expected to open exactly one popup, the main menu.
    s.click ("menu");

    ASSERT_EQ (s.dialogs.popups.size(), 1u);
    // The ids listed here are the ones the later tests pass to menuItemSelected.
    const std::vector<MenuEntry> expected {
        { 100000001, "Save", false },
        { 100000002, "Save as...", false },
        { 100000033, "Copy to Clipboard", false },
        { 100000034, "Paste From Clipboard", false },
        { 0, "-", false },
        { 100000003, "Initialize All Param Values", false },
        { 0, "-", false },
        { 100000006, "Set Preset Folder Location", false },
        { 100000007, "Open Preset Folder", false },
        { 0, "-", false },
        { 100000035, "Use OpenGL", false },
        { 0, "-", false },
        { 100000014, "Reset Window Size", false },
        { 0, "-", false },
        { 100000008, "Visit Tesmaro", false },
        { 100000009, "Go to Manual Page", false },
        { 100000010, "Bug Report", false },
        { 0, "-", false },
        { 100000013, "About", false },
    };
    EXPECT_EQ (entriesOf (s.dialogs.popups[0]), expected);

    // Sized from the editor's 882 by 329, at the clicked button.
    EXPECT_EQ (s.dialogs.lastOptions.getMinimumWidth(), 202);
    EXPECT_EQ (s.dialogs.lastOptions.getMaximumNumColumns(), 16);
    EXPECT_EQ (s.dialogs.lastOptions.getStandardItemHeight(), 24);
    // The popup is aimed at the clicked button, and the button is expected back in its normal
    // state once the popup has answered.
    EXPECT_EQ (s.dialogs.lastOptions.getTargetComponent(), &s.button);
    EXPECT_EQ (s.button.getState(), juce::Button::buttonNormal);
}

TEST (MainMenu, UseOpenGLIsTickedWhileOnAndTogglesTheRenderer)
{
    CommandSession s;
    // Set off explicitly so the first toggle goes from off to on.
    s.processor.isOpenGLOn_ = false;

    // Builds the menu afresh on each call, so the tick shows isOpenGLOn_ at that moment. Yields an
    // id-0 entry if the item is not found.
    auto openGLEntry = [&s]
    {
        for (const auto& e : entriesOf (s.commands.makeMainMenu()))
            if (e.id == 100000035)
                return e;
        return MenuEntry { 0, {}, false };
    };

    EXPECT_FALSE (openGLEntry().ticked);

    // Off to on: the OpenGL renderer's index among the editor's engines.
    s.dialogs.popupAnswers.push_back (100000035);
    s.click ("menu");
    EXPECT_TRUE (s.processor.isOpenGLOn_);
    // Index 1 is the OpenGL Renderer in FakeEditor's engine list.
    EXPECT_EQ (s.editor.engineChoices, juce::Array<int> ({ 1 }));
    EXPECT_TRUE (openGLEntry().ticked);

    // On to off: the context is detached.
    s.commands.menuItemSelected (100000035);
    EXPECT_FALSE (s.processor.isOpenGLOn_);
    EXPECT_EQ (s.editor.openGLDetaches, 1);
    EXPECT_FALSE (openGLEntry().ticked);
}

TEST (MainMenu, MasterChainerAndNoteMenusEntriesAndSizes)
{
    CommandSession s;
    s.click ("setalltrkmasterchainer");
    s.click ("trkoutnotemenu");
    ASSERT_EQ (s.dialogs.popups.size(), 2u);

    // Two columns listed row by row, so ids alternate 1, 5, 2, 6 and so on; id 100000025 + n - 1
    // is chainer n.
    const std::vector<MenuEntry> chainers {
        { 100000025, "1", false }, { 100000029, "5", false }, { 100000026, "2", false }, { 100000030, "6", false },
        { 100000027, "3", false }, { 100000031, "7", false }, { 100000028, "4", false }, { 100000032, "8", false },
    };
    EXPECT_EQ (entriesOf (s.dialogs.popups[0]), chainers);

    std::vector<MenuEntry> notes { { 100000015, "Open Track Output Note Setting", false },
                                   { 0, "Load Track Output Note Set", false } };
    // Set n has id 100000016 + n, so Set1 is 100000017; the submenu header has id 0.
    for (int n = 1; n <= 8; ++n)
        notes.push_back ({ 100000016 + n, "Set" + juce::String (n), false });
    EXPECT_EQ (entriesOf (s.dialogs.popups[1]), notes);

    // The note menu's sizes: 0.12 of 882, two columns, 0.045 of 329.
    EXPECT_EQ (s.dialogs.lastOptions.getMinimumWidth(), 105);
    EXPECT_EQ (s.dialogs.lastOptions.getMaximumNumColumns(), 2);
    EXPECT_EQ (s.dialogs.lastOptions.getStandardItemHeight(), 14);
}

// Regression: writing the defaults in table order stored them into the snapshot each track
// and chainer was on before the selectors moved, losing the user's pattern there.
TEST (MainMenu, InitializeAllParamValuesKeepsTheCurrentSnapshotsAndTheFirstThreeOutputNotes)
{
    CommandSession s;
    // 3/7 puts track 1 on snapshot 3 and 5/7 puts chainer 2 on snapshot 5; the values set next
    // belong to those snapshots.
    s.set ("trk1_ss", 3.0f / 7.0f);
    s.set ("t1_b1_v1", 0.3f);
    s.set ("bc2_ss", 5.0f / 7.0f);
    s.set ("bc2_stp3", 1.0f);
    s.set ("trk2_nt", 70.0f / 127.0f);
    s.set ("trk5_nt", 70.0f / 127.0f);
    s.set ("swg_amt", 0.6f);
    s.processor.currentPresetPath_ = "/tmp/somewhere/Groove.zip";
    s.startCounting();

    s.commands.menuItemSelected (100000003);

    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        const auto id = s.processor.paramIds_[i];
        // Only trk2_nt is expected to keep its value; trk5_nt and every other parameter return to
        // their defaults.
        const float expected = id == "trk2_nt" ? 70.0f / 127.0f
                                               : s.processor.apvts_->getParameter (id)->getDefaultValue();
        EXPECT_NEAR (s.value (id), expected, 1.0e-6f) << id;
    }

    // The snapshots the user was on still hold the user's values.
    const auto trk1Snap4 = s.processor.snapshotTrkTree_.getChild (0).getChild (3);
    EXPECT_NEAR (KyParamBase::readSnapshotValue (trk1Snap4, "t1_b1_v1"), 0.3f, 1.0e-6f);
    const auto bc2Snap6 = s.processor.snapshotBcTree_.getChild (1).getChild (5);
    EXPECT_NEAR (KyParamBase::readSnapshotValue (bc2Snap6, "bc2_stp3"), 1.0f, 1.0e-6f);

    // The preset becomes an unsaved init and the path is dropped. All the resets together count as
    // one undo step.
    EXPECT_EQ (s.processor.presetName_.toString(), "init*");
    EXPECT_TRUE (s.processor.currentPresetPath_.isEmpty());
    EXPECT_EQ (s.undoSteps(), 1);
}

TEST (MainMenu, SetPresetFolderStartsAboveTheCurrentOneAndKeepsItWhenCancelled)
{
    CommandSession s;
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    s.processor.presetLocation_ = temp.getChildFile ("old").getFullPathName();

    // The chooser starts at the parent of the stored folder. With folderChoice still empty the
    // choice acts as a cancel and the old location stays.
    s.commands.menuItemSelected (100000006);
    EXPECT_EQ (s.dialogs.folderTitle, "Select Preset Folder of KY-ZAN_vell");
    EXPECT_EQ (s.dialogs.folderStart, temp);
    EXPECT_EQ (s.processor.presetLocation_.toString(), temp.getChildFile ("old").getFullPathName());

    s.dialogs.folderChoice = temp.getChildFile ("new");
    s.commands.menuItemSelected (100000006);
    EXPECT_EQ (s.processor.presetLocation_.toString(), temp.getChildFile ("new").getFullPathName());
}

TEST (MainMenu, OpenPresetFolderOpensOnlyAnExistingFolder)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kyzan-open", {}, false);
    ASSERT_TRUE (temp.createDirectory());
    const auto aFile = temp.getChildFile ("file.txt");
    ASSERT_TRUE (aFile.replaceWithText ("x"));

    struct Case
    {
        const char* name;
        juce::String location;
        bool rootPanel;
        juce::StringArray messages, opened;
    };
    // Only an existing absolute folder is opened. A missing folder, a file or a relative path
    // shows one message, and an empty setting or no root panel does nothing.
    const Case cases[] = {
        { "empty setting", {}, true, {}, {} },
        { "missing folder", temp.getChildFile ("gone").getFullPathName(), true, { "Preset folder not found" }, {} },
        { "a file", aFile.getFullPathName(), true, { "Preset folder not found" }, {} },
        { "a relative path", "presets", true, { "Preset folder not found" }, {} },
        { "existing folder", temp.getFullPathName(), true, {}, { temp.getFullPathName() } },
        { "no root panel", temp.getFullPathName(), false, {}, {} },
    };

    for (const auto& c : cases)
    {
        // A fresh session per case, so messages and opened folders from one case do not carry into
        // the next.
        SCOPED_TRACE (c.name);
        CommandSession s;
        s.editor.rootPanel = c.rootPanel;
        s.processor.presetLocation_ = c.location;
        s.commands.menuItemSelected (100000007);
        EXPECT_EQ (s.dialogs.messages, c.messages);
        EXPECT_EQ (s.dialogs.openedFolders, c.opened);
    }

    temp.deleteRecursively();
}

TEST (MainMenu, WebPagesAboutAndWindowSize)
{
    CommandSession s;
    for (const int id : { 100000008, 100000009, 100000010 })
        s.commands.menuItemSelected (id);
    // Pages open in id order, using the handler's address constants.
    EXPECT_EQ (s.dialogs.urls, juce::StringArray ({ KyMainMenuHandler::homePageAddress, KyMainMenuHandler::manualPageAddress,
                                                    KyMainMenuHandler::contactPageAddress }));
    for (const auto& url : s.dialogs.urls)
        EXPECT_TRUE (url.startsWith ("https://example.invalid/")) << url;

    s.commands.menuItemSelected (100000013);
    ASSERT_EQ (s.dialogs.messages.size(), 1);
    EXPECT_TRUE (s.dialogs.messages[0].contains ("KY-ZAN_vell")) << s.dialogs.messages[0];
    EXPECT_TRUE (s.dialogs.messages[0].contains ("1.0.0.2")) << s.dialogs.messages[0];

    // Without a root panel About shows nothing, so the message count stays at 1.
    s.editor.rootPanel = false;
    s.commands.menuItemSelected (100000013);
    EXPECT_EQ (s.dialogs.messages.size(), 1);

    s.editor.window.setBounds (30, 40, 1260, 470);
    s.commands.menuItemSelected (100000014);
    // Reset keeps the position and restores 882 by 329.
    EXPECT_EQ (s.editor.window.getBounds(), juce::Rectangle<int> (30, 40, 882, 329));
}

TEST (MainMenu, DismissedMenusAndIdsWithoutCommandsChangeNothing)
{
    CommandSession s;
    s.processor.currentPresetPath_ = "/p/Groove.zip";
    s.startCounting();
    const auto before = s.values();
    const auto name = s.processor.presetName_.toString();

    s.click ("menu");
    // Ids with no command: negatives, 0, small numbers, gaps in the menu range, the note submenu's
    // header id and chainer entry ids from another popup. The menu click before them is dismissed,
    // since no answer is queued.
    for (const int id : { -5, 0, 1, 37, 100000004, 100000005, 100000011, 100000012, 100000016, 100000025, 100000032,
                          100000036, 200000000 })
        s.commands.menuItemSelected (id);

    EXPECT_EQ (s.values(), before);
    EXPECT_EQ (s.undoSteps(), 0);
    EXPECT_EQ (s.processor.presetName_.toString(), name);
    EXPECT_EQ (s.processor.currentPresetPath_, "/p/Groove.zip");
    EXPECT_TRUE (s.dialogs.messages.isEmpty());
    EXPECT_EQ (s.dialogs.saveChoosers, 0);
}

// Regression: a state restored by the host left the strips showing the old instrument names.
TEST (MainMenu, HostStateRestoreShowsTheLoadedInstrumentNames)
{
    juce::MemoryBlock chunk;
    {
        // A separate processor in its own scope produces the state chunk and is destroyed before
        // the session is built.
        KyzanvellAudioProcessor other;
        other.instrumentNames_[0] = "Kick";
        other.instrumentNames_[2] = "Hat";
        other.getStateInformation (chunk);
    }

    CommandSession s;
    // With no restore, the check must not refresh the labels.
    s.commands.checkForStateLoad();
    EXPECT_EQ (s.editor.labelRefreshes, 0);

    // The restore goes through the host entry point; the refresh is expected only at the next
    // checkForStateLoad.
    s.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    s.commands.checkForStateLoad();
    EXPECT_EQ (s.editor.labelRefreshes, 1);
    EXPECT_EQ (s.editor.shownNames[0], "Kick");
    EXPECT_EQ (s.editor.shownNames[2], "Hat");

    // Nothing new: no refresh.
    s.commands.checkForStateLoad();
    EXPECT_EQ (s.editor.labelRefreshes, 1);
}
