#pragma once

#include <JuceHeader.h>
#include <memory>
#include "KyEditorDialogs.h"

// The editor's dialogs on the framework's asynchronous boxes, file choosers and popup
// menus (no modal loops). Boxes are placed over the owner component and drawn by its look.
// Web pages and folders are opened with xdg-open started directly, without a shell, so no
// text of an address or path is ever read as a command. Every callback runs only while this
// object exists; dismissAll (and the destructor) close what is open. Message thread only.
class KyFrameworkDialogs : public KyEditorDialogs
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

private:
    void showBox (const juce::String& message, juce::MessageBoxIconType icon, const juce::StringArray& buttons,
                  std::function<void (int buttonResult)> onResult);
    void launchChooser (const juce::String& title, const juce::File& start, const juce::String& patterns, int flags,
                        std::function<void (const juce::File&)> onChosen);
    void startProgram (const juce::StringArray& arguments);

    juce::Component& owner_;
    juce::Array<juce::Component::SafePointer<juce::AlertWindow>> boxes_;
    std::unique_ptr<juce::FileChooser> chooser_;
    bool popupOpen_ = false;
    // Incremented by dismissAll: answers of requests made before it are dropped.
    int generation_ = 0;
    juce::OwnedArray<juce::ChildProcess> programs_;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KyFrameworkDialogs)
    JUCE_DECLARE_NON_COPYABLE (KyFrameworkDialogs)
};
