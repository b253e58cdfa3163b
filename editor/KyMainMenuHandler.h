#pragma once

#include <JuceHeader.h>
#include "KyCLAF_Main.h"

// The editor's preset listing: builds the preset popup over the preset folder and its
// sub-folders, keeps the listed paths (menu id k stands for presetPaths_[k - 1]) and finds
// the preset before or after the current one for the arrows. Also holds the three web
// links and the look of every popup menu of the editor. Message thread only.
class KyMainMenuHandler
{
public:
    // The web addresses behind the main menu's link commands.
    static constexpr const char* homePageAddress = "https://example.invalid/ky-zan_vell/";
    static constexpr const char* manualPageAddress = "https://example.invalid/ky-zan_vell/manual/";
    static constexpr const char* contactPageAddress = "https://example.invalid/ky-zan_vell/contact/";

    KyMainMenuHandler();
    virtual ~KyMainMenuHandler();

    // Bounds of one listing: folder levels below the preset folder that are entered, and
    // directory entries looked at in all. A tree beyond them is listed up to where the
    // scan stopped, and the popup says so with a disabled last item.
    static constexpr int maxScanDepth = 16;
    static constexpr int maxScanEntries = 20000;
    static constexpr int scanStoppedItemId = 99999999;
    static constexpr const char* scanStoppedText = "Not every preset is listed: the folder tree is too deep or too large";

    // Empties presetPaths_ and returns a popup (drawn by menuLook_) that lists the presets
    // of the folder: first one submenu per sub-folder at any depth (hidden folders left
    // out; in path order ignoring case; each holding the folder's own "*.zip" files, hidden
    // ones included), then the folder's own "*.zip" files (hidden ones left out), in the same
    // order. Only regular files (or links to them) are presets: a FIFO, a device or a
    // folder named "*.zip" is left out. Item ids are 1 to the number of presets, in that
    // order. Nothing is scanned when the folder is empty, not an absolute path, missing or
    // the file system root.
    juce::PopupMenu getMyPresetPopupMenu (juce::String folder);

    // Relists the folder and returns the menu id of the preset before (next false) or after
    // (next true) currentPath, wrapping around; when currentPath is not listed, steps from
    // the position reached last (presetIndex_). 0 when currentPath is empty or nothing is
    // listed.
    int presetSelectArrow (bool next, juce::String currentPath, juce::String folder);
    // The list position an arrow goes to from position p of n entries (0-based), round
    // the ends.
    static int stepPosition (int p, int n, bool next) noexcept
    {
        return next ? (p < n - 1 ? p + 1 : 0) : (p > 0 ? p - 1 : n - 1);
    }

    // The folder to list for a preset folder setting, or an empty File when it is empty,
    // relative, missing or the file system root.
    static juce::File presetFolderToScan (const juce::String& folder);

    // Full path order ignoring the case of ASCII letters, then by the exact text: the same
    // order whatever the machine's locale.
    static bool comesBefore (const juce::File& a, const juce::File& b);

    juce::Array<juce::String> presetPaths_;
    int presetIndex_ = -1;
    int lastPresetMenuResult_ = 0;
    // Set by the last listing when it stopped at the bounds above.
    bool presetScanStoppedEarly_ = false;
    juce::HyperlinkButton homePageLink_, manualPageLink_, contactPageLink_;
    KyCLAF_Main menuLook_;

private:
    void addPresetItems (juce::PopupMenu& menu, const juce::Array<juce::File>& presets);

    JUCE_DECLARE_NON_COPYABLE (KyMainMenuHandler)
};
