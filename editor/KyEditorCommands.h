#pragma once

#include <JuceHeader.h>
#include <functional>
#include <tuple>
#include <utility>
#include "KyPresetCommands.h"

class KyzanvellAudioProcessor;
class KyMainMenuHandler;
class KyEditorDialogs;
class KyEditorCommandTarget;

// The editor's command dispatch and its main menu. The editor forwards its button, slider,
// combo-box and label callbacks here; each command control is recognised by its component
// id and runs its command on the processor, opens a popup or runs a menu command.
//
// Popups, boxes and choosers go through the editor's dialogs and answer later: every
// answer first checks that this object still exists, and the destructor closes whatever is
// still open, so nothing drawn by the editor's looks outlives them (the editor declares
// this object after its looks). Each command that writes parameters is one undo step of
// its own. After a paste from the clipboard and after a state load by the host (seen by a
// poll of the processor's load count), the instrument labels show the loaded names.
//
// Message thread only. Every command runs under the processor's model lock, after the
// model work of host changes made on other threads.
class KyEditorCommands : private juce::Timer
{
public:
    // Menu command ids.
    static constexpr int saveId = 100000001;
    static constexpr int saveAsId = 100000002;
    static constexpr int initializeAllId = 100000003;
    static constexpr int setPresetFolderId = 100000006;
    static constexpr int openPresetFolderId = 100000007;
    static constexpr int homePageId = 100000008;
    static constexpr int manualPageId = 100000009;
    static constexpr int contactPageId = 100000010;
    static constexpr int aboutId = 100000013;
    static constexpr int resetWindowSizeId = 100000014;
    static constexpr int openNoteWindowId = 100000015;
    static constexpr int firstNoteSetId = 100000017;     // to 100000024
    static constexpr int firstMasterChainerId = 100000025; // to 100000032
    static constexpr int copyToClipboardId = 100000033;
    static constexpr int pasteFromClipboardId = 100000034;
    static constexpr int useOpenGLId = 100000035;

    // Told when OpenGL is chosen (stored or from the menu) on a display that has none.
    static constexpr const char* openGLUnavailableMessage = "No OpenGL on this display.\n"
                                                            "The editor draws without it.";

    // Clipboard text longer than this is no state of ours and is not parsed.
    static constexpr int maxClipboardChars = 16 * 1024 * 1024;

    KyEditorCommands (KyzanvellAudioProcessor& processor, KyMainMenuHandler& handler, KyEditorDialogs& dialogs,
                      KyEditorCommandTarget& editor);
    ~KyEditorCommands() override;

    // The editor's listener callbacks.
    void buttonClicked (juce::Button* button);
    // A multi-slider shift button held down (it repeats) holds one undo step until let go.
    void buttonStateChanged (juce::Button* button);
    void sliderValueChanged (juce::Slider* slider);
    void comboBoxChanged (juce::ComboBox* comboBox);
    void labelTextChanged (juce::Label* label);

    // Runs a menu command, or loads the listed preset with that id (1 to the number of
    // listed presets).
    void menuItemSelected (int id);

    // The main menu's entries; "Use OpenGL" is ticked while OpenGL rendering is on.
    juce::PopupMenu makeMainMenu() const;
    // The popups of the editor's two unplaced buttons.
    juce::PopupMenu makeMasterChainerMenu() const;
    juce::PopupMenu makeNoteMenu() const;

    // Refreshes the instrument labels when the processor loaded a state since the last
    // look (the editor's poll; public so tests need not wait for it).
    void checkForStateLoad();

    KyPresetCommands presets_;

    // Component id to (track or chainer, 0 copy / 1 paste).
    juce::HashMap<juce::String, std::pair<int, int>> trkCopyPasteIdMap_, bcCopyPasteIdMap_;
    // Component id to (track, block, 0 random / 1 clear); block 4 is the whole track.
    juce::HashMap<juce::String, std::tuple<int, int, int>> rndRstIdMap_;
    // Component id to (track, block, multi-slider operation 0 to 5).
    juce::HashMap<juce::String, std::tuple<int, int, int>> msldrCtrlIdMap_;
    // Component id to (note set, track).
    juce::HashMap<juce::String, std::pair<int, int>> trkOutNoteIdMap_;

private:
    void timerCallback() override;
    void showLoadedNames();
    // True when the text begins (after blanks and a declaration) with our state's tag.
    static bool startsAsOurState (const juce::String& text);
    void fillIdMaps();

    // Opens a popup at the button, drawn by the menu look, with sizes in fractions of the
    // editor's width and height; the button is set back to normal when it closes.
    void showPopupAt (juce::Button& button, const juce::PopupMenu& menu, juce::PopupMenu::Options options,
                      std::function<void (int result)> onResult);
    void showMainMenu (juce::Button& button);
    void showMasterChainerMenu (juce::Button& button);
    void showNoteMenu (juce::Button& button);

    void copyPasteTrkSnapshot (int track, int action);
    void copyPasteBcSnapshot (int chainer, int action);
    void randomOrClearGates (int track, int block, int operation);
    void setAllMasterChainers (int chainer);

    void initializeAllParamValues();
    void choosePresetFolder();
    void openPresetFolder();
    void showAbout();
    void resetWindowSize();
    void openNoteWindow();
    void copyStateToClipboard();
    void pasteStateFromClipboard();
    void toggleOpenGL();

    // Runs a command that writes parameters as one undo step: the step open before it is
    // closed, and the command's step is closed after it. A command repeated by one press
    // (press: the control; a held repeat button, a quick series of wheel notches) joins
    // the step its first run opened while that step is still open, and leaves it open.
    void asOneUndoStep (const std::function<void()>& command, juce::Component* press = nullptr);

    // Tells the host that the saved state changed outside the parameters (a track's name,
    // the preset's name and path), so a host that offers to save a changed project offers
    // it; a parameter's change reaches the host on its own. Message thread.
    void tellHostStateChanged();
    // The saved state's texts outside the parameters, to see whether a command changed them.
    juce::String stateOutsideParameters() const;

    KyzanvellAudioProcessor& processor_;
    KyMainMenuHandler& handler_;
    KyEditorDialogs& dialogs_;
    KyEditorCommandTarget& editor_;
    juce::uint32 lastSeenStateLoad_ = 0;
    // The repeat button held down now, and the control of the last repeatable command.
    juce::Component::SafePointer<juce::Button> heldButton_;
    juce::Component::SafePointer<juce::Component> lastPress_;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KyEditorCommands)
    JUCE_DECLARE_NON_COPYABLE (KyEditorCommands)
};
