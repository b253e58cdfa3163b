#include "KyPresetCommands.h"
#include "KyEditorDialogs.h"
#include "KyMainMenuHandler.h"
#include "KyPresetFile.h"
#include "PluginProcessor.h"

namespace
{
// An absolute path without "." or ".." parts, so its text says where it lies.
bool isPlainAbsolutePath (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    juce::StringArray parts;
    parts.addTokens (path, juce::File::getSeparatorString(), {});
    return ! parts.contains (".") && ! parts.contains ("..");
}
} // namespace

KyPresetCommands::KyPresetCommands (KyzanvellAudioProcessor& processor, KyMainMenuHandler& handler,
                                    KyEditorDialogs& dialogs)
    : processor_ (processor), handler_ (handler), dialogs_ (dialogs)
{
}

KyPresetCommands::~KyPresetCommands() = default;

bool KyPresetCommands::loadPreset (int id)
{
    if (id < 1 || id > handler_.presetPaths_.size() || processor_.isLoadingState_)
        return false;

    const auto path = handler_.presetPaths_[id - 1];

    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File archive (path);
    auto state = KyPresetFile::readState (archive);

    if (state == nullptr)
        return false;

    processor_.loadStateFromXML (state.get());
    processor_.currentPresetPath_ = archive.getFullPathName();
    ownArchives_.addIfNotAlreadyThere (archive.getFullPathName());

    if (onPresetLoaded)
        onPresetLoaded();

    return true;
}

bool KyPresetCommands::maySaveInPlace (const juce::String& presetPath) const
{
    if (! isPlainAbsolutePath (presetPath))
        return false;

    const auto archive = juce::File (presetPath).withFileExtension ("zip");

    if (ownArchives_.contains (archive.getFullPathName()))
        return true;

    const auto folder = KyMainMenuHandler::presetFolderToScan (processor_.presetLocation_.toString());
    return folder != juce::File() && isPlainAbsolutePath (folder.getFullPathName()) && archive.isAChildOf (folder);
}

void KyPresetCommands::savePreset (int commandId)
{
    if (commandId != saveCommandId && commandId != saveAsCommandId)
        return;

    const auto current = processor_.currentPresetPath_;

    if (commandId == saveAsCommandId || ! maySaveInPlace (current))
    {
        saveAs();
        return;
    }

    const auto archive = juce::File (current).withFileExtension ("zip");
    juce::WeakReference<KyPresetCommands> self (this);

    dialogs_.askOverwrite ([self, archive] (bool ok)
    {
        if (ok && self != nullptr)
            self->writePreset (archive, false);
    });
}

void KyPresetCommands::saveAs()
{
    const auto startText = processor_.lastSaveFolder_.isNotEmpty() ? processor_.lastSaveFolder_
                                                                    : processor_.presetLocation_.toString();
    const auto start = juce::File::isAbsolutePath (startText) ? juce::File (startText) : juce::File();
    juce::WeakReference<KyPresetCommands> self (this);

    dialogs_.chooseSaveFile ("save preset as...", start, "*.kypreset", [self] (const juce::File& chosen)
    {
        if (self == nullptr || chosen == juce::File())
            return;

        // The chosen name with ".kypreset" (appended when it has another extension) names
        // the preset; the archive beside it carries ".zip" instead.
        const auto named = chosen.getFileExtension().equalsIgnoreCase (".kypreset")
                               ? chosen
                               : juce::File (chosen.getFullPathName() + ".kypreset");
        const auto archive = named.withFileExtension ("zip");

        if (! archive.exists())
        {
            self->writePreset (archive, true);
            return;
        }

        self->dialogs_.askOverwrite ([self, archive] (bool ok)
        {
            if (ok && self != nullptr)
                self->writePreset (archive, true);
        });
    });
}

void KyPresetCommands::writePreset (const juce::File& archive, bool adopt)
{
    const auto name = archive.getFileNameWithoutExtension();
    const auto previousName = processor_.presetName_.getValue();

    // The saved state carries its new name.
    processor_.presetName_ = name;
    const auto state = processor_.getXmlStateForSaveingPreset();
    const auto result = KyPresetFile::writeArchive (archive, state, name + ".kypreset");

    if (result.failed())
    {
        processor_.presetName_ = previousName;
        dialogs_.showMessage ("The preset could not be saved.\n" + result.getErrorMessage());
        return;
    }

    ownArchives_.addIfNotAlreadyThere (archive.getFullPathName());

    if (adopt)
    {
        processor_.currentPresetPath_ = archive.getFullPathName();
        processor_.lastSaveFolder_ = archive.getParentDirectory().getFullPathName();
    }
}

void KyPresetCommands::showPresetMenu (juce::Button& button, int editorWidth, int editorHeight)
{
    if (processor_.isLoadingState_)
        return;

    const auto folder = processor_.presetLocation_.toString();

    if (folder.isEmpty())
    {
        button.setState (juce::Button::buttonNormal);
        return;
    }

    handler_.lastPresetMenuResult_ = 0;
    const auto menu = handler_.getMyPresetPopupMenu (folder);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (button)
                             .withMinimumWidth ((int) ((float) editorWidth * 0.2f))
                             .withMaximumNumColumns (8)
                             .withStandardItemHeight ((int) ((float) editorHeight * 0.069f));

    juce::WeakReference<KyPresetCommands> self (this);
    juce::Component::SafePointer<juce::Button> target (&button);

    dialogs_.showPopup (menu, options, [self, target] (int result)
    {
        if (self == nullptr)
            return;

        self->handler_.lastPresetMenuResult_ = result;

        if (result > 0)
        {
            self->loadPreset (result);
            juce::Component::unfocusAllComponents();
        }

        if (target != nullptr)
            target->setState (juce::Button::buttonNormal);
    });
}

void KyPresetCommands::stepPreset (bool next)
{
    if (processor_.isLoadingState_)
        return;

    const int id = handler_.presetSelectArrow (next, processor_.currentPresetPath_, processor_.presetLocation_.toString());

    if (id >= 1 && id <= handler_.presetPaths_.size())
        loadPreset (id);
}
