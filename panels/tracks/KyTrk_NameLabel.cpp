#include "KyTrk_NameLabel.h"

void KyTrk_NameLabel::textEditorFocusLost (juce::TextEditor& box)
{
    // No component has the keyboard: the window lost the X focus, and the framework hands it
    // back to the box when the window gets it again.
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
        return;

    juce::Label::textEditorFocusLost (box);
}
