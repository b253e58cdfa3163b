#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "ChainStepRecord.h"
#include "KyZAN_BCV2_DataHandler.h"
#include "KyZAN_BCV2_StepPosHandler.h"
#include "KyZAN_Phasor.h"
#include "KyZAN_SongGrid.h"

// A block chainer: walks up to 32 chain steps in one of five directions at one of four
// speeds and tells the sequencer blocks which of their four blocks plays.
//
// Chain steps are laid on the song grid: chain step k spans beats [k L, (k + 1) L), with
// L = 4 x speed factor. The engine's song grid places every song position on its sample
// clock; the chainer reports each boundary at the first sample at or after it, so no step
// is lost or doubled whatever the block size. A restart (transport start or relocation,
// requested through resetPending_) resumes inside the running chain step with the chain
// counter at the beat of the bar. Between restarts the chain only moves forward.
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

    // Audio thread: reports the chain steps that begin in the numSamples samples from the
    // sample clock position stretchStart.
    void processBlock (const KyZAN_SongGrid& grid, ChainStepRecord& record, std::int64_t stretchStart, int numSamples)
    {
        record.numStarts = 0;
        if (resetPending_ || realignPending_ || grid.generation != gridGeneration_)
            followGrid (grid, record, stretchStart);

        record.runningExactStart = runningExactStart_;

        const auto end = stretchStart + numSamples;
        while (nextBoundarySample_ < end && record.numStarts < ChainStepRecord::maxStarts)
        {
            runningExactStart_ = grid.exactSampleOf (nextStepBeat_);
            const auto offset = nextBoundarySample_ > stretchStart ? (int) (nextBoundarySample_ - stretchStart) : 0;
            nextStepBeat_ += chainStepBeats_;
            nextBoundarySample_ = KyZAN_SongGrid::firstSampleAtOrAfter (grid.exactSampleOf (nextStepBeat_));
            beginChainStep (record, offset, runningExactStart_);
        }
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
    // Places the chain on a new song grid (or restarts it, or moves its next boundary onto
    // a new chain step length) at the stretch's first sample. Also refreshes the record's
    // rates, which change only with the grid (a tempo change re-anchors it).
    void followGrid (const KyZAN_SongGrid& grid, ChainStepRecord& record, std::int64_t stretchStart);
    void beginChainStep (ChainStepRecord& record, int offset, double exactStart);

    std::atomic<bool> speedChangePending_ { false };
    double chainStepBeats_ = 1.0;   // L, beats per chain step
    double stepSamples_ = 0.0;      // L in samples on the current grid
    double nextStepBeat_ = 0.0;     // song position of the next chain boundary
    std::int64_t nextBoundarySample_ = std::numeric_limits<std::int64_t>::max();
    double runningExactStart_ = 0.0; // grid start of the running chain step on the sample clock
    unsigned gridGeneration_ = 0;
    bool realignPending_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_BlockChainerV2)
};
