// The reference for the benchmark: a JUCE VST2 instrument that does nothing but clear its
// buffers, configured like the plugin (stereo out, MIDI in and out, no editor).
#include <juce_audio_processors/juce_audio_processors.h>

class EmptyInstrument : public juce::AudioProcessor
{
public:
    // Declares one stereo output bus, enabled by default, and no input bus, so hosts see an
    // instrument with outputs only.
    EmptyInstrument()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "KyEmptyInstrument"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Each call costs only clearing both buffers: every channel is left silent and any incoming
    // MIDI is dropped, which gives the baseline cost of a block.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        midi.clear();
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    // No editor at all: createEditor returns null and hasEditor agrees.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // A single program at index 0; selecting or renaming programs changes nothing.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // The state is empty: saving writes nothing and loading ignores the data it is given.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyInstrument();
}
