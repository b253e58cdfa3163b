#pragma once

#include <JuceHeader.h>
#include <memory>

#include "KyParamBase.h"
#include "PluginSettingState.h"
#include "KyZAN_MainEngine.h"

// The host-facing processor: at once the framework processor, the parameter model and
// the settings part. Owns the sequencer engine and the lock around its audio call.
//
// Threads: processBlock runs on the audio thread and takes engineLock_ around the engine
// call only; parameter changes run the listener chain on the thread that made them;
// timers run on the message thread, the solo guard on its own high-resolution thread.
class KyzanvellAudioProcessor : public juce::AudioProcessor,
                                public KyParamBase,
                                public PluginSettingState
{
public:
    KyzanvellAudioProcessor();
    ~KyzanvellAudioProcessor() override;

    const juce::String getName() const override { return "KY-ZAN_vell"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool silenceInProducesSilenceOut() const override { return false; }

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Applies stored output-note set 0..7 to the eight tracks' output notes.
    void loadTrkOutNoteSet (const int& set);

    using KyParamBase::timerCallback;
    void timerCallback (int timerID) override;

    // The state XML (host chunk, preset files, clipboard). saveStateToXML writes the
    // attributes into the given element and appends the three snapshot trees; it also
    // stores the live values into the snapshots in use. loadStateFromXML applies an
    // element (null or another tag: nothing happens) and clears the undo history.
    void saveStateToXML (juce::XmlElement& xml);
    juce::XmlElement getXmlStateForSaveingPreset();
    void loadStateFromXML (juce::XmlElement* xml);

    std::unique_ptr<KyZAN_MainEngine> engine_;
    juce::Value fallbackStepPos_;
    juce::CriticalSection engineLock_;

private:
    // Hands the engine copies of the model's track and chainer snapshot trees and starts
    // its one-shot reload, which fills every snapshot of every unit from them.
    void handSnapshotTreesToEngine();
    // The preset path a loaded state may name: only a preset file inside the preset folder.
    juce::String acceptedPresetPath (const juce::String& path) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessor)
};
