#include "PluginEditor.h"
#include "PluginProcessor.h"

KyzanvellAudioProcessorEditor::KyzanvellAudioProcessorEditor (KyzanvellAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor_ (owner)
{
    const bool hasRememberedSize = processor_.windowWidth_ > 0;
    const int width = hasRememberedSize ? processor_.windowWidth_ : processor_.defaultWindowWidth_;
    const int height = hasRememberedSize ? processor_.windowHeight_ : processor_.defaultWindowHeight_;

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio ((double) processor_.defaultWindowWidth_
                                           / (double) processor_.defaultWindowHeight_);
    setSize (width, height);
}

KyzanvellAudioProcessorEditor::~KyzanvellAudioProcessorEditor() = default;

void KyzanvellAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff232323));
}
