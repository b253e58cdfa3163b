#pragma once

#include <JuceHeader.h>

// The file browser of the choosers where the desktop has no file dialog of its own: the
// framework's browser with a title, an accept and a "Cancel" button, drawn by the owner's
// look in its box colours. A double click on a file, or Return in the name box, accepts it.
class KyBrowserBox : public juce::Component, private juce::FileBrowserListener
{
public:
    KyBrowserBox (const juce::String& title, const juce::File& start, const juce::String& patterns, int browserFlags);
    ~KyBrowserBox() override { browser.removeListener (this); }

    juce::File chosenFile() const { return browser.getSelectedFile (0); }

    // The browser's file name box (the first text box that is not the path box).
    juce::TextEditor* nameBox();

    // The control the keyboard goes to when the browser opens: the name box where there is
    // one to type into, else the list.
    juce::Component* firstFocus();

    // Return (that no control of the browser used) accepts, Escape cancels.
    void handleKey (const juce::KeyPress& key);

    // True for the accept button (with a valid choice), false for "Cancel".
    std::function<void (bool accepted)> onAnswer;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void accept();
    void cancel();

    void selectionChanged() override { acceptButton.setEnabled (browser.currentFileIsValid()); }
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override { selectionChanged(); accept(); }
    void browserRootChanged (const juce::File&) override { selectionChanged(); }

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::Label titleLabel;
    juce::TextButton acceptButton, cancelButton { "Cancel" };
};
