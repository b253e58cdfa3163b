/*
 * Builds the parameter-id map, stores parameter values into snapshots, maps the chain counter to a
 * chain step by direction, and lays chain boundaries on the song grid. followGrid runs only on a
 * restart, a new step length or a new grid. It sets nextStepBeat_ and nextBoundarySample_, which
 * processBlock then advances. beginChainStep reads the step's block, advances the counter, appends
 * a start to the record and publishes the index.
 */
#include "KyZAN_BlockChainerV2.h"
#include "KyZAN_EngineMath.h"

#include <cmath>

KyZAN_BlockChainerV2::KyZAN_BlockChainerV2 (int chainerIndex)
    : chainerIndex_ (kyzan::clampIndex (chainerIndex, 7))
{
    // For chainer 0 this gives "bc1_dir" → 0 through "bc1_stp32" → 35, matching setParameter,
    // where index 4..35 is stepBlocks_[0..31].
    const juce::String bc = "bc" + juce::String (chainerIndex_ + 1);
    localIndexById_.reserve (numLocals);
    localIndexById_.emplace (bc + "_dir", 0);
    localIndexById_.emplace (bc + "_spd", 1);
    localIndexById_.emplace (bc + "_siz", 2);
    localIndexById_.emplace (bc + "_ss", 3);
    for (int s = 1; s <= KyZAN_BCV2_DataHandler::numChainSteps; ++s)
        localIndexById_.emplace (bc + "_stp" + juce::String (s), s + 3);

    // The default speed 1 gives L = 4 × 0.25 = 1 beat, equal to chainStepBeats_'s start value, so
    // no realignment is requested.
    updatePhaseStuff();
}

void KyZAN_BlockChainerV2::updatePhaseStuff()
{
    const int speed = kyzan::clampIndex (snapshotData_[(size_t) currentSnapshot_.load (std::memory_order_relaxed)]
                                             .speed_.load (std::memory_order_relaxed), 3);
    const float factor = speedFactors_[(size_t) speed];
    // For example, 120 bpm at factor 0.25 gives 0.5 × 4 × 0.25 = 0.5 s per step, which is 2 steps
    // per second; at 48000 Hz phaseInc_ is 2 / 48000 and samplesPerBeat_ is 24000.
    const float chainStepsPerSecond = 1.0f / ((60.0f / bpm_) * 4.0f * factor);
    phaseInc_ = (float) ((double) chainStepsPerSecond / sampleRate_);
    samplesPerBeat_ = (float) (sampleRate_ * 60.0 / (double) bpm_);

    const double newStepBeats = 4.0 * (double) factor;
    // Only a real change of step length moves the boundaries; a tempo-only call keeps them.
    if (newStepBeats != chainStepBeats_)
    {
        chainStepBeats_ = newStepBeats;
        realignPending_ = true;
    }
}

void KyZAN_BlockChainerV2::setParameter (const int& localIndex, const int& snapshot, const float& value)
{
    auto& d = snapshotData_[(size_t) kyzan::clampIndex (snapshot, numSnapshots - 1)];
    constexpr auto relaxed = std::memory_order_relaxed;

    switch (localIndex)
    {
        case 0: d.direction_.store (kyzan::toIndex (value, 4), relaxed); break;
        case 1:
            d.speed_.store (kyzan::toIndex (value, 3), relaxed);
            // The release pairs with the acquire exchange in applyPendingSpeedChange, so the audio
            // thread sees the stored speed.
            speedChangePending_.store (true, std::memory_order_release);
            break;
        case 2: d.size_.store (kyzan::toIndex (value, 31), relaxed); break;
        case 3: currentSnapshot_.store (kyzan::toIndex (value, numSnapshots - 1), relaxed); break;
        default:
            // Indexes outside 0..35 are ignored.
            if (localIndex >= 4 && localIndex < numLocals)
                d.stepBlocks_[(size_t) (localIndex - 4)].store (kyzan::toIndex (value, 3), relaxed);
            break;
    }
}

