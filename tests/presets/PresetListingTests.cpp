/*
 * Tests how the preset menu is built from a folder tree and how the arrow buttons step through it.
 * getMyPresetPopupMenu scans the folder, fills presetPaths_ in id order and returns the menu.
 * rowsOf flattens that menu one level, so folder rows and their items compare as text=id strings.
 * The cases cover ordering without regard to case, hidden names, looping links, FIFOs, unusable
 * folders, scans cut off at their bounds, and presetSelectArrow's wrapping and fallback to
 * presetIndex_.
 */
#include "PresetTestHelpers.h"
#include "FifoWatchdog.h"
#include <fstream>
#include <unistd.h>

using namespace kypreset;

namespace
{
// One top-level menu row: its text, its id, and, for a submenu, each item as text=id.
struct MenuRow
{
    juce::String text;
    int id = 0;      // 0 for a submenu
    juce::StringArray subItems;
};

std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    // Every top-level item becomes a row, including ones that cannot be selected; submenus are
    // read one level deep only.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        MenuRow row { item.text, item.itemID, {} };
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                row.subItems.add (sub.getItem().text + "=" + juce::String (sub.getItem().itemID));
        rows.push_back (row);
    }
    return rows;
}

void makeLink (const juce::File& link, const juce::File& target)
{
    // Makes a POSIX symbolic link. An ASSERT inside a void helper returns only from the helper, so
    // the calling test carries on.
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}
} // namespace

TEST (PresetListing, SubFoldersFirstThenRootPresetsInPathOrderIgnoringCase)
{
    ScopedFolder presets, outside;
    const auto empty = zipOf ({});
    // Hidden names, a text file, an upper-case extension and a hidden folder check what the scan
    // skips and what it keeps.
    for (const char* name : { "B/b1.zip", "a/a1.zip", "a/c/c1.zip", "Zeta.zip", "alpha.zip", "a/.hidden.zip", "a/c/notes.txt",
                              ".hiddenfolder/h.zip", ".secret.zip", "Upper.ZIP" })
        writeBytes (presets / name, empty);
    (presets / "e").createDirectory();
    (presets / "folder.zip").createDirectory();
    writeBytes (outside / "x1.zip", empty);

    // Links: one back to the root and one back to a parent (cycles), one to a folder outside.
    makeLink (presets / "a/loop", presets.folder);
    // up leads from a/c back to a, a second cycle; neither link appears as a row or a path.
    makeLink (presets / "a/c/up", presets / "a");
    // ext leads to a folder outside the tree, and its preset is listed like a local one.
    makeLink (presets / "ext", outside.folder);

    KyMainMenuHandler handler;
    const auto rows = rowsOf (handler.getMyPresetPopupMenu (presets.folder.getFullPathName()));

    const auto P = [&] (const char* relative) { return (presets / relative).getFullPathName(); };
    // Presets in sub-folders come first, in path order ignoring case, then root presets.
    // a/.hidden.zip is kept, while .secret.zip at the root and all of .hiddenfolder are left out.
    const juce::Array<juce::String> expectedPaths { P ("a/.hidden.zip"), P ("a/a1.zip"), P ("a/c/c1.zip"), P ("B/b1.zip"),
                                                    P ("ext/x1.zip"), P ("alpha.zip"), P ("Upper.ZIP"),
                                                    P ("Zeta.zip") };
    EXPECT_EQ (juce::StringArray (handler.presetPaths_).joinIntoString ("\n"), juce::StringArray (expectedPaths).joinIntoString ("\n"));

    // Nine rows. Each folder, nested ones included, is its own top-level submenu in path order, so
    // c follows a rather than sitting inside it. Then comes one item per root preset with the
    // extension dropped.
    ASSERT_EQ (rows.size(), 9u);
    const char* texts[] = { "a", "c", "B", "e", "ext", "folder.zip", "alpha", "Upper", "Zeta" };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].text, texts[i]) << i;
    // Ids keep counting across submenus: a's two items take 1 and 2, and c1 takes 3.
    EXPECT_EQ (rows[0].subItems, juce::StringArray (".hidden=1", "a1=2")) << "hidden files count inside sub-folders";
    EXPECT_EQ (rows[1].subItems, juce::StringArray ("c1=3"));
    EXPECT_EQ (rows[2].subItems, juce::StringArray ("b1=4"));
    EXPECT_TRUE (rows[3].subItems.isEmpty()) << "an empty folder is an empty submenu";
    EXPECT_EQ (rows[4].subItems, juce::StringArray ("x1=5"));
    EXPECT_TRUE (rows[5].subItems.isEmpty()) << "a folder named like an archive is a folder";
    EXPECT_EQ (rows[6].id, 6);
    EXPECT_EQ (rows[7].id, 7);
    EXPECT_EQ (rows[8].id, 8);
}

