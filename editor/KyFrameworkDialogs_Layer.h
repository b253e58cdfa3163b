#pragma once

#include "KyFrameworkDialogs.h"

// A layer over the whole owner: it takes the pointer's clicks meant for the controls beneath
// and holds one box or browser in its middle, on a stage of the owner's default size that is
// scaled with the owner. A browser (fill above 0) takes that share of the stage; a box keeps
// its own size, shrunk further only where it would not fit.
//
// While it is open the layer owns the keyboard: a focus the window hands back to an older
// control of the layer (the framework restores the focus of the moment the window lost it)
// goes back to the control the musician chose last, Return and Escape that no control used
// reach the layer's key handler, and no other key reaches the controls beneath. Focus
// leaving the layer for the owner is brought back by KyFrameworkDialogs.
class KyFrameworkDialogs::Layer : public juce::Component
{
public:
    using KeyHandler = std::function<void (const juce::KeyPress&)>;

    // Boxes and the browser are laid out for the editor at its default width and scaled with
    // the owner from there, texts and buttons alike.
    static constexpr float baseOwnerWidth = 882.0f;

    Layer (std::unique_ptr<juce::Component> c, float fill, juce::Component* firstFocus, KeyHandler keys);

    // A click beside the box leaves the keyboard with the box, not with a control beneath.
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component& getContent() { return *content; }
    bool isBrowser() const { return fillShare > 0.0f; }

    // Gives the keyboard to the control of the layer chosen last (at first the one the
    // layer opened with).
    void takeFocus();

    void focusOfChildComponentChanged (FocusChangeType cause) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void parentSizeChanged() override;
    void resized() override;

private:
    std::unique_ptr<juce::Component> content;
    juce::Component stage;
    const float fillShare;
    KeyHandler onKey;
    juce::WeakReference<juce::Component> remembered;
    bool restoring = false;
};
