#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>
#include "KyEditorDialogs.h"

// The editor's dialogs: boxes and the file browser are children of the owner component,
// each on a see-through layer over the whole owner that keeps the pointer and the keyboard
// off the controls beneath while it is open (Return and Escape answer the open box or
// browser, and focus the window hands back to the owner goes to the open layer); boxes and
// the browser are laid out for the owner's default size and scaled with it, on opaque
// panels, long paths broken after a separator; popups are the framework's asynchronous
// menus. Nothing here
// enters the framework's modal state (a host wrapper waits for a modal component before it
// deletes an editor, which then outlives its close), and everything open is deleted with
// the owner's children, so no window of the editor's is left on the display when it goes.
// Where the desktop offers its own file dialog (a separate program), the choosers use it.
// Web pages and folders are opened with xdg-open started directly, without a shell, so no
// text of an address or path is ever read as a command. Every callback runs only while this
// object exists; dismissAll (and the destructor) close what is open. Message thread only.
class KyFrameworkDialogs : public KyEditorDialogs,
                           private juce::FocusChangeListener
{
public:
    explicit KyFrameworkDialogs (juce::Component& owner);
    ~KyFrameworkDialogs() override;

    void askOverwrite (const juce::File& target, std::function<void (bool ok)> onAnswer) override;
    void chooseSaveFile (const juce::String& title, const juce::File& start, const juce::String& patterns,
                         std::function<void (const juce::File&)> onChosen) override;
    void chooseFolder (const juce::String& title, const juce::File& start,
                       std::function<void (const juce::File&)> onChosen) override;
    void showMessage (const juce::String& message) override;
    void openUrl (const juce::URL& url) override;
    void openFolder (const juce::File& folder) override;
    void showPopup (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                    std::function<void (int result)> onResult) override;
    void dismissAll() override;

    // True while a box, chooser or popup opened here is on screen.
    bool hasOpenDialog() const;

    // Gives the keyboard to the open box or browser where it went to the owner or anything
    // beneath the layer. The owner calls it when its focus changes, so the framework's focus
    // restore (when the window gets the focus back) is undone before any key arrives; every
    // focus change of the process also leads here, a moment later.
    void keepKeyboardInOpenLayer();

private:
    class Layer;

    // Puts the content on a new layer over the owner (fill: the share of the owner's size it
    // takes, 0 to keep its own), with the keyboard at firstFocus (the content when null);
    // keys that no control of the layer used go to keys.
    Layer& openLayer (std::unique_ptr<juce::Component> content, float fill, juce::Component* firstFocus,
                      std::function<void (const juce::KeyPress&)> keys);
    // The open layer on top, if any.
    Layer* topLayer() const;
    // Every control of the owner outside the top layer stops wanting the keyboard while it
    // is open (the ones that wanted it before want it again once no layer is open).
    void holdFocusBeneathTopLayer();
    void globalFocusChanged (juce::Component* focused) override;
    // Hides the layer of the content at once, then deletes it and runs then, unless
    // dismissAll came first.
    void finish (juce::Component& content, std::function<void()> then);
    void showBox (const juce::String& message, juce::MessageBoxIconType icon, const juce::StringArray& buttons,
                  std::function<void (int buttonResult)> onResult);
    void launchChooser (const juce::String& title, const juce::File& start, const juce::String& patterns, int flags,
                        std::function<void (const juce::File&)> onChosen);
    void startProgram (const juce::StringArray& arguments);

    juce::Component& owner_;
    std::vector<std::unique_ptr<Layer>> layers_;
    std::unique_ptr<juce::FileChooser> chooser_;
    std::vector<juce::Component::SafePointer<juce::Component>> focusHeld_;
    bool popupOpen_ = false;
    // Incremented by dismissAll: answers of requests made before it are dropped.
    int generation_ = 0;
    juce::OwnedArray<juce::ChildProcess> programs_;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KyFrameworkDialogs)
    JUCE_DECLARE_NON_COPYABLE (KyFrameworkDialogs)
};
