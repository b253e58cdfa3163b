#pragma once

#include "PluginEditorBase.h"

// The plugin's editor window. Created by the processor's createEditor whenever the host
// opens the editor and deleted by the host before the processor. Builds the panels, binds
// the engine's step positions into them, lays the window out and tears it down in a fixed
// order (every look comes off its components before it is destroyed; the process's default
// look is reset before this editor's own default look goes).
class KyzanvellAudioProcessorEditor : public PluginEditorBase
{
public:
    explicit KyzanvellAudioProcessorEditor (KyzanvellAudioProcessor& p);
    ~KyzanvellAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void parentHierarchyChanged() override;

private:
    void setUpDefaultLook();
    void bindStepPositions();
    void setUpCommandButton (juce::TextButton& button, const char* text, const char* componentId,
                             const char* tooltip);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessorEditor)
};
