#pragma once

#include <JuceHeader.h>
#include "KyBlockChainer_SnapshotButton.h"
#include "KyCLAF_Main.h"

class KyzanvellAudioProcessor;

// The plugin's editor window. Created by the processor's createEditor and owned by the
// framework, which deletes it before the processor.
class KyzanvellAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit KyzanvellAudioProcessorEditor (KyzanvellAudioProcessor& owner);
    ~KyzanvellAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    KyzanvellAudioProcessor& processor_;

    // The look of the main menu and the preset menu.
    KyCLAF_Main mainMenuLook_;
    // The process's default look while this editor exists: alerts, plain buttons, menus
    // without a look of their own, and every font of the editor.
    KyCLAF_Main defaultLook_;

    // Follows and sets the global track snapshot "g_trk_snap"; it is never given bounds.
    // Built after the default look is in place, like every panel.
    std::unique_ptr<KyBlockChainer_SnapshotButton> globalSnapshotSelector_;

private:
    void setUpLooks();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessorEditor)
};
