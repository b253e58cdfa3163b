#pragma once

#include <JuceHeader.h>
#include <functional>

// The boxes, choosers and popups the editor's commands open. Every call returns at once
// and answers later through its callback on the message thread (never when the request
// was dismissed by dismissAll). The editor owns one implementation on the framework's
// asynchronous dialogs; tests use one that answers at once.
class KyEditorDialogs
{
public:
    virtual ~KyEditorDialogs() = default;

    // The OK/Cancel question "Overwrite existing file?" naming the file it replaces
    // (question icon, no title); true for "OK".
    virtual void askOverwrite (const juce::File& target, std::function<void (bool ok)> onAnswer) = 0;

    // A file dialog in save mode that warns before overwriting a file of the chosen name;
    // an empty File when cancelled.
    virtual void chooseSaveFile (const juce::String& title, const juce::File& start, const juce::String& patterns,
                                 std::function<void (const juce::File&)> onChosen) = 0;

    // A file dialog in open mode for a folder; an empty File when cancelled.
    virtual void chooseFolder (const juce::String& title, const juce::File& start,
                               std::function<void (const juce::File&)> onChosen) = 0;

    // A box with one "OK" button, no title and no icon.
    virtual void showMessage (const juce::String& message) = 0;

    // Opens a web address in the default browser.
    virtual void openUrl (const juce::URL& url) = 0;

    // Shows an existing folder in the file manager.
    virtual void openFolder (const juce::File& folder) = 0;

    // Shows a popup menu; the chosen item id, 0 when it was dismissed.
    virtual void showPopup (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                            std::function<void (int result)> onResult) = 0;

    // Closes every box, chooser and popup this object opened; their callbacks do not run.
    virtual void dismissAll() = 0;
};
