/*
 * Carries out the preset commands on the processor's state, using the handler's listing as the map
 * from menu id to file: id k is presetPaths_[k - 1], so a popup or an arrow must have relisted the
 * folder before loadPreset reads it. Saving runs from savePreset to saveAs or the overwrite
 * question and on to writePreset, each later step started from a dialog callback that first checks
 * a weak reference. Loads and saves record archives in ownArchives_, which maySaveInPlace
 * consults, and stepPreset keeps stoppedPass_ between clicks so a pass cut short by its time
 * budget resumes there.
 */
#include "KyPresetCommands.h"
#include "KyEditorDialogs.h"
#include "KyMainMenuHandler.h"
#include "KyPresetFile.h"
#include "KySafeFile.h"
#include "PluginProcessor.h"
#include <utility>

namespace
{
// An absolute path without "." or ".." parts, so its text says where it lies.
bool isPlainAbsolutePath (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return false;

    juce::StringArray parts;
    // Splitting on the separator makes each part a whole name: "/a/../b" gives "", "a", "..", "b"
    // and is refused, while "/a/..b" passes.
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

bool KyPresetCommands::loadPreset (int id, juce::String* whyNot)
{
    // Ids outside the current listing are refused, and so is every load while the processor is
    // still loading a state.
    if (id < 1 || id > handler_.presetPaths_.size() || processor_.isLoadingState_)
        return false;

    const auto path = handler_.presetPaths_[id - 1];

    // juce::File expects an absolute path, so any other listed text is refused without a message.
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File archive (path);
    juce::String problem;
    auto state = KyPresetFile::readState (archive, &problem);

    if (state == nullptr)
    {
        // For /p/Warm.zip the reason gets the prefix "Warm" could not be loaded, and the message
        // shown when no caller collects it starts with "The preset ".
        problem = "\"" + archive.getFileNameWithoutExtension() + "\" could not be loaded: " + problem;

        if (whyNot != nullptr)
            *whyNot = problem;
        else
            dialogs_.showMessage ("The preset " + problem);

        return false;
    }

    processor_.loadStateAsUndoStep (*state);
    // The current path is set only after the state loaded, and clearing the paste flag lets "Save"
    // replace this archive in place.
    processor_.currentPresetPath_ = archive.getFullPathName();
    processor_.presetPathFromPaste_ = false;
    ownArchives_.addIfNotAlreadyThere (archive.getFullPathName());

    if (onPresetLoaded)
        onPresetLoaded();
    if (onStateChanged)
        onStateChanged();

    return true;
}

bool KyPresetCommands::maySaveInPlace (const juce::String& presetPath) const
{
    // A path a pasted state brought is written only after "Save as" chose it.
    if (! isPlainAbsolutePath (presetPath) || processor_.presetPathFromPaste_)
        return false;

    // Save writes the .zip beside the named preset: "/p/Warm.kypreset" gives "/p/Warm.zip".
    const auto archive = juce::File (presetPath).withFileExtension ("zip");

    if (ownArchives_.contains (archive.getFullPathName()))
        return true;

    const auto folder = KyMainMenuHandler::presetFolderToScan (processor_.presetLocation_.toString());
    // Otherwise the archive must lie inside the preset folder; both paths are plain, so isAChildOf
    // compares texts that say where the files lie.
    return folder != juce::File() && isPlainAbsolutePath (folder.getFullPathName()) && archive.isAChildOf (folder);
}

void KyPresetCommands::savePreset (int commandId)
{
    if (commandId != saveCommandId && commandId != saveAsCommandId)
        return;

    const auto current = processor_.currentPresetPath_;

    // "Save" becomes "Save as..." whenever the current path may not be written in place.
    if (commandId == saveAsCommandId || ! maySaveInPlace (current))
    {
        saveAs();
        return;
    }

    const auto archive = juce::File (current).withFileExtension ("zip");
    // The answer comes later, so the write happens only if this object still exists; adopt is
    // false, so the current path stays as it is.
    juce::WeakReference<KyPresetCommands> self (this);

    dialogs_.askOverwrite (archive, [self, archive] (bool ok)
    {
        if (ok && self != nullptr)
            self->writePreset (archive, false);
    });
}

void KyPresetCommands::saveAs (const juce::File& chosenBefore)
{
    // The chooser starts in the folder last saved to, else in the preset folder; a relative text
    // gives an empty File.
    const auto startText = processor_.lastSaveFolder_.isNotEmpty() ? processor_.lastSaveFolder_
                                                                    : processor_.presetLocation_.toString();
    auto start = juce::File::isAbsolutePath (startText) ? juce::File (startText) : juce::File();
    juce::WeakReference<KyPresetCommands> self (this);

    // On first use the preset folder (the default one or the musician's) does not exist
    // yet: it is made now, parents included, so the chooser opens in it.
    if (startText == processor_.presetLocation_.toString())
        makeFolderInPresetFolder (start);

    // After "Cancel" on the overwrite question the chooser reopens on the name typed before.
    if (chosenBefore != juce::File())
        start = chosenBefore;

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

        self->dialogs_.askOverwrite (archive, [self, archive, chosen] (bool ok)
        {
            if (self == nullptr)
                return;

            // Cancel reopens the chooser on the chosen name as typed, not on the one with
            // ".kypreset" appended.
            if (ok)
                self->writePreset (archive, true);
            else
                self->saveAs (chosen);
        });
    });
}

