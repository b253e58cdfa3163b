#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <limits>
#include <unordered_map>

#include "ChainStepRecord.h"
#include "KyZAN_BlockEvents.h"
#include "KyZAN_Phasor.h"
#include "KyZAN_SBV2_DataHandler.h"
#include "KyZAN_SBV2_StepPosNoteOutHandler.h"

// The note voice of one track: eight snapshots of four blocks of steps, and the timing
// that turns its master chainer's chain steps into note-on and note-off events.
//
// Within a chain step the phase runs from 0 to 1 and is divided evenly among the block's
// steps; each step onset schedules at most one note, delayed by its timing shift and, on
// odd step positions, by the swing. All events of an audio block are handled in time
// order at their exact samples, so the output does not depend on the block size.
//
// Threads: setParameter runs on the parameter or message thread and stores atomics only.
// processBlock and reset run on the audio thread, which owns every non-atomic member.
class KyZAN_SeqBlockV2 : public KyZAN_Phasor,
                         public KyZAN_SBV2_StepPosNoteOutHandler
{
public:
    static constexpr int numSnapshots = 8;
    static constexpr int numLocals = 140;
    static constexpr int numChainers = 8;

    explicit KyZAN_SeqBlockV2 (int trackIndex);
    ~KyZAN_SeqBlockV2() override = default;

    // The block takes its phase from its chainer in each audio block.
    void updatePhaseStuff() override {}

    // Stores one value in range units: 0..3 block direction, 4..7 block size, 8..39 gate,
    // 40..71 velocity, 72..103 probability, 104..135 shift (x 0.7), 136 note, 137 current
    // snapshot, 138 master chainer, 139 swing switch (136..139 ignore the snapshot). Any thread.
    void setParameter (const int& localIndex, const int& snapshot, const float& value);

    // Drops a note scheduled but not yet fired. Audio thread.
    void reset();

    // Adds this track's events of the next numSamples samples to the block's events, at
    // sampleOffset + their position. Audio thread.
    void processBlock (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                       const float& swing, const int& channel, const bool& mute, bool advance,
                       const int& numSamples, const bool& flush, int sampleOffset = 0);

    // processBlock for a block that skipQuietBlock did not skip. Audio thread.
    void processEvents (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                        float swing, int channel, bool mute, bool advance, int numSamples, bool flush,
                        int sampleOffset);

    // Audio thread: when nothing of this track falls into the next numSamples samples, only
    // carries its times on and answers true; processBlock is then not needed.
    bool skipQuietBlock (const std::array<ChainStepRecord, numChainers>& chainRecords, bool advance,
                         int numSamples, bool flush) noexcept
    {
        const int N = numSamples;
        if (flush || (! noteOffQueue_.empty() && noteOffQueue_.front().offAt < N)
            || (notePending_ && pendingDelay_ < N))
            return false;

        if (! advance)
        {
            nextOnset_.valid = false;
        }
        else
        {
            const auto& record = chainRecords[(size_t) masterChainer_.load (std::memory_order_relaxed)];
            if (record.numStarts > 0)
                return false;
            if (record.phaseInc > 0.0f
                && (! nextOnset_.valid || nextOnset_.at < N || nextOnset_.phaseInc != record.phaseInc
                    || nextOnset_.generation != dataGeneration_.load (std::memory_order_acquire)))
                return false;
        }

        if (! noteOffQueue_.empty())
            noteOffQueue_.front().offAt -= N;
        if (notePending_)
            pendingDelay_ -= N;
        if (nextOnset_.valid && nextOnset_.at != never)
            nextOnset_.at -= N;
        return true;
    }

    // Forgets the sounding note after the engine has sent All Notes Off. Audio thread.
    void clearSoundingNotes() noexcept { noteOffQueue_.clear(); }

    // Makes the random draws (random direction, probability) repeatable. Tests only.
    void setRandomSeed (juce::int64 seed) { stepRandom_.setSeed (seed); }

    const int trackIndex_;
    std::atomic<int> masterChainer_ { 0 };
    std::atomic<int> currentSnapshot_ { 0 };
    int currentBlock_ = 0;
    std::array<KyZAN_SBV2_DataHandler, numSnapshots> snapshotData_ {};
    int pendingDelay_ = 0;
    bool notePending_ = false;
    int pendingStepIndex_ = 0;
    float pendingStepSamples_ = 0.0f;
    int pendingNoteLength_ = 0;
    float pendingVelocity_ = 1.0f;
    float pendingProbability_ = 1.0f;
    std::atomic<bool> swingOn_ { true };
    // Parameter id -> local index; built at construction, never changed.
    std::unordered_map<juce::String, int> localIndexById_;

private:
    void handleOnset (int sample, int stepPosition, const KyZAN_SBV2_DataHandler& data,
                      const ChainStepRecord& record, float swing);
    void fireNote (KyZAN_BlockEvents& midi, int sample, int sampleOffset, int channel, bool mute);

    // The next step onset, kept from one block to the next (samples from the current
    // block start) and recomputed only after an onset or a chain step, or when the
    // chainer's rate, the block size, the snapshot or the master chainer changed.
    struct NextOnset
    {
        bool valid = false;
        int at = 0;
        int step = 0;
        float phaseInc = 0.0f;
        unsigned generation = 0;
    };
    NextOnset nextOnset_;
    static constexpr int never = std::numeric_limits<int>::max();

    // Raised by every write of a block size, the current snapshot or the master chainer:
    // the audio thread recomputes its next onset when it changed.
    std::atomic<unsigned> dataGeneration_ { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_SeqBlockV2)
};
