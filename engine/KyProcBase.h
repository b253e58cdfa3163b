#pragma once

#include <JuceHeader.h>
#include "KyUtils.h"

// Base of the processing units: a juce::AudioProcessor that is never handed to the host.
// The owning processor drives it through the virtual entry points below.
class KyProcBase : public juce::AudioProcessor
{
public:
    KyProcBase();

    const juce::String getName() const override { return "KY-ZAN_vell"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    virtual void initialize() = 0;
    // The unit's processing call: fills an empty MIDI buffer with the events of the next
    // numSamples samples. Audio thread.
    using juce::AudioProcessor::processBlock;
    virtual void processBlock (juce::MidiBuffer&, int /*numSamples*/, bool /*flush*/) {}
    // Called by the owner for every parameter change; not a framework listener.
    virtual void parameterChanged (const juce::String&, float) {}

    // True when the main output is mono or stereo; inputs are not examined.
    static bool isMainOutputMonoOrStereo (const BusesLayout& layouts);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyProcBase)
};
