/*
 * Builds this track's map from parameter id to local index and stores each incoming value in the
 * matching atomic, either in one of the eight snapshots or track-wide. Local indices form
 * contiguous ranges (directions, sizes, then four 32-lane step arrays), so setParameter decodes
 * them by arithmetic alone. reset drops only the scheduled note.
 */
#include "KyZAN_SeqBlockV2.h"
#include "KyZAN_EngineMath.h"

KyZAN_SeqBlockV2::KyZAN_SeqBlockV2 (int trackIndex)
    : trackIndex_ (kyzan::clampIndex (trackIndex, 7))
{
    const juce::String T (trackIndex_ + 1);
    localIndexById_.reserve (numLocals);

    for (int b = 1; b <= KyZAN_SBV2_DataHandler::numBlocks; ++b)
    {
        const juce::String stem = "t" + T + "_b" + juce::String (b);
        localIndexById_.emplace (stem + "_dir", b - 1);
        // b + 3 places the four block sizes at 4..7, right after the directions at 0..3.
        localIndexById_.emplace (stem + "_siz", b + 3);

        for (int s = 1; s <= KyZAN_SBV2_DataHandler::numSteps; ++s)
        {
            const juce::String S (s);
            // For example, block 2 step 3 gives lane 8 + 2 = 10, so its gate is 18 and its
            // velocity is 50.
            const int lane = 8 * (b - 1) + (s - 1);
            localIndexById_.emplace (stem + "_stp" + S, 8 + lane);
            localIndexById_.emplace (stem + "_v" + S, 40 + lane);
            localIndexById_.emplace (stem + "_p" + S, 72 + lane);
            localIndexById_.emplace (stem + "_s" + S, 104 + lane);
        }
    }

    // These four ids are track-wide and ignore the snapshot argument.
    localIndexById_.emplace ("trk" + T + "_nt", 136);
    localIndexById_.emplace ("trk" + T + "_ss", 137);
    localIndexById_.emplace ("trk" + T + "_mc", 138);
    localIndexById_.emplace ("swg_onoff" + T, 139);
}

void KyZAN_SeqBlockV2::setParameter (const int& localIndex, const int& snapshot, const float& value)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    auto& d = snapshotData_[(size_t) kyzan::clampIndex (snapshot, numSnapshots - 1)];

    if (localIndex >= 0 && localIndex < 4)
    {
        d.blockDirections_[(size_t) localIndex].store (kyzan::toIndex (value, 2), relaxed);
        return;
    }
    if (localIndex >= 4 && localIndex < 8)
    {
        d.blockSizes_[(size_t) (localIndex - 4)].store (kyzan::toIndex (value, 7), relaxed);
        // The bump invalidates the audio thread's cached next onset; the release store pairs with
        // its acquire load.
        dataGeneration_.fetch_add (1, std::memory_order_release);
        return;
    }
    if (localIndex >= 8 && localIndex < 136)
    {
        // Worked example: localIndex 50 gives 42 % 32 = 10, so block 1, step 2, and 42 / 32 = 1
        // selects velocity.
        const int lane = (localIndex - 8) % 32;
        const auto b = (size_t) (lane / 8);
        const auto s = (size_t) (lane % 8);

        switch ((localIndex - 8) / 32)
        {
            case 0: d.stepGates_[b][s].store (value > 0.0f, relaxed); break;
            case 1: d.stepVelocities_[b][s].store (kyzan::clampFinite (value, 0.0f, 1.0f), relaxed); break;
            case 2: d.stepProbabilities_[b][s].store (kyzan::clampFinite (value, 0.0f, 1.0f), relaxed); break;
            // The shift is stored pre-scaled, so a full value of 1.0 becomes 0.7 of a step.
            default: d.stepShifts_[b][s].store (kyzan::clampFinite (value, 0.0f, 1.0f) * 0.7f, relaxed); break;
        }
        return;
    }

    switch (localIndex)
    {
        case 136: outNote_.store (kyzan::toIndex (value, 127), relaxed); break;
        case 137:
            currentSnapshot_.store (kyzan::toIndex (value, numSnapshots - 1), relaxed);
            dataGeneration_.fetch_add (1, std::memory_order_release);
            break;
        case 138:
            masterChainer_.store (kyzan::toIndex (value, numChainers - 1), relaxed);
            dataGeneration_.fetch_add (1, std::memory_order_release);
            break;
        case 139: swingOn_.store (value > 0.0f, relaxed); break;
        default: break;
    }
}

void KyZAN_SeqBlockV2::reset()
{
    // A sounding note keeps its queued note-off.
    notePending_ = false;
    pendingAt_ = 0;
}