void KyPresetCommands::writePreset (const juce::File& archive, bool adopt)
{
    const auto name = archive.getFileNameWithoutExtension();
    const auto previousName = processor_.presetName_.getValue();

    // The parent is made only when it lies in the preset folder; elsewhere a missing folder makes
    // writeArchive fail.
    makeFolderInPresetFolder (archive.getParentDirectory());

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
        processor_.presetPathFromPaste_ = false;
        processor_.lastSaveFolder_ = archive.getParentDirectory().getFullPathName();
    }

    if (onStateChanged)
        onStateChanged();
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
    // Sizes follow the editor: 800 by 600 gives a minimum width of 160 and items 41 high (600 ×
    // 0.069 = 41.4, cut to 41).
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (button)
                             .withMinimumWidth ((int) ((float) editorWidth * 0.2f))
                             .withMaximumNumColumns (8)
                             .withStandardItemHeight ((int) ((float) editorHeight * 0.069f));

    juce::WeakReference<KyPresetCommands> self (this);
    // The button may be deleted before the popup answers; the SafePointer then reads null and the
    // button is left alone.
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

void KyPresetCommands::makeFolderInPresetFolder (const juce::File& folder)
{
    const auto presetFolder = processor_.presetLocation_.toString();

    if (! isPlainAbsolutePath (presetFolder) || KySafeFile::exists (folder))
        return;

    const juce::File root (presetFolder);

    if (folder == root || folder.isAChildOf (root))
        folder.createDirectory();
}

void KyPresetCommands::stepPreset (bool next)
{
    if (processor_.isLoadingState_)
        return;

    const auto folder = processor_.presetLocation_.toString();
    // This relists the folder, so presetPaths_ and n match the id it returns; 0 means nothing is
    // listed or there is no current preset.
    int id = handler_.presetSelectArrow (next, processor_.currentPresetPath_, folder);
    const int n = handler_.presetPaths_.size();

    if (id < 1 || id > n)
    {
        // Silent when there is no current preset or no folder to list; the message is for a folder
        // that lists nothing.
        if (processor_.currentPresetPath_.isNotEmpty() && presetFolderToScanExists())
            dialogs_.showMessage ("No preset was found in " + folder);
        return;
    }

    // A pass stopped by the last click goes on after the preset it reached.
    const auto stopped = std::exchange (stoppedPass_, {});
    // std::exchange clears the stopped pass, so only this click uses it, and only when the current
    // preset and direction are unchanged: with 10 presets, after at index 6 and next true, the
    // pass goes on at index 7, id 8.
    if (stopped.from == processor_.currentPresetPath_ && stopped.next == next)
    {
        if (const int at = handler_.presetPaths_.indexOf (stopped.after); at >= 0)
        {
            const int position = KyMainMenuHandler::stepPosition (at, n, next);
            handler_.presetIndex_ = position;
            id = position + 1;
        }
    }

    // A preset that does not load is passed over to the next one, at most once round the
    // list (up to the current preset); the arrows then go on from the preset reached.
    const int start = handler_.presetPaths_.indexOf (processor_.currentPresetPath_);
    // start is -1 when the current preset is not listed; then the loop may try all n presets.
    juce::StringArray passedOver;
    const auto began = juce::Time::getMillisecondCounterHiRes();

    // The loop ends after n tries or on reaching the current preset: with 5 presets, the current
    // one at index 2 and next true from index 3, it tries 3, 4, 0 and 1. The time check runs from
    // the second try on, so each click tries at least one preset.
    for (int tries = 0; tries < n && id - 1 != start; ++tries)
    {
        // Within the click's time: a pass over many presets that do not load stops, says
        // where, and leaves the rest to the next click.
        if (tries > 0 && juce::Time::getMillisecondCounterHiRes() - began > passBudgetMs)
        {
            // The preset one step back from id is the last one passed over, stored so the next
            // click starts just after it.
            const auto last = juce::File (handler_.presetPaths_[KyMainMenuHandler::stepPosition (id - 1, n, ! next)]);
            stoppedPass_ = { processor_.currentPresetPath_, last.getFullPathName(), next };
            dialogs_.showMessage ("Passed over " + juce::String (passedOver.size()) + " presets that do not load, up to \""
                                  + last.getFileNameWithoutExtension() + "\"; the next click goes on from there:\n"
                                  + summary (passedOver));
            return;
        }

        juce::String whyNot;

        if (loadPreset (id, &whyNot))
        {
            if (! passedOver.isEmpty())
                dialogs_.showMessage ("Passed over:\n" + summary (passedOver));
            return;
        }

        passedOver.add (whyNot);
        const int position = KyMainMenuHandler::stepPosition (id - 1, n, next);
        handler_.presetIndex_ = position;
        id = position + 1;
    }

    // "other" appears when the current preset is listed, as the loop never tries it.
    dialogs_.showMessage ("No " + juce::String (start >= 0 ? "other " : "") + "preset in " + folder
                          + " could be loaded:\n" + summary (passedOver));
}

bool KyPresetCommands::presetFolderToScanExists() const
{
    return KyMainMenuHandler::presetFolderToScan (processor_.presetLocation_.toString()) != juce::File();
}

juce::String KyPresetCommands::summary (const juce::StringArray& problems)
{
    // Eight problems show the first five and a last line "and 3 more".
    constexpr int maxShown = 5;
    juce::StringArray shown;

    for (int i = 0; i < juce::jmin (maxShown, problems.size()); ++i)
        shown.add (problems[i]);

    if (problems.size() > maxShown)
        shown.add ("and " + juce::String (problems.size() - maxShown) + " more");

    return shown.joinIntoString ("\n");
}
