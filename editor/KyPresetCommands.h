#pragma once

#include <JuceHeader.h>
#include <functional>

class KyzanvellAudioProcessor;
class KyMainMenuHandler;
class KyEditorDialogs;

// The editor's preset commands: the preset popup, the arrows, loading a listed preset,
// "Save" and "Save as...". Questions, choosers and error reports go through the editor's
// dialogs; their answers come back later, so every callback first checks that this object
// (owned by the editor) still exists. Message thread only.
//
// Safety rules on top of the plain commands:
// - A preset that cannot be read (vanished, a folder, not a ZIP archive, no entry, an entry
//   that is too big or not our state) loads nothing and does not become the current preset.
// - "Save" replaces only an archive inside the preset folder or one this object loaded or
//   saved; for any other current path (one a pasted or restored state brought) it runs
//   "Save as...". An existing archive is never replaced without asking.
// - Archives are written to a temporary file and moved over the old one only when complete;
//   a failed write is reported and leaves the old archive and the current preset as they were.
class KyPresetCommands
{
public:
    static constexpr int saveCommandId = 100000001;
    static constexpr int saveAsCommandId = 100000002;

    KyPresetCommands (KyzanvellAudioProcessor& processor, KyMainMenuHandler& handler, KyEditorDialogs& dialogs);
    ~KyPresetCommands();

    // Loads the preset with menu id (1 to the number of listed presets). True when a state
    // was loaded; then the archive is the current preset and onPresetLoaded has run.
    bool loadPreset (int id);

    // commandId saveCommandId ("Save") or saveAsCommandId ("Save as...").
    void savePreset (int commandId);

    // The "preset" button: the popup of every preset at the button, sized from the editor's
    // width and height; a chosen preset is loaded. The button is set back to normal after.
    void showPresetMenu (juce::Button& button, int editorWidth, int editorHeight);

    // The "preset_left" (next false) and "preset_right" (next true) arrows.
    void stepPreset (bool next);

    // True when "Save" may replace the archive of this path without choosing a file.
    bool maySaveInPlace (const juce::String& presetPath) const;

    // Runs after every successful load (the editor refreshes the instrument labels).
    std::function<void()> onPresetLoaded;

private:
    void saveAs();
    // Writes the current state as the archive; on success makes it the current preset when
    // adopt is set. Reports a failure and restores the preset name.
    void writePreset (const juce::File& archive, bool adopt);

    KyzanvellAudioProcessor& processor_;
    KyMainMenuHandler& handler_;
    KyEditorDialogs& dialogs_;
    // Archives this object loaded or saved: "Save" may replace them wherever they are.
    juce::StringArray ownArchives_;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KyPresetCommands)
    JUCE_DECLARE_NON_COPYABLE (KyPresetCommands)
};
