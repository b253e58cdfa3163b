#include "KyMainMenuHandler.h"
#include <algorithm>
#include <filesystem>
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

void sortPaths (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), KyMainMenuHandler::comesBefore);
}

// Every sub-folder below folder at any depth, hidden ones (and what they hold) left out.
// Symbolic links are followed, but each real folder is entered once, so link cycles end.
void findSubFolders (const juce::File& folder, std::set<std::string>& entered, juce::Array<juce::File>& found)
{
    auto children = folder.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false, "*",
                                           juce::File::FollowSymlinks::no);
    sortPaths (children);

    for (const auto& child : children)
    {
        const auto real = realPathOf (child);

        if (real.empty() || ! entered.insert (real).second)
            continue;

        found.add (child);
        findSubFolders (child, entered, found);
    }
}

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

void KyMainMenuHandler::addPresetItems (juce::PopupMenu& menu, const juce::File& folder, bool includeHidden)
{
    const int what = juce::File::findFiles | (includeHidden ? 0 : juce::File::ignoreHiddenFiles);
    auto files = folder.findChildFiles (what, false, "*", juce::File::FollowSymlinks::no);
    sortPaths (files);

    for (const auto& file : files)
    {
        if (! file.getFileExtension().equalsIgnoreCase (".zip") || ! file.existsAsFile())
            continue;

        menu.addItem (presetPaths_.size() + 1, file.getFileNameWithoutExtension(), true, false);
        presetPaths_.add (file.getFullPathName());
    }
}

juce::PopupMenu KyMainMenuHandler::getMyPresetPopupMenu (juce::String folder)
{
    presetPaths_.clear();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook_);

    const auto root = presetFolderToScan (folder);

    if (root == juce::File())
        return menu;

    std::set<std::string> entered { realPathOf (root) };
    juce::Array<juce::File> subFolders;
    findSubFolders (root, entered, subFolders);
    sortPaths (subFolders);

    for (const auto& subFolder : subFolders)
    {
        juce::PopupMenu subMenu;
        subMenu.setLookAndFeel (&menuLook_);
        addPresetItems (subMenu, subFolder, true);
        menu.addSubMenu (subFolder.getFileName(), subMenu, true);
    }

    addPresetItems (menu, root, false);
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
    const int position = next ? (p < n - 1 ? p + 1 : 0) : (p > 0 ? p - 1 : n - 1);

    presetIndex_ = position;
    return position + 1;
}
