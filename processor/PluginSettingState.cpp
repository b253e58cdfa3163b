#include "PluginSettingState.h"
#include "KySafeFile.h"

namespace
{
// An XDG base folder: the variable when it holds an absolute path, else the fallback
// below the home folder.
juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    const juce::String value (juce::SystemStats::getEnvironmentVariable (variable, {}));
    if (juce::File::isAbsolutePath (value))
        return juce::File (value);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}

bool isWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto digits = trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;
    return digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly ("0123456789");
}

// The stored whole number under a key, or the fallback when the key is missing or does
// not hold a number.
int readInt (juce::PropertiesFile& file, const juce::String& key, int fallback)
{
    if (! file.containsKey (key))
        return fallback;
    const auto text = file.getValue (key);
    return isWholeNumber (text) ? text.trim().getIntValue() : fallback;
}

constexpr int maxWindowSide = 16384;
} // namespace

PluginSettingState::PluginSettingState()
{
    for (int s = 0; s < 8; ++s)
    {
        noteSetKeyNames_[s] = "set" + juce::String (s + 1) + "_trk";
        for (int t = 0; t < 8; ++t)
            trkOutNoteSets_[s][t] = 36 + t;
    }

    windowWidth_ = defaultWindowWidth_;
    windowHeight_ = defaultWindowHeight_;
}

juce::File PluginSettingState::getSettingsFolder()
{
    return xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("Tesmaro");
}

juce::File PluginSettingState::getDefaultPresetFolder()
{
    return xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("Audio/Presets/Tesmaro/KY-ZAN_vell");
}

void PluginSettingState::loadSettingFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KY-ZAN_vell";
    options.filenameSuffix = "ini";
    // An absolute folder: the settings live in the XDG config folder, not in the home root.
    options.folderName = getSettingsFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    appProperties_.setStorageParameters (options);

    // The framework's reader would wait forever on a FIFO and takes time growing with the
    // square of the number of keys: it gets only a regular file of a real file's size.
    // Anything else that has the name leaves the defaults in place and is never replaced.
    const auto settingsFile = options.getDefaultFile();
    juce::MemoryBlock bytes;

    if (KySafeFile::exists (settingsFile)
        && KySafeFile::readRegularFile (settingsFile, maxSettingsFileBytes, bytes).failed())
    {
        settingsFileUnreadable_ = true;
        presetLocation_ = getDefaultPresetFolder().getFullPathName();
        return;
    }

    auto* file = appProperties_.getUserSettings();
    if (file == nullptr)
        return;

    presetLocation_ = file->containsKey ("presetLocation") ? file->getValue ("presetLocation")
                                                            : getDefaultPresetFolder().getFullPathName();
    isOpenGLOn_ = readInt (*file, "openglonoff", 0) != 0;

    int width = readInt (*file, "window_width", defaultWindowWidth_);
    int height = readInt (*file, "window_height", defaultWindowHeight_);

    // A width of 0 or less means "no size remembered"; any other absurd size is read as
    // if it were missing, so the editor never opens at an impossible size.
    if (width > maxWindowSide || (width > 0 && (height <= 0 || height > maxWindowSide)))
    {
        width = defaultWindowWidth_;
        height = defaultWindowHeight_;
    }
    setWindowSize (width, height);

    for (int m = 0; m < 8; ++m)
        for (int t = 0; t < 8; ++t)
            trkOutNoteSets_[m][t] = readInt (*file, noteSetKeyNames_[m] + juce::String (t + 1), trkOutNoteSets_[m][t]);
}

void PluginSettingState::setWindowSize (int width, int height)
{
    if (width != windowWidth_)
    {
        windowWidth_ = width;
        windowHeight_ = height;
    }
}

void PluginSettingState::updateAndSaveSettingFile()
{
    if (settingsFileUnreadable_)
        return;

    auto* file = appProperties_.getUserSettings();
    if (file == nullptr)
        return;

    const bool hasSize = windowWidth_ > 0;
    file->setValue ("presetLocation", presetLocation_.toString());
    file->setValue ("openglonoff", isOpenGLOn_);
    file->setValue ("window_width", hasSize ? windowWidth_ : defaultWindowWidth_);
    file->setValue ("window_height", hasSize ? windowHeight_ : defaultWindowHeight_);

    for (int m = 0; m < 8; ++m)
        for (int t = 0; t < 8; ++t)
            file->setValue (noteSetKeyNames_[m] + juce::String (t + 1), trkOutNoteSets_[m][t]);

    const juce::ScopedLock lock (file->getLock());
    file->saveIfNeeded();
}
