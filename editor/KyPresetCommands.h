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
//   saved; for any other current path (one a restored state brought), and for any path a
//   pasted state brought, it runs "Save as...". An existing archive is never replaced
//   without asking, and the question names it.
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
    // was loaded; then the archive is the current preset and onPresetLoaded has run. When
    // the file does not load, whyNot receives the reason naming it; without whyNot the
    // reason is shown in a message.
    bool loadPreset (int id, juce::String* whyNot = nullptr);

    // commandId saveCommandId ("Save") or saveAsCommandId ("Save as...").
    void savePreset (int commandId);

    // The "preset" button: the popup of every preset at the button, sized from the editor's
    // width and height; a chosen preset is loaded. The button is set back to normal after.
    void showPresetMenu (juce::Button& button, int editorWidth, int editorHeight);

    // The "preset_left" (next false) and "preset_right" (next true) arrows. A preset that
    // does not load is passed over to the next one (at most once round the list) and a
    // message names it; when none loads, nothing changes and a message says so. One click
    // tries for at most passBudgetMs: a pass that would take longer stops, its message says
    // where, and the next click in the same direction goes on from there.
    void stepPreset (bool next);
    double passBudgetMs = 800.0;

    // True when "Save" may replace the archive of this path without choosing a file.
    bool maySaveInPlace (const juce::String& presetPath) const;

    // Runs after every successful load (the editor refreshes the instrument labels).
    std::function<void()> onPresetLoaded;
    // Runs after every change made here to the state outside the parameters: a load, and a
    // save, which names the preset and may make it the current one.
    std::function<void()> onStateChanged;

private:
    // Opens the save chooser; after "Cancel" on the overwrite question it opens again on the
    // name chosen before (typed), as a file dialog's own question returns to the dialog.
    void saveAs (const juce::File& chosenBefore = {});
    // Makes the folder, parents included, when it is missing and is the preset folder or
    // lies in it: a new machine has no preset folder yet.
    void makeFolderInPresetFolder (const juce::File& folder);
    bool presetFolderToScanExists() const;
    // The first few of a list of problems, one a line.
    static juce::String summary (const juce::StringArray& problems);
    // Writes the current state as the archive; on success makes it the current preset when
    // adopt is set. Reports a failure and restores the preset name.
    void writePreset (const juce::File& archive, bool adopt);

    KyzanvellAudioProcessor& processor_;
    KyMainMenuHandler& handler_;
    KyEditorDialogs& dialogs_;
    // Archives this object loaded or saved: "Save" may replace them wherever they are.
    juce::StringArray ownArchives_;

    // Where an arrow's pass stopped: the current preset then, the last preset passed over
    // and the direction. The next click from the same preset and direction goes on there.
    struct StoppedPass
    {
        juce::String from, after;
        bool next = true;
    };
    StoppedPass stoppedPass_;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KyPresetCommands)
    JUCE_DECLARE_NON_COPYABLE (KyPresetCommands)
};
