#pragma once

#include <JuceHeader.h>
#include <array>
#include <cstdint>

#include "ChainStepRecord.h"
#include "KyZAN_BlockEvents.h"
#include "KyZAN_MainEngineBase.h"
#include "KyZAN_SongGrid.h"
#include "TransportRecord.h"

// The sequencer engine: turns the host's tempo and transport and the pattern data into
// the MIDI events of each audio block. Renders chainers 1 to 3 and tracks 1 to 3.
//
// Song time: the engine counts every sample it renders on its own clock and places the
// song on it through a grid anchored at the last real relocation (transport start, loop
// wrap, locate) or tempo change. A host position that differs from the grid by less than
// a relocation (host rounding, jitter) is absorbed, so steps never replay or skip; a host
// position that stands still while playing holds the song where it is.
//
// Threads: processBlock runs on the audio thread (no lock of its own) and owns
// transportRecord_, chainStepRecords_ and the song time. See the base for the rest.
class KyZAN_MainEngine : public KyZAN_MainEngineBase
{
public:
    KyZAN_MainEngine();
    ~KyZAN_MainEngine() override;

    // Reserves the output buffer for the most events one block can carry, then as the base.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::MidiBuffer& midiMessages, int numSamples, bool flush) override;
    using KyZAN_MainEngineBase::processBlock;

    TransportRecord transportRecord_;
    std::array<ChainStepRecord, numUnits> chainStepRecords_ {};

    // A host position further than this from the song grid is a relocation: at least
    // 5 ms, and at least 1/100 beat (positions reported in ticks at slow tempos).
    static double relocationToleranceBeats (double bpm) noexcept { return juce::jmax (0.01, 0.005 * bpm / 60.0); }

private:
    void applyHostTempo (float bpm);
    bool runStartGate (double ppqPosition);
    void handleStop();
    void sendAllNotesOff (int numSamples);
    // Places the song grid for an advancing block from the host position: absorb, hold
    // or relocate.
    void followHostPosition (double hostPpq, std::int64_t blockStart, int numSamples);
    void anchorGrid (std::int64_t sample, double ppq, double beatsPerSample);
    void relocate (std::int64_t sample, double ppq);
    void renderAdvancingBlock (std::int64_t blockStart, int numSamples, bool flush, float swing);
    // Advances the chainers and renders the tracks over length samples from sample clock
    // position stretchStart, which lies sampleOffset samples into the audio block.
    void renderStretch (std::int64_t stretchStart, int sampleOffset, int length, bool flush, float swing);

    std::int64_t sampleClock_ = 0;   // samples rendered so far, playing or not
    KyZAN_SongGrid grid_;
    bool songRunning_ = false;       // grid_ holds the song since the last start
    // The host tempo in double precision, with the rates derived from it.
    void setHostRates (double bpm);
    double hostBpm_ = 10.0;
    double hostBeatsPerSample_ = 10.0 / 60.0 / 44100.0;
    double relocationTolerance_ = 0.01;
    double lastHostPpq_ = 0.0;

    // Bytes the output buffer can take without growing; may hand it the reserve.
    int outputRoom (juce::MidiBuffer& midi);

    KyZAN_BlockEvents blockEvents_;
    // Storage for the output buffer, reserved before playback (prepareToPlay) for the
    // most bytes one block carries, and handed to the host's buffer at the first block.
    juce::MidiBuffer outputReserve_;
    int reserveBytes_ = 0;                           // room of outputReserve_ (0: given away)
    const juce::uint8* installedStorage_ = nullptr;  // the reserve's storage in the host's buffer
    int installedBytes_ = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_MainEngine)
};
