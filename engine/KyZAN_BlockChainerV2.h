#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <unordered_map>

#include "ChainStepRecord.h"
#include "KyZAN_BCV2_DataHandler.h"
#include "KyZAN_BCV2_StepPosHandler.h"
#include "KyZAN_Phasor.h"
#include "TransportRecord.h"

// A block chainer: walks up to 32 chain steps in one of five directions at one of four
// speeds and tells the sequencer blocks which of their four blocks plays.
//
// Chain steps are laid on the song grid: chain step k spans beats [k L, (k + 1) L), with
// L = 4 x speed factor. Each audio block the chainer reads the host position and reports
// every boundary the position passes, at its exact sample, so no step is lost or doubled
// whatever the block size. A (re)start, and any jump of the host position (loop, locate),
// restarts the chain counter at the beat of the bar and resumes inside the running step.
//
// Threads: setParameter runs on the parameter or message thread and stores atomics only;
// a speed change is a request the audio thread applies at its next block
// (applyPendingSpeedChange). processBlock and the rate fields run on the audio thread.
class KyZAN_BlockChainerV2 : public KyZAN_Phasor,
                             public KyZAN_BCV2_StepPosHandler
{
public:
    static constexpr int numSnapshots = 8;
    static constexpr int numLocals = 36;

    explicit KyZAN_BlockChainerV2 (int chainerIndex);
    ~KyZAN_BlockChainerV2() override = default;

    // Recomputes phaseInc_, samplesPerBeat_ and the chain step length from bpm_,
    // sampleRate_ and the current snapshot's speed. prepareToPlay or audio thread.
    void updatePhaseStuff() override;

    // Stores one value in range units: 0 direction, 1 speed, 2 size, 3 current snapshot
    // (snapshot argument ignored), 4..35 block of chain step 1..32. Any thread.
    void setParameter (const int& localIndex, const int& snapshot, const float& value);

    // Audio thread: takes a speed written since the last block into the rates.
    void applyPendingSpeedChange()
    {
        if (speedChangePending_.load (std::memory_order_relaxed)
            && speedChangePending_.exchange (false, std::memory_order_acquire))
            updatePhaseStuff();
    }

    // Audio thread: reports the chain steps that begin in the next numSamples samples.
    void processBlock (const TransportRecord& transport, ChainStepRecord& record,
                       double beatsPerSample, int numSamples)
    {
        if (! continueQuietly (transport.ppqPosition, record, beatsPerSample, numSamples))
            processChainBlock (transport, record, beatsPerSample, numSamples);
    }

    // Chain step index for a counter value, by the current snapshot's direction and size.
    int chainIndexForCounter (int counter);

    double getChainStepBeats() const noexcept { return chainStepBeats_; }

    const int chainerIndex_;
    std::atomic<int> currentSnapshot_ { 0 };
    std::array<KyZAN_BCV2_DataHandler, numSnapshots> snapshotData_ {};
    // Parameter id -> local index; built at construction, never changed.
    std::unordered_map<juce::String, int> localIndexById_;

private:
    // Host positions that differ from the expected one by more than this are a jump (loop,
    // locate) and restart the chain; smaller differences are drift and keep it running.
    static constexpr double jumpToleranceBeats = 0.01;

    // The common block: same tempo, no jump, no boundary. Only the running phase moves.
    bool continueQuietly (double p0, ChainStepRecord& record, double beatsPerSample, int numSamples) noexcept
    {
        if (resetPending_ || realignPending_ || beatsPerSample != lastBeatsPerSample_ || beatsPerSample <= 0.0)
            return false;

        const double drift = p0 - expectedPpq_;
        const double beatsToBoundary = nextStepBeat_ - p0;
        if (drift > jumpTolerance_ || drift < -jumpTolerance_
            || beatsToBoundary * samplesPerBeatExact_ < (double) numSamples + 1.0e-4)
            return false;

        record.numStarts = 0;
        record.phaseAtBlockStart = (float) (1.0 - beatsToBoundary * invChainStepBeats_);
        expectedPpq_ = p0 + (double) numSamples * beatsPerSample;
        phase_ = record.phaseAtBlockStart;
        return true;
    }

    void processChainBlock (const TransportRecord& transport, ChainStepRecord& record,
                            double beatsPerSample, int numSamples);
    void beginChainStep (ChainStepRecord& record, int offset, float startPhase);

    std::atomic<bool> speedChangePending_ { false };
    double chainStepBeats_ = 1.0;  // L, beats per chain step
    double invChainStepBeats_ = 1.0;
    double lastBeatsPerSample_ = 0.0;
    double samplesPerBeatExact_ = 0.0;
    double jumpTolerance_ = jumpToleranceBeats;
    double nextStepBeat_ = 0.0;    // song position of the next chain boundary
    double expectedPpq_ = 0.0;     // where the host should be at the next block
    bool hasExpectedPpq_ = false;
    bool realignPending_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_BlockChainerV2)
};
