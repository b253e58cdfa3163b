#include "KyMainMenuHandler.h"
#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <set>
#include <string>
#include <utility>

namespace
{
// The real path of a folder, so a folder reached twice (through a symbolic link) is
// recognised; empty when it cannot be resolved.
std::string realPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? std::string() : real.string();
}

// True when the framework's text type holds the bytes of a file name as they are, so its
// path names the same file again: UTF-8 sequences complete and in their shortest form
// (a surrogate's three bytes pass). A name of other bytes (Latin-1, a cut or overlong
// sequence) would be held as other bytes, or overrun the text's buffer: it is not listed.
bool isFaithfulName (const char* name) noexcept
{
    for (const auto* p = reinterpret_cast<const unsigned char*> (name); *p != 0;)
    {
        const auto lead = *p++;
        int extra = 0;

        if (lead < 0x80)
            continue;
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            extra = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            extra = 3;
        else
            return false;

        if ((lead == 0xe0 && *p < 0xa0) || (lead == 0xf0 && *p < 0x90))
            return false; // overlong

        for (int i = 0; i < extra; ++i)
            if ((*p++ & 0xc0) != 0x80)
                return false;
    }

    return true;
}

void sortPaths (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), KyMainMenuHandler::comesBefore);
}

// One walk over the preset folder tree, bounded in depth and in the entries it looks at.
struct PresetScan
{
    struct Folder
    {
        juce::File folder;
        juce::Array<juce::File> presets;
    };

    // Lists folder's presets ("*.zip" regular files or links to them; hidden ones only when
    // includeHidden) into presets and, below maxDepth, walks its sub-folders (hidden ones
    // and what they hold left out). Links are followed, but each real folder is entered
    // once, so link cycles end.
    void walk (const juce::File& folder, int depth, bool includeHidden, juce::Array<juce::File>& presets)
    {
        juce::Array<juce::File> children;
        std::unique_ptr<DIR, int (*) (DIR*)> dir (::opendir (folder.getFullPathName().toRawUTF8()), ::closedir);

        if (dir == nullptr)
            return;

        while (const auto* entry = ::readdir (dir.get()))
        {
            if (! isFaithfulName (entry->d_name))
                continue;

            const auto name = juce::String::fromUTF8 (entry->d_name);

            if (name == "." || name == "..")
                continue;

            if (++entriesSeen > KyMainMenuHandler::maxScanEntries)
            {
                tooManyEntries = true;
                break;
            }

            const auto child = folder.getChildFile (name);
            struct stat info {};

            if (::stat (child.getFullPathName().toRawUTF8(), &info) != 0)
                continue;

            if (S_ISDIR (info.st_mode))
            {
                if (! name.startsWithChar ('.'))
                    children.add (child);
            }
            else if (S_ISREG (info.st_mode) && (includeHidden || ! name.startsWithChar ('.'))
                     && child.getFileExtension().equalsIgnoreCase (".zip"))
            {
                presets.add (child);
            }
        }

        dir.reset();
        sortPaths (presets);
        sortPaths (children);

        // Deeper folders are left out; their siblings are still listed.
        if (depth >= KyMainMenuHandler::maxScanDepth && ! children.isEmpty())
            tooDeep = true;

        if (tooManyEntries || depth >= KyMainMenuHandler::maxScanDepth)
            return;

        for (const auto& child : children)
        {
            const auto real = realPathOf (child);

            if (real.empty() || ! entered.insert (real).second)
                continue;

            // Reserve the slot first: the walk below may move the array.
            const int index = (int) subFolders.size();
            subFolders.push_back ({ child, {} });
            juce::Array<juce::File> found;
            walk (child, depth + 1, true, found);
            subFolders[(size_t) index].presets = std::move (found);

            if (tooManyEntries)
                return;
        }
    }

    std::set<std::string> entered;
    std::vector<Folder> subFolders;
    int entriesSeen = 0;
    bool tooDeep = false, tooManyEntries = false;
};