TEST (PresetListing, WorkedExampleGivesIdsInFolderOrder)
{
    ScopedFolder presets;
    for (const char* name : { "B/b.zip", "a/a.zip", "a/c/c.zip", "root2.zip", "root1.zip" })
        writeBytes (presets / name, zipOf ({}));

    KyMainMenuHandler handler;
    const auto rows = rowsOf (handler.getMyPresetPopupMenu (presets.folder.getFullPathName()));
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_EQ (rows[0].text + rows[1].text + rows[2].text, "acB");
    // Folder presets take ids a=1, c=2 and b=3, and root presets follow by name, so root1 gets 4
    // although root2 was written first.
    EXPECT_EQ (rows[0].subItems[0] + rows[1].subItems[0] + rows[2].subItems[0], "a=1c=2b=3");
    EXPECT_EQ (rows[3].text + "=" + juce::String (rows[3].id) + rows[4].text + "=" + juce::String (rows[4].id), "root1=4root2=5");
}

TEST (PresetListing, NoFolderListsNothingAndScansNothing)
{
    ScopedFolder presets;
    writeBytes (presets / "x.zip", zipOf ({}));

    KyMainMenuHandler handler;
    // An empty string, the file-system root, a relative name, a missing folder and a file each
    // give an empty menu.
    for (const juce::String& folder : { juce::String(), juce::String ("/"), juce::String ("presets"),
                                       (presets / "missing").getFullPathName(), (presets / "x.zip").getFullPathName() })
    {
        // A stale entry added before each call shows the list is cleared even when nothing is
        // scanned.
        handler.presetPaths_.add ("stale");
        const auto menu = handler.getMyPresetPopupMenu (folder);
        EXPECT_EQ (menu.getNumItems(), 0) << folder;
        EXPECT_TRUE (handler.presetPaths_.isEmpty()) << folder;
        // With nothing listed, the arrows give 0 even for a preset that exists.
        EXPECT_EQ (handler.presetSelectArrow (true, (presets / "x.zip").getFullPathName(), folder), 0) << folder;
    }
}

// Only regular files (or links to them) are presets: a FIFO named like one was listed and
// opening it waited for a writer forever on the message thread.
TEST (PresetListing, AFifoNamedLikeAPresetIsNeitherListedNorWaitedOn)
{
    ScopedFolder presets;
    writeBytes (presets / "good.zip", zipOf ({}));
    makeLink (presets / "link.zip", presets / "good.zip");
    // dangling points at no file, so it stays out of the list, as do folder.zip and the FIFO.
    makeLink (presets / "dangling.zip", presets / "gone.zip");
    (presets / "folder.zip").createDirectory();
    kytest::FifoWatchdog fifo ((presets / "x.zip").getFullPathName().toStdString(), 2000);
    ASSERT_TRUE (fifo.wasMade());

    KyMainMenuHandler handler;
    handler.getMyPresetPopupMenu (presets.folder.getFullPathName());
    EXPECT_EQ (handler.presetPaths_,
               juce::Array<juce::String> ({ (presets / "good.zip").getFullPathName(), (presets / "link.zip").getFullPathName() }));

    // Chosen anyway (a listing made before the FIFO appeared): refused at once, saying why.
    juce::String whyNot;
    // Even when chosen, the FIFO is refused outright: readState returns nullptr and gives the
    // reason.
    EXPECT_EQ (KyPresetFile::readState (presets / "x.zip", &whyNot), nullptr);
    EXPECT_TRUE (whyNot.contains ("not a regular file")) << whyNot;
    EXPECT_FALSE (fifo.finish()) << "the reader waited on the FIFO";
}

