#pragma once

#include <JuceHeader.h>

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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessorEditor)
};
