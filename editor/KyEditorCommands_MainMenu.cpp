#include "KyEditorCommands.h"
#include <algorithm>
#include <iterator>
#include "KyDisplayOpenGL.h"
#include "KyEditorCommandTarget.h"
#include "KyEditorDialogs.h"
#include "KyMainMenuHandler.h"
#include "KyStateFormat.h"
#include "KyX11Clipboard.h"
#include "KyZAN_TrkNotesSettingPanel.h"
#include "PluginProcessor.h"

namespace
{
constexpr const char* openGLEngineName = "OpenGL Renderer";

// The output notes of tracks 1 to 3: "Initialize All Param Values" keeps them.
constexpr int keptOutputNoteIndexes[] = { 137, 279, 421 };
} // namespace

juce::PopupMenu KyEditorCommands::makeMainMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (saveId, "Save");
    menu.addItem (saveAsId, "Save as...");
    menu.addItem (copyToClipboardId, "Copy to Clipboard");
    menu.addItem (pasteFromClipboardId, "Paste From Clipboard");
    menu.addSeparator();
    menu.addItem (initializeAllId, "Initialize All Param Values");
    menu.addSeparator();
    menu.addItem (setPresetFolderId, "Set Preset Folder Location");
    menu.addItem (openPresetFolderId, "Open Preset Folder");
    menu.addSeparator();
    menu.addItem (useOpenGLId, "Use OpenGL", true, processor_.isOpenGLOn_);
    menu.addSeparator();
    menu.addItem (resetWindowSizeId, "Reset Window Size");
    menu.addSeparator();
    menu.addItem (homePageId, "Visit Tesmaro");
    menu.addItem (manualPageId, "Go to Manual Page");
    menu.addItem (contactPageId, "Bug Report");
    menu.addSeparator();
    menu.addItem (aboutId, "About");
    return menu;
}

void KyEditorCommands::showMainMenu (juce::Button& button)
{
    auto& editor = editor_.editorComponent();
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) ((float) editor.getWidth() * 0.23f))
                             .withMaximumNumColumns (16)
                             .withStandardItemHeight ((int) ((float) editor.getHeight() * 0.075f));

    showPopupAt (button, makeMainMenu(), options, [this] (int result) { menuItemSelected (result); });
}

void KyEditorCommands::menuItemSelected (int id)
{
    if (id <= 0)
        return;

    const KyParamBase::ScopedModelLock lock (processor_);

    if (id < saveId)
    {
        presets_.loadPreset (id);
        return;
    }

    if (id >= firstNoteSetId && id < firstNoteSetId + 8)
    {
        const int set = id - firstNoteSetId;
        asOneUndoStep ([&] { processor_.loadTrkOutNoteSet (set); });
        return;
    }

    switch (id)
    {
        case saveId:
        case saveAsId:             presets_.savePreset (id); break;
        case initializeAllId:      initializeAllParamValues(); break;
        case setPresetFolderId:    choosePresetFolder(); break;
        case openPresetFolderId:   openPresetFolder(); break;
        case homePageId:           dialogs_.openUrl (handler_.homePageLink_.getURL()); break;
        case manualPageId:         dialogs_.openUrl (handler_.manualPageLink_.getURL()); break;
        case contactPageId:        dialogs_.openUrl (handler_.contactPageLink_.getURL()); break;
        case aboutId:              showAbout(); break;
        case resetWindowSizeId:    resetWindowSize(); break;
        case openNoteWindowId:     openNoteWindow(); break;
        case copyToClipboardId:    copyStateToClipboard(); break;
        case pasteFromClipboardId: pasteStateFromClipboard(); break;
        case useOpenGLId:          toggleOpenGL(); break;
        default:                   break;
    }
}

void KyEditorCommands::initializeAllParamValues()
{
    auto writeDefault = [this] (int index)
    {
        if (auto* parameter = processor_.apvts_->getParameter (processor_.paramIds_[index]))
            processor_.setValueToValueTree (index, parameter->getDefaultValue());
    };

    asOneUndoStep ([&]
    {
        // The snapshot selectors go first: each switch then stores the user's values into
        // the snapshot it leaves, and the defaults below land in the first snapshots
        // only. The global selector leads, so it keeps the tracks' current selections.
        writeDefault (KyZAN_ParamProfile::globalTrackSnapshotIndex);

        for (int t = 0; t < 8; ++t)
            writeDefault (processor_.trkSnapshotParamIndex_[t]);

        for (int n = 0; n < 8; ++n)
            writeDefault (processor_.bcSnapshotParamIndex_[n]);

        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            if (std::find (std::begin (keptOutputNoteIndexes), std::end (keptOutputNoteIndexes), i)
                == std::end (keptOutputNoteIndexes))
                writeDefault (i);
    });

    processor_.presetName_ = "init*";
    processor_.currentPresetPath_ = {};
    tellHostStateChanged();
}