// The scan walked any tree to its end (a long chain of folders, or /proc, took minutes):
// it stops at its bounds, lists what it found up to there and says so in the popup.
TEST (PresetListing, ATreeTooDeepOrTooLargeIsListedUpToTheBoundsAndSaysSo)
{
    // True when the menu carries scanStoppedText as a disabled item, the notice the user sees.
    const auto stopNotice = [] (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == KyMainMenuHandler::scanStoppedText && ! it.getItem().isEnabled)
                return true;
        return false;
    };

    struct Case
    {
        const char* what;
        int chainLength;  // nested folders below the preset folder, each with a preset
        int looseFiles;   // non-preset files in the preset folder
        bool stops;
    };
    // A chain of exactly maxScanDepth levels stays within the bound; 60 levels, or maxScanEntries
    // + 10 files, each go past one.
    const Case cases[] = {
        { "a chain as deep as the bound", KyMainMenuHandler::maxScanDepth, 0, false },
        { "a chain deeper than the bound", 60, 0, true },
        { "more entries than the bound", 1, KyMainMenuHandler::maxScanEntries + 10, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedFolder presets;
        writeBytes (presets / "root.zip", zipOf ({}));
        auto folder = presets.folder;
        for (int level = 1; level <= c.chainLength; ++level)
        {
            folder = folder.getChildFile ("d");
            ASSERT_TRUE (folder.createDirectory().wasOk());
            // Each p.zip holds a single byte and is no archive; listing goes by name and file type
            // only.
            std::ofstream (folder.getChildFile ("p.zip").getFullPathName().toStdString()) << "x";
        }
        // The loose .txt files are no presets, yet they count toward the entry bound.
        for (int i = 0; i < c.looseFiles; ++i)
            std::ofstream ((presets / ("f" + juce::String (i) + ".txt")).getFullPathName().toStdString());

        KyMainMenuHandler handler;
        const auto menu = handler.getMyPresetPopupMenu (presets.folder.getFullPathName());
        EXPECT_EQ (stopNotice (menu), c.stops);
        EXPECT_EQ (handler.presetScanStoppedEarly_, c.stops);

        const auto listedFolders = rowsOf (menu).size();
        // Rows are counted only for the chains; the case past the entry bound checks only the
        // notice and the flag.
        if (c.looseFiles == 0)
        {
            // The chain's folders up to the bound, each a submenu with its preset, then the root preset.
            const int levels = juce::jmin (c.chainLength, KyMainMenuHandler::maxScanDepth);
            // levels chain presets plus root.zip, with root last because sub-folder presets come
            // first. Past the bound, only the first maxScanDepth levels are listed.
            EXPECT_EQ (handler.presetPaths_.size(), levels + 1);
            EXPECT_EQ (handler.presetPaths_.getLast(), (presets / "root.zip").getFullPathName());
            // One row per listed chain folder and one for root.zip, plus two more when the scan
            // stops, one of them the disabled notice.
            EXPECT_EQ (listedFolders, (size_t) levels + 1 + (c.stops ? 2 : 0));
        }
    }
}

TEST (PresetArrows, StepAroundTheListAndFromTheLastPositionWhenNotFound)
{
    ScopedFolder presets;
    // Listed by name as one, three, two, so ids 1, 2, 3 and positions 0, 1, 2.
    for (const char* name : { "one.zip", "three.zip", "two.zip" })
        writeBytes (presets / name, zipOf ({}));
    const auto folder = presets.folder.getFullPathName();
    const auto path = [&] (const char* name) { return (presets / name).getFullPathName(); };
    // Listed as one, three, two: ids 1, 2, 3.

    struct Case
    {
        const char* what;
        int indexBefore;
        juce::String current;
        bool next;
        int expected;
    };
    // When current is not listed, presetIndex_ serves only if it lies in the list. Index 1 (three)
    // steps to 3 or to 1, while -1 or 7 send next to the first and previous to the last.
    const Case cases[] = {
        { "previous of the second", -1, path ("three.zip"), false, 1 },
        { "next of the second", -1, path ("three.zip"), true, 3 },
        { "next of the last wraps", -1, path ("two.zip"), true, 1 },
        { "previous of the first wraps", -1, path ("one.zip"), false, 3 },
        { "not listed, never stepped: previous gives the last", -1, path ("gone.zip"), false, 3 },
        { "not listed, never stepped: next gives the first", -1, path ("gone.zip"), true, 1 },
        { "not listed: next from the position reached last", 1, path ("gone.kypreset"), true, 3 },
        { "not listed: previous from the position reached last", 1, path ("gone.kypreset"), false, 1 },
        { "position from a longer list: previous gives the last", 7, path ("gone.zip"), false, 3 },
        { "position from a longer list: next gives the first", 7, path ("gone.zip"), true, 1 },
        { "no current preset", 1, {}, true, 0 },
    };

    for (const auto& c : cases)
    {
        KyMainMenuHandler handler;
        // A fresh handler per case keeps positions from carrying over; presetIndex_ stands for the
        // position reached last.
        handler.presetIndex_ = c.indexBefore;
        EXPECT_EQ (handler.presetSelectArrow (c.next, c.current, folder), c.expected) << c.what;
        // After a move, presetIndex_ is the zero-based position of the returned id. With no
        // current preset the result is 0, and the index is not checked.
        if (c.expected > 0)
        {
            EXPECT_EQ (handler.presetIndex_, c.expected - 1) << c.what;
        }
    }
}
