/*
 * Wraps a JUCE file browser in a panel with a title, an Open or Save button and a Cancel button,
 * and reports the outcome once through onAnswer: true on accept, false on cancel. The buttons,
 * Return and Escape all lead to accept or cancel. The browser's own name text box is found by
 * walking its children, so that its focus and Escape behaviour can be changed. firstFocus prefers
 * that box when it is editable.
 */
#include "KyBrowserBox.h"

// File patterns apply only when files can be chosen, and the "*" directory wildcard only when
// folders can; a folders-only browser gets an empty file pattern.
KyBrowserBox::KyBrowserBox (const juce::String& title, const juce::File& start, const juce::String& patterns, int browserFlags)
    : filter ((browserFlags & juce::FileBrowserComponent::canSelectFiles) != 0 ? patterns : juce::String(),
              (browserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {}),
      browser (browserFlags, start, &filter, nullptr)
{
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    acceptButton.setButtonText (browser.isSaveMode() ? "Save" : "Open");
    acceptButton.onClick = [this] { accept(); };
    cancelButton.onClick = [this] { cancel(); };

    for (auto* c : std::initializer_list<juce::Component*> { &titleLabel, &browser, &acceptButton, &cancelButton })
        addAndMakeVisible (c);

    // The name box keeps what was typed when the window hands the focus back to it
    // (selecting it all there made the next key replace it), and its Escape cancels.
    if (auto* box = nameBox())
    {
        box->setSelectAllWhenFocused (false);
        box->onEscapeKey = [this] { cancel(); };
    }

    browser.addListener (this);
    // Called once here so the panel matches the starting selection before any change event
    // arrives.
    selectionChanged();
}

juce::TextEditor* KyBrowserBox::nameBox()
{
    // Depth-first and never descending into a ComboBox, so the path box's inner editor is skipped;
    // returns null if no other editor exists.
    std::function<juce::TextEditor* (juce::Component&)> find = [&find] (juce::Component& c) -> juce::TextEditor*
    {
        for (auto* child : c.getChildren())
        {
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child);
                editor != nullptr && dynamic_cast<juce::ComboBox*> (&c) == nullptr)
                return editor;
            if (dynamic_cast<juce::ComboBox*> (child) != nullptr)
                continue;
            if (auto* editor = find (*child))
                return editor;
        }
        return nullptr;
    };
    return find (browser);
}

juce::Component* KyBrowserBox::firstFocus()
{
    // A read-only box would take the focus without letting the user type, so the browser gets it
    // instead.
    if (auto* box = nameBox(); box != nullptr && ! box->isReadOnly())
        return box;
    return &browser;
}

void KyBrowserBox::handleKey (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
        accept();
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
        cancel();
}

void KyBrowserBox::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::AlertWindow::backgroundColourId).withAlpha (1.0f));
    g.setColour (findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (getLocalBounds());
}

void KyBrowserBox::resized()
{
    auto area = getLocalBounds().reduced (8);
    titleLabel.setBounds (area.removeFromTop (22));
    auto buttons = area.removeFromBottom (26);
    cancelButton.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (8);
    acceptButton.setBounds (buttons.removeFromRight (90));
    area.removeFromBottom (6);
    browser.setBounds (area);
}

void KyBrowserBox::accept()
{
    // An invalid current file or a missing callback leaves the panel open.
    if (browser.currentFileIsValid() && onAnswer)
        onAnswer (true);
}

void KyBrowserBox::cancel()
{
    if (onAnswer)
        onAnswer (false);
}
