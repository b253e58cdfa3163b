#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "ChainStepRecord.h"
#include "KyZAN_BlockEvents.h"
#include "KyZAN_Phasor.h"
#include "KyZAN_SBV2_DataHandler.h"
#include "KyZAN_SBV2_StepPosNoteOutHandler.h"
#include "KyZAN_SongGrid.h"

// The note voice of one track: eight snapshots of four blocks of steps, and the timing
// that turns its master chainer's chain steps into note-on and note-off events.
//
// A chain step is divided evenly among the block's steps; each step begins at the first
// sample at or after its place on the song grid and schedules at most one note, delayed
// from that place by its timing shift and, on odd step positions, by the swing. Inside a
// chain step the steps only move forward. Every due time (onset, note-on, note-off) is a
// position on the engine's sample clock; all events of a stretch are handled in time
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

    // The block takes its phase from its chainer in each audio block.
    void updatePhaseStuff() override {}

    // Stores one value in range units: 0..3 block direction, 4..7 block size, 8..39 gate,
    // 40..71 velocity, 72..103 probability, 104..135 shift (x 0.7), 136 note, 137 current
    // snapshot, 138 master chainer, 139 swing switch (136..139 ignore the snapshot). Any thread.
    void setParameter (const int& localIndex, const int& snapshot, const float& value);

    // Drops a note scheduled but not yet fired. Audio thread.
    void reset();

    // Adds this track's events of the numSamples samples from the sample clock position
    // stretchStart to the block's events, at sampleOffset + their place in the stretch.
    // Audio thread.
    void processBlock (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                       const float& swing, const int& channel, const bool& mute, bool advance,
                       const int& numSamples, const bool& flush, std::int64_t stretchStart, int sampleOffset = 0);

    // processBlock for a stretch that skipQuietBlock did not skip. Audio thread.
    void processEvents (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                        float swing, int channel, bool mute, bool advance, int numSamples, bool flush,
                        std::int64_t stretchStart, int sampleOffset);

    // Audio thread: answers true when nothing of this track falls into the stretch; every
    // due time is a sample clock position, so a quiet stretch changes nothing.
    bool skipQuietBlock (const std::array<ChainStepRecord, numChainers>& chainRecords, bool advance,
                         std::int64_t stretchStart, int numSamples, bool flush) noexcept
    {
        const auto end = stretchStart + numSamples;
        if (flush || (! noteOffQueue_.empty() && noteOffQueue_.front().offAt < end)
            || (notePending_ && pendingAt_ < end))
            return false;

        if (! advance)
        {
            nextOnset_.valid = false;
            return true;
        }

        const auto& record = chainRecords[(size_t) masterChainer_.load (std::memory_order_relaxed)];
        return record.numStarts == 0
            && (record.stepSamples <= 0.0
                || (nextOnset_.valid && nextOnset_.at >= end
                    && record.runningExactStart == chainExactStart_ && record.stepSamples == chainStepSamples_
                    && nextOnset_.generation == dataGeneration_.load (std::memory_order_acquire)));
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
    std::int64_t pendingAt_ = 0; // sample clock position at which the pending note fires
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
    void handleOnset (std::int64_t sample, int stepPosition, const KyZAN_SBV2_DataHandler& data,
                      const ChainStepRecord& record, float swing);
    void fireNote (KyZAN_BlockEvents& midi, std::int64_t sample, int outputSample, int channel, bool mute);
    void findNextOnset (std::int64_t cursor, const KyZAN_SBV2_DataHandler& data, unsigned generation);

    // The running chain step as this track plays it: grid start on the sample clock and
    // length in samples.
    double chainExactStart_ = 0.0;
    double chainStepSamples_ = 0.0;

    // The next step onset (sample clock position), recomputed only after an onset or a
    // chain step, or when the chain timing, the block size, the snapshot or the master
    // chainer changed.
    static constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
    struct NextOnset
    {
        bool valid = false;
        std::int64_t at = never;
        int step = 0;
        unsigned generation = 0;
    };
    NextOnset nextOnset_;

    // Raised by every write of a block size, the current snapshot or the master chainer:
    // the audio thread recomputes its next onset when it changed.
    std::atomic<unsigned> dataGeneration_ { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_SeqBlockV2)
};
