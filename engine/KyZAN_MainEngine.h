#pragma once

#include <JuceHeader.h>
#include <array>

#include "ChainStepRecord.h"
#include "KyZAN_BlockEvents.h"
#include "KyZAN_MainEngineBase.h"
#include "TransportRecord.h"

// The sequencer engine: turns the host's tempo and transport and the pattern data into
// the MIDI events of each audio block. Renders chainers 1 to 3 and tracks 1 to 3.
//
// Threads: processBlock runs on the audio thread under the processor's engine lock and
// owns transportRecord_ and chainStepRecords_. See the base for everything else.
class KyZAN_MainEngine : public KyZAN_MainEngineBase
{
public:
    KyZAN_MainEngine();
    ~KyZAN_MainEngine() override;

    void processBlock (juce::MidiBuffer& midiMessages, int numSamples, bool flush) override;
    using KyZAN_MainEngineBase::processBlock;

    TransportRecord transportRecord_;
    std::array<ChainStepRecord, numUnits> chainStepRecords_ {};

private:
    void applyHostTempo (float bpm);
    bool runStartGate (double ppqPosition);
    void handleStop();
    void sendAllNotesOff (int numSamples);
    void renderAdvancingBlock (int numSamples, bool flush, float swing);
    // Advances the chainers and renders the tracks over length samples from the block's
    // sample start, the chainers reading the host position of that first sample.
    void renderStretch (const TransportRecord& transport, int start, int length, bool flush, float swing,
                        double beatsPerSample);

    KyZAN_BlockEvents blockEvents_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_MainEngine)
};
