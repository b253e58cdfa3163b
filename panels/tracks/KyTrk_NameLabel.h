#pragma once

#include <JuceHeader.h>

// A track's editable name. Its box stays open while the keyboard focus is outside the
// plugin's windows (a host handling a click, another program): the framework gives the box
// the focus back when the window gets it again, and the typed name is kept. Return, Escape,
// a click outside the box, or another control of the plugin taking the keyboard close it as
// before. Message thread only.
class KyTrk_NameLabel : public juce::Label
{
public:
    KyTrk_NameLabel() = default;

protected:
    void textEditorFocusLost (juce::TextEditor& box) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyTrk_NameLabel)
};