int KyZAN_BlockChainerV2::chainIndexForCounter (int counter)
{
    const auto& d = snapshotData_[(size_t) currentSnapshot_.load (std::memory_order_relaxed)];
    const int size = kyzan::clampIndex (d.size_.load (std::memory_order_relaxed), maxChainSteps - 1);
    const int count = size + 1;
    int index = 0;

    // For size 3 and counter 5, forward gives 1 and backward gives 2; ping-pong 1 uses period 6
    // and ping-pong 2 uses period 8. Size 0 gives period 1, so always 0.
    switch (d.direction_.load (std::memory_order_relaxed))
    {
        case 1: index = size - kyzan::floorMod (counter, count); break;
        case 2: index = pingPong1Orders_[(size_t) size][(size_t) kyzan::floorMod (counter, juce::jmax (1, 2 * size))]; break;
        case 3: index = pingPong2Orders_[(size_t) size][(size_t) kyzan::floorMod (counter, 2 * count)]; break;
        // Random ignores the counter and draws from 0..size.
        case 4: index = chainRandom_.nextInt (count); break;
        default: index = kyzan::floorMod (counter, count); break;
    }

    return kyzan::clampIndex (index, maxChainSteps - 1);
}

void KyZAN_BlockChainerV2::beginChainStep (ChainStepRecord& record, int offset, double exactStart)
{
    // The index comes from the counter before the increment, so the counter a restart sets picks
    // the first step.
    const int index = chainIndexForCounter (chainCounter_);
    const auto& d = snapshotData_[(size_t) currentSnapshot_.load (std::memory_order_relaxed)];
    const int block = kyzan::clampIndex (d.stepBlocks_[(size_t) index].load (std::memory_order_relaxed), 3);
    ++chainCounter_;

    // processBlock's loop keeps numStarts below maxStarts.
    auto& start = record.starts[(size_t) record.numStarts++];
    start.block = block;
    start.offset = offset;
    start.exactStart = exactStart;
    start.chainIndex = index;
    // Only the latest value matters; the message-thread publisher copies it into stepPos_.
    publishedStepPos_.store (index, std::memory_order_relaxed);
}

void KyZAN_BlockChainerV2::followGrid (const KyZAN_SongGrid& grid, ChainStepRecord& record, std::int64_t stretchStart)
{
    const double L = chainStepBeats_;
    const double position = grid.positionAt (stretchStart);
    // Remembering the generation keeps processBlock from calling this again until the grid
    // changes.
    gridGeneration_ = grid.generation;
    stepSamples_ = L * grid.samplesPerBeat;
    record.stepSamples = stepSamples_;
    record.samplesPerBeat = samplesPerBeat_;

    if (resetPending_)
    {
        // Restart inside the running chain step, at the beat of the bar. A position a
        // rounding error before a boundary starts on that boundary.
        double k = std::floor (position / L);
        // For L = 1 and position 2.9999999, k is 2; if beat 3's first sample is at or before
        // stretchStart, k becomes 3 and no sliver of step 2 is played.
        if (KyZAN_SongGrid::firstSampleAtOrAfter (grid.exactSampleOf ((k + 1.0) * L)) <= stretchStart)
            k += 1.0;
        // After a bump, position lies just under k L, so k L is used.
        const double beat = juce::jmax (position, k * L);
        // The counter restarts at the whole beat of the bar: beat 6.5 → 2.5 → 2.
        chainCounter_ = (int) std::floor (kyzan::floorMod (beat, 4.0));
        nextStepBeat_ = (k + 1.0) * L;
        runningExactStart_ = grid.exactSampleOf (k * L);
        nextBoundarySample_ = KyZAN_SongGrid::firstSampleAtOrAfter (grid.exactSampleOf (nextStepBeat_));
        resetPending_ = false;
        loopWrapPending_ = false;
        realignPending_ = false;
        // Offset 0 with the running step's grid start, which may lie before the stretch when
        // restarting mid-step.
        beginChainStep (record, 0, runningExactStart_);
        return;
    }

    if (realignPending_)
    {
        // The chain step length changed: the next boundary moves onto the new grid.
        realignPending_ = false;
        // The next boundary becomes the first multiple of the new L after the position: L = 2 at
        // beat 5.5 gives 6. The counter keeps its value.
        nextStepBeat_ = (std::floor (position / L) + 1.0) * L;
    }

    // Without a restart, nextStepBeat_ stays in beats and is mapped onto the new grid, so a tempo
    // change keeps the boundaries on the same song beats.
    runningExactStart_ = grid.exactSampleOf (nextStepBeat_ - L);
    nextBoundarySample_ = KyZAN_SongGrid::firstSampleAtOrAfter (grid.exactSampleOf (nextStepBeat_));
}
