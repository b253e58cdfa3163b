#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <unordered_map>

// The per-user settings (preset folder, OpenGL choice, window size, eight output-note
// sets) kept in a small settings file, plus the per-instance fields the processor and the
// editor share. The file is read once by the processor constructor and written once by
// its destructor. Several instances in one process (or several processes) share the file:
// an instance's close writes only the keys it changed since it read the file, merged into
// the file as it is then, so it never undoes what another instance's close wrote.
class PluginSettingState
{
public:
    // A value any thread may read and write.
    class SharedText : public juce::Value::ValueSource
    {
    public:
        explicit SharedText (const juce::String& text) : text_ (text) {}
        juce::var getValue() const override;
        void setValue (const juce::var& newValue) override;

    private:
        struct Notice : juce::AsyncUpdater
        {
            explicit Notice (SharedText& s) : source (s) {}
            ~Notice() override { cancelPendingUpdate(); }
            void handleAsyncUpdate() override { source.sendChangeMessage (true); }
            SharedText& source;
        } notice_ { *this };
        mutable juce::SpinLock lock_;
        juce::var text_;
    };

    PluginSettingState();
    virtual ~PluginSettingState() = default;

    // A real settings file holds 68 short keys; one larger than this is not read.
    static constexpr size_t maxSettingsFileBytes = 64 * 1024;

    void loadSettingFile();
    void setWindowSize (int width, int height);
    void updateAndSaveSettingFile();

    // The folder of the settings file: $XDG_CONFIG_HOME/Tesmaro (~/.config/Tesmaro).
    static juce::File getSettingsFolder();
    // The preset folder used when the settings name none:
    // $XDG_DATA_HOME/Audio/Presets/Tesmaro/KY-ZAN_vell (under ~/.local/share).
    static juce::File getDefaultPresetFolder();

    juce::ApplicationProperties appProperties_;
    float currentSampleRate_ = 44100.0f;
    // Written by the first audio block only.
    std::atomic<bool> playHeadHandedOver_ { false };
    bool isOpenGLOn_ = false;
    juce::String currentPresetPath_;
    // True while currentPresetPath_ came from a pasted state: "Save" then never writes it
    // without "Save as". Set by the editor's paste, cleared by a host's state restore and
    // by the editor's preset loads and saves (host thread or message thread).
    std::atomic<bool> presetPathFromPaste_ { false };
    juce::String lastSaveFolder_;
    // Written by a host's restore on its thread and by the editor, shown by the editor's
    // preset button on the message thread: its text is copied under a lock of its own, and
    // its listeners hear of a change on the message thread.
    juce::Value presetName_ { new SharedText ("Preset") };
    juce::Value presetLocation_ { juce::var (juce::String()) };
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    const int defaultWindowWidth_ = 882;
    const int defaultWindowHeight_ = 329;
    std::unordered_map<int, juce::String> noteSetKeyNames_;
    int trkOutNoteSets_[8][8];

private:
    // Set when the settings file exists but could not be read (not a regular file, larger
    // than maxSettingsFileBytes, no permission): the defaults are used and the file is
    // never overwritten. Written by loadSettingFile, read by updateAndSaveSettingFile.
    bool settingsFileUnreadable_ = false;

    // Every key's text as this instance would write it now.
    juce::StringPairArray settingValues() const;

    // Every key's text as this instance read it: the file's own text where the file held
    // the key, else the default's. A key whose text now differs was changed here. Written
    // by loadSettingFile, read by updateAndSaveSettingFile.
    juce::StringPairArray loadedValues_ { false };

    JUCE_DECLARE_NON_COPYABLE (PluginSettingState)
};
