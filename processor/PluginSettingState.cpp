#include "PluginSettingState.h"
#include "KySafeFile.h"
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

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

// Instances of one process write the settings file one at a time.
std::mutex& settingsFileMutex()
{
    static std::mutex mutex;
    return mutex;
}

// An advisory lock on the settings folder (flock), which other processes of the plugin
// take for their writes too. It waits at most about two seconds for another process's
// write; without it the write goes ahead (a lost race costs at most that process's keys).
class SettingsFolderLock
{
public:
    explicit SettingsFolderLock (const juce::File& folder)
    {
        // O_DIRECTORY: whatever else has the folder's name is not opened (nor waited on).
        fd_ = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        for (int attempt = 0; attempt < 400; ++attempt)
        {
            if (::flock (fd_, LOCK_EX | LOCK_NB) == 0)
                return;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    ~SettingsFolderLock()
    {
        if (fd_ >= 0)
            ::close (fd_); // releases the lock
    }

    SettingsFolderLock (const SettingsFolderLock&) = delete;
    SettingsFolderLock& operator= (const SettingsFolderLock&) = delete;

private:
    int fd_ = -1;
};

// True when the framework's XML parser can read the bytes without looping: it loops for ever
// on a processing instruction inside the element (it goes back to the instruction for the
// text after it). A settings file it writes has its one instruction before the element.
bool parserCanReadSettings (const juce::MemoryBlock& bytes)
{
    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    size_t element = 0;
    while ((element = text.find ('<', element)) != std::string_view::npos
           && element + 1 < text.size() && (text[element + 1] == '?' || text[element + 1] == '!'))
        ++element;

    return element == std::string_view::npos || text.find ("<?", element) == std::string_view::npos;
}

// The keys and texts of a settings file's bytes, read the way the framework's properties
// file reads its XML form; none when the bytes are no such file.
juce::StringPairArray settingsInBytes (const juce::MemoryBlock& bytes)
{
    juce::StringPairArray values (false);
    if (! parserCanReadSettings (bytes))
        return values;
    if (auto root = juce::XmlDocument::parse (bytes.toString()); root != nullptr && root->hasTagName ("PROPERTIES"))
        for (auto* e : root->getChildWithTagNameIterator ("VALUE"))
            if (const auto name = e->getStringAttribute ("name"); name.isNotEmpty())
                values.set (name, e->getStringAttribute ("val"));
    return values;
}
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
        && (KySafeFile::readRegularFile (settingsFile, maxSettingsFileBytes, bytes).failed()
            || ! parserCanReadSettings (bytes)))
    {
        settingsFileUnreadable_ = true;
        presetLocation_ = getDefaultPresetFolder().getFullPathName();
        return;
    }

    auto* file = appProperties_.getUserSettings();
    if (file == nullptr)
        return;

    presetLocation_ = getDefaultPresetFolder().getFullPathName();
    loadedValues_ = settingValues();
    for (const auto& key : loadedValues_.getAllKeys())
        if (file->containsKey (key))
            loadedValues_.set (key, file->getValue (key));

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

juce::StringPairArray PluginSettingState::settingValues() const
{
    juce::StringPairArray values (false);
    const bool hasSize = windowWidth_ > 0;
    values.set ("presetLocation", presetLocation_.toString());
    values.set ("openglonoff", juce::var (isOpenGLOn_).toString());
    values.set ("window_width", juce::String (hasSize ? windowWidth_ : defaultWindowWidth_));
    values.set ("window_height", juce::String (hasSize ? windowHeight_ : defaultWindowHeight_));

    for (int m = 0; m < 8; ++m)
        for (int t = 0; t < 8; ++t)
            values.set (noteSetKeyNames_.at (m) + juce::String (t + 1), juce::String (trkOutNoteSets_[m][t]));
    return values;
}

void PluginSettingState::updateAndSaveSettingFile()
{
    if (settingsFileUnreadable_)
        return;

    auto* file = appProperties_.getUserSettings();
    if (file == nullptr)
        return;

    const auto target = file->getFile();
    target.getParentDirectory().createDirectory();

    const std::lock_guard<std::mutex> inProcess (settingsFileMutex());
    const SettingsFolderLock otherProcesses (target.getParentDirectory());

    // The file as it is now, with what other instances wrote since this one read it. One
    // that cannot be read now is left as it is.
    juce::StringPairArray merged (false);
    if (KySafeFile::exists (target))
    {
        juce::MemoryBlock bytes;
        if (KySafeFile::readRegularFile (target, maxSettingsFileBytes, bytes).failed() || ! parserCanReadSettings (bytes))
            return;
        merged = settingsInBytes (bytes);
    }

    // The keys this instance changed, and any the file lacks.
    const auto mine = settingValues();
    bool needsWriting = false;
    for (const auto& key : mine.getAllKeys())
    {
        const bool changedHere = ! loadedValues_.containsKey (key) || loadedValues_[key] != mine[key];
        const bool missing = ! merged.containsKey (key);
        if ((changedHere || missing) && (missing || merged[key] != mine[key]))
        {
            merged.set (key, mine[key]);
            needsWriting = true;
        }
    }

    if (! needsWriting)
        return;

    const juce::ScopedLock lock (file->getLock());
    file->clear();
    for (const auto& key : merged.getAllKeys())
        file->setValue (key, merged[key]);
    file->save();
}

juce::var PluginSettingState::SharedText::getValue() const
{
    const juce::SpinLock::ScopedLockType hold (lock_);
    return text_;
}

void PluginSettingState::SharedText::setValue (const juce::var& newValue)
{
    {
        const juce::SpinLock::ScopedLockType hold (lock_);
        if (newValue.equalsWithSameType (text_))
            return;
        text_ = newValue;
    }
    notice_.triggerAsyncUpdate();
}