void KyEditorCommands::choosePresetFolder()
{
    // The chooser starts in the folder that holds the current preset folder.
    const auto current = processor_.presetLocation_.toString();
    const auto parent = current.upToLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    const auto start = juce::File::isAbsolutePath (parent) ? juce::File (parent) : juce::File();

    juce::WeakReference<KyEditorCommands> self (this);

    dialogs_.chooseFolder ("Select Preset Folder of KY-ZAN_vell", start, [self] (const juce::File& chosen)
    {
        if (self != nullptr && chosen != juce::File())
            self->processor_.presetLocation_ = chosen.getFullPathName();
    });
}

void KyEditorCommands::openPresetFolder()
{
    if (! editor_.hasRootPanel())
        return;

    const auto text = processor_.presetLocation_.toString();

    if (text.isEmpty())
        return;

    // Only an existing folder is handed to the file manager.
    const auto folder = juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();

    if (folder == juce::File() || ! folder.isDirectory())
    {
        dialogs_.showMessage ("Preset folder not found");
        return;
    }

    dialogs_.openFolder (folder);
}

void KyEditorCommands::showAbout()
{
    if (editor_.hasRootPanel())
        dialogs_.showMessage (juce::String (JucePlugin_Name) + "\nVersion " + JucePlugin_VersionString);
}

void KyEditorCommands::resetWindowSize()
{
    auto& editor = editor_.editorComponent();
    editor.setBounds (editor.getX(), editor.getY(), processor_.defaultWindowWidth_, processor_.defaultWindowHeight_);

    // The framework's wrapper has asked the host for the new size and resized the editor's
    // window, but takes the new size in only from the X server's notice of it. Its first paint
    // after it let go of its picture of the window (3 s after the last paint, as while the
    // menu stayed open) sets the window back to the size it still holds, the old one: the
    // notice is fetched and handled now, before any paint.
    kydisplay::handleQueuedWindowEvents (true);
}

void KyEditorCommands::openNoteWindow()
{
    auto* window = editor_.noteWindow();

    if (window == nullptr)
        return;

    window->removeFromDesktop();
    window->showNoteSets (processor_.trkOutNoteSets_);
    window->setBounds (editor_.noteWindowBounds());
    // A window of its own with a title bar, resizable, closed by its "Close" button.
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    window->setName ("Track Output Midi Note Setting");
    window->setAlwaysOnTop (true);
}

void KyEditorCommands::copyStateToClipboard()
{
    const auto state = processor_.getXmlStateForSaveingPreset();
    KyX11Clipboard::copyText (
        state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
}

bool KyEditorCommands::startsAsOurState (const juce::String& text)
{
    auto rest = text.trimStart();

    // An XML declaration may stand before the element.
    if (rest.startsWith ("<?"))
        rest = rest.fromFirstOccurrenceOf ("?>", false, false).trimStart();

    return rest.startsWithIgnoreCase ("<KYZANVELL") && ! juce::CharacterFunctions::isLetterOrDigit (rest[10]);
}

void KyEditorCommands::pasteStateFromClipboard()
{
    const auto text = KyX11Clipboard::getText();

    if (text.isEmpty() || text.length() > maxClipboardChars)
        return;

    // Clipboard text comes from anywhere: only the state reader parses it, and only our
    // own state element is applied.
    juce::String whyNot;
    const auto xml = KyStateFormat::parseStateText (text, &whyNot);

    if (xml == nullptr)
    {
        // Text that starts as a state of ours but is refused arrived cut (a clipboard read
        // may stop short of a long text) or damaged: the musician is told, and nothing
        // changes. Any other text is no state and is passed over.
        if (startsAsOurState (text))
            dialogs_.showMessage (whyNot.startsWith ("it ends inside")
                                      ? "The state on the clipboard arrived cut short (after "
                                            + juce::String (text.getNumBytesAsUTF8()) + " bytes): nothing was pasted."
                                      : "The state on the clipboard could not be pasted: " + whyNot + ".");
        return;
    }

    if (! xml->hasTagName ("KYZANVELL"))
        return;

    processor_.loadStateAsUndoStep (*xml);
    // The pasted path is kept but never written by "Save" without "Save as".
    processor_.presetPathFromPaste_ = true;
    showLoadedNames();
    tellHostStateChanged();
}

void KyEditorCommands::toggleOpenGL()
{
    const bool on = processor_.isOpenGLOn_;

    if (on)
    {
        editor_.detachOpenGL();
    }
    else
    {
        const int openGL = editor_.getRenderingEngines().indexOf (openGLEngineName);

        // Where the display offers no OpenGL, the editor stays in software and the choice off.
        if (openGL < 0)
        {
            dialogs_.showMessage (openGLUnavailableMessage);
            return;
        }

        editor_.setRenderingEngine (openGL);
    }

    processor_.isOpenGLOn_ = ! on;
}