int compareFoldingAsciiCase (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer(), q = b.getCharPointer();

    for (;;)
    {
        auto c = p.getAndAdvance(), d = q.getAndAdvance();

        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        if (d >= 'A' && d <= 'Z')
            d += 'a' - 'A';

        if (c != d)
            return c < d ? -1 : 1;

        if (c == 0)
            return 0;
    }
}
} // namespace

KyMainMenuHandler::KyMainMenuHandler()
    : homePageLink_ ({}, juce::URL (homePageAddress)),
      manualPageLink_ ({}, juce::URL (manualPageAddress)),
      contactPageLink_ ({}, juce::URL (contactPageAddress))
{
    using PM = juce::PopupMenu;
    const std::pair<int, juce::uint32> menuColours[] = {
        { PM::backgroundColourId, 0xd9050505 }, { PM::textColourId, 0xd0f5f5f5 },
        { PM::highlightedBackgroundColourId, 0xd0dddddd }, { PM::highlightedTextColourId, 0xd0030303 },
        { PM::headerTextColourId, 0xff121212 },
    };
    for (const auto& [id, argb] : menuColours)
        menuLook_.setColour (id, juce::Colour (argb));
}

KyMainMenuHandler::~KyMainMenuHandler() = default;

juce::File KyMainMenuHandler::presetFolderToScan (const juce::String& folder)
{
    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return {};

    const juce::File file (folder);

    if (! file.isDirectory() || file.getParentDirectory() == file)
        return {};

    return file;
}

bool KyMainMenuHandler::comesBefore (const juce::File& a, const juce::File& b)
{
    const auto& pathA = a.getFullPathName();
    const auto& pathB = b.getFullPathName();
    const int folded = compareFoldingAsciiCase (pathA, pathB);
    return folded != 0 ? folded < 0 : pathA.compare (pathB) < 0;
}

void KyMainMenuHandler::addPresetItems (juce::PopupMenu& menu, const juce::Array<juce::File>& presets)
{
    for (const auto& file : presets)
    {
        menu.addItem (presetPaths_.size() + 1, file.getFileNameWithoutExtension(), true, false);
        presetPaths_.add (file.getFullPathName());
    }
}

juce::PopupMenu KyMainMenuHandler::getMyPresetPopupMenu (juce::String folder)
{
    presetPaths_.clear();
    presetScanStoppedEarly_ = false;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook_);

    const auto root = presetFolderToScan (folder);

    if (root == juce::File())
        return menu;

    PresetScan scan;
    scan.entered.insert (realPathOf (root));
    juce::Array<juce::File> rootPresets;
    scan.walk (root, 0, false, rootPresets);

    std::stable_sort (scan.subFolders.begin(), scan.subFolders.end(),
                      [] (const auto& a, const auto& b) { return comesBefore (a.folder, b.folder); });

    for (const auto& subFolder : scan.subFolders)
    {
        juce::PopupMenu subMenu;
        subMenu.setLookAndFeel (&menuLook_);
        addPresetItems (subMenu, subFolder.presets);
        menu.addSubMenu (subFolder.folder.getFileName(), subMenu, true);
    }

    addPresetItems (menu, rootPresets);

    if (scan.tooDeep || scan.tooManyEntries)
    {
        presetScanStoppedEarly_ = true;
        menu.addSeparator();
        menu.addItem (scanStoppedItemId, scanStoppedText, false, false);
    }

    return menu;
}

int KyMainMenuHandler::presetSelectArrow (bool next, juce::String currentPath, juce::String folder)
{
    if (currentPath.isEmpty())
        return 0;

    getMyPresetPopupMenu (folder);
    const int n = presetPaths_.size();

    if (n == 0)
        return 0;

    const int found = presetPaths_.indexOf (currentPath);

    if (found >= 0)
        presetIndex_ = found;

    // A position left from a longer list counts as just past the end.
    const int p = juce::jmin (presetIndex_, n);
    const int position = stepPosition (p, n, next);

    presetIndex_ = position;
    return position + 1;
}
