/*
 * Checks the processor's step-editing commands against the parameter model. Each test writes a
 * block's step lanes through setValueToValueTree, runs one command, and compares the four lanes
 * with a table of expected values. The first test also checks that no parameter outside the
 * block's lanes changed and that one undo brings back every value; the third checks the same for
 * whole tracks across four blocks. Helper functions turn a track and block into the indexes of its
 * lanes, so every test addresses the same layout. The last test calls the array rotation helper
 * directly.
 */
#include <gtest/gtest.h>
#include <array>
#include "ModelTestHelpers.h"

using namespace kymodel;

namespace
{
using Lane = std::array<float, 8>;

// The eight steps of each of a block's four lanes, in step order. Steps past the block's size stay
// in the array, and every command must leave them alone.
struct BlockLanes
{
    Lane gate, velo, prob, shift;
};

struct BlockIndexes
{
    int size, gate, velo, prob, shift;
};

// A block's size and gate lane lie at a stride of 10 from the track's size base, with the gates
// right after the size. The velocity, probability and shift lanes lie at a stride of 24 from the
// velocity base, eight indexes apart. For block 2 the size sits at the size base + 20 and the
// shifts start at the velocity base + 64.
BlockIndexes blockIndexes (const KyzanvellAudioProcessor& p, int trk, int blk)
{
    const int s = p.blkSizeParamIndex_[trk] + 10 * blk;
    const int v = p.blkVeloParamIndex_[trk] + 24 * blk;
    return { s, s + 1, v, v + 8, v + 16 };
}

void writeLane (KyzanvellAudioProcessor& p, int start, const Lane& lane)
{
    for (int j = 0; j < 8; ++j)
        p.setValueToValueTree (start + j, lane[(size_t) j]);
}

// Reads through norm, the normalised value, so lanes compare in the same 0 to 1 range that
// writeLane wrote.
Lane readLane (const KyzanvellAudioProcessor& p, int start)
{
    Lane lane {};
    for (int j = 0; j < 8; ++j)
        lane[(size_t) j] = norm (p, start + j);
    return lane;
}

// The 1e-6 tolerance absorbs float rounding from steps of 0.01; the message names the lane and the
// 1-based step.
void expectLane (const Lane& actual, const Lane& expected, const char* what)
{
    for (size_t j = 0; j < 8; ++j)
        EXPECT_NEAR (actual[j], expected[j], 1e-6) << what << " step " << j + 1;
}

// The velocity, probability and shift lanes each have distinct steps. Velocity steps 1 and 2 sit
// 0.005 from the bounds, so one up or down step of 0.01 hits the clamp.
const BlockLanes initial {
    { 1, 0, 0, 0, 1, 1, 0, 1 },
    { 0.995f, 0.005f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f },
    { 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f },
    { 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f },
};

// The size is normalised over 1 to 8 steps, so 4 steps is 3/7 and 8 steps is 1. The window 0, 1 or
// 2 goes to the second view selector as 0, 0.5 or 1. In the cases below, 0 makes the lane commands
// act on velocity, 1 on probability and 2 on shift.
void setUpBlock (KyzanvellAudioProcessor& p, int trk, int blk, int numSteps, int window)
{
    const auto ix = blockIndexes (p, trk, blk);
    p.setValueToValueTree (ix.size, (float) (numSteps - 1) / 7.0f);
    writeLane (p, ix.gate, initial.gate);
    writeLane (p, ix.velo, initial.velo);
    writeLane (p, ix.prob, initial.prob);
    writeLane (p, ix.shift, initial.shift);
    p.setValueToValueTree (KyZAN_ParamProfile::firstViewSelectorIndex + 1, (float) window / 2.0f);
}
} // namespace

TEST (StepEditing, OperationsOnOneBlock)
{
    // As the expected tables show, op 0 rotates left and op 1 rotates right. Ops 2 and 3 step up
    // and down by 0.01, op 5 resets, op 6 sets value, and any other code does nothing.
    struct Case
    {
        const char* name;
        int trk, blk, numSteps, window, op;
        float value;
        BlockLanes expected;
    };

    const auto& in = initial;
    // Rotating left moves step 1 to the last active step: the gates 1,0,0,0 over 4 steps become
    // 0,0,0,1, while steps 5 to 8 keep their values. A reset gives 0.79 for velocity, 1 for
    // probability and 0 for shift, on active steps only.
    const Case cases[] = {
        { "rotate left, 4 steps: all four lanes move", 0, 0, 4, 0, 0, 0.0f,
          { { 0, 0, 0, 1, 1, 1, 0, 1 },
            { 0.005f, 0.3f, 0.4f, 0.995f, 0.5f, 0.6f, 0.7f, 0.8f },
            { 0.25f, 0.35f, 0.45f, 0.15f, 0.55f, 0.65f, 0.75f, 0.85f },
            { 0.8f, 0.7f, 0.6f, 0.9f, 0.5f, 0.4f, 0.3f, 0.2f } } },
        { "rotate right, 4 steps", 2, 3, 4, 1, 1, 0.0f,
          { { 0, 1, 0, 0, 1, 1, 0, 1 },
            { 0.4f, 0.995f, 0.005f, 0.3f, 0.5f, 0.6f, 0.7f, 0.8f },
            { 0.45f, 0.15f, 0.25f, 0.35f, 0.55f, 0.65f, 0.75f, 0.85f },
            { 0.6f, 0.9f, 0.8f, 0.7f, 0.5f, 0.4f, 0.3f, 0.2f } } },
        { "rotate a one-step block: nothing", 1, 1, 1, 0, 0, 0.0f, in },
        { "up, one step, velocity lane", 1, 2, 1, 0, 2, 0.0f,
          { in.gate, { 1.0f, 0.005f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, in.prob, in.shift } },
        { "up clamps at 1", 3, 0, 2, 0, 2, 0.0f,
          { in.gate, { 1.0f, 0.015f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, in.prob, in.shift } },
        { "down clamps at 0", 3, 0, 2, 0, 3, 0.0f,
          { in.gate, { 0.985f, 0.0f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, in.prob, in.shift } },
        { "down, shift lane, 8 steps", 7, 3, 8, 2, 3, 0.0f,
          { in.gate, in.velo, in.prob, { 0.89f, 0.79f, 0.69f, 0.59f, 0.49f, 0.39f, 0.29f, 0.19f } } },
        { "reset probability lane", 4, 1, 5, 1, 5, 0.0f,
          { in.gate, in.velo, { 1, 1, 1, 1, 1, 0.65f, 0.75f, 0.85f }, in.shift } },
        { "reset velocity lane", 4, 1, 3, 0, 5, 0.0f,
          { in.gate, { 0.79f, 0.79f, 0.79f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f }, in.prob, in.shift } },
        { "reset shift lane", 5, 2, 8, 2, 5, 0.0f, { in.gate, in.velo, in.prob, { 0, 0, 0, 0, 0, 0, 0, 0 } } },
        { "set shift lane", 6, 0, 6, 2, 6, 0.3f,
          { in.gate, in.velo, in.prob, { 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.2f } } },
        { "unknown op: nothing", 0, 2, 8, 0, 7, 0.5f, in },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KyzanvellAudioProcessor p;
        setUpBlock (p, c.trk, c.blk, c.numSteps, c.window);
        // Closing the setup's undo step and clearing the history leaves the command as the only
        // change undo can reach.
        closeUndoStep (p);
        p.undoManager_->clearUndoHistory();
        const auto before = allValues (p);

        p.shiftStepValues (c.trk, c.blk, c.op, c.value);
        // The command must leave isShifting_ cleared once it returns.
        EXPECT_FALSE (p.isShifting_);

        const auto ix = blockIndexes (p, c.trk, c.blk);
        expectLane (readLane (p, ix.gate), c.expected.gate, "gate");
        expectLane (readLane (p, ix.velo), c.expected.velo, "velocity");
        expectLane (readLane (p, ix.prob), c.expected.prob, "probability");
        expectLane (readLane (p, ix.shift), c.expected.shift, "shift");

        // Nothing outside the block's lanes moved, and one undo restores everything.
        const auto after = allValues (p);
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        {
            // The block's size index lies outside both ranges, so it must stay unchanged as well.
            const bool inBlock = (i >= ix.gate && i < ix.gate + 8) || (i >= ix.velo && i < ix.velo + 24);
            if (! inBlock)
            {
                ASSERT_EQ (after[(size_t) i], before[(size_t) i]) << "index " << i;
            }
        }
        // Commands that change nothing leave no undo step, so undo is only tried when one exists.
        // Either way the values must equal the state before the command.
        closeUndoStep (p);
        if (p.undoManager_->canUndo())
            p.undoManager_->undo();
        EXPECT_EQ (allValues (p), before);
    }
}

TEST (StepEditing, RandomStaysWithinTheRandomRange)
{
    // range is written to the random-range parameter, and maxMove is half of it, the largest
    // change a step may show. For fresh, the full range, no move bound is checked, and values must
    // stay below 1.
    struct Case { float range; float maxMove; bool fresh; };
    const Case cases[] = { { 0.0f, 0.0f, false }, { 0.5f, 0.25f, false }, { 1.0f, 1.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        KyzanvellAudioProcessor p;
        p.setValueToValueTree (KyZAN_ParamProfile::randomRangeIndex, c.range);
        EXPECT_EQ (p.rndRange_, c.range);
        // Six active steps with the probability lane shown, so steps 7 and 8 must not move.
        setUpBlock (p, 1, 2, 6, 1);
        const auto ix = blockIndexes (p, 1, 2);

        bool anyMoved = false;
        for (int round = 0; round < 20; ++round)
        {
            const auto before = readLane (p, ix.prob);
            p.shiftStepValues (1, 2, 4, 0.0f);
            const auto after = readLane (p, ix.prob);

            for (size_t j = 0; j < 8; ++j)
            {
                ASSERT_GE (after[j], 0.0f);
                // A nudged value may reach 1 within rounding; a full-range value must stay
                // strictly below 1.
                ASSERT_LT (after[j], c.fresh ? 1.0f : 1.0f + 1e-6f);
                if (j >= 6)
                {
                    ASSERT_EQ (after[j], before[j]) << "inactive step " << j + 1;
                }
                else if (! c.fresh)
                {
                    ASSERT_LE (std::abs (after[j] - before[j]), c.maxMove + 1e-6f);
                }
                anyMoved |= after[j] != before[j];
            }
            expectLane (readLane (p, ix.velo), initial.velo, "velocity");
        }
        // Over 20 rounds a nonzero range must move at least one step, and a zero range none.
        EXPECT_EQ (anyMoved, c.range > 0.0f);
    }
}

TEST (StepEditing, AllBlocksOfTheShownTrackOnly)
{
    KyzanvellAudioProcessor p;
    p.setValueToValueTree (KyZAN_ParamProfile::firstViewSelectorIndex, 5.0f / 7.0f); // track 6
    // Blocks 0 to 3 get 2 to 5 active steps with the shift lane shown, so the command's reach
    // differs per block.
    for (int b = 0; b < 4; ++b)
        setUpBlock (p, 5, b, 2 + b, 2);
    closeUndoStep (p);
    const auto before = allValues (p);

    p.setAllStepVal (0.3f);

    for (int b = 0; b < 4; ++b)
    {
        Lane expected = initial.shift;
        for (int j = 0; j < 2 + b; ++j)
            expected[(size_t) j] = 0.3f;
        expectLane (readLane (p, blockIndexes (p, 5, b).shift), expected, "shift");
    }
    const auto after = allValues (p);
    // The test takes each track's parameters as 142 consecutive indexes, which puts track 6 at 710
    // to 851. Nothing outside them may change.
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        if (i < 5 * 142 || i >= 6 * 142)
        {
            ASSERT_EQ (after[(size_t) i], before[(size_t) i]) << "index " << i;
        }

    // Reset with the velocity lane shown: the active velocities of all four blocks.
    p.setValueToValueTree (KyZAN_ParamProfile::firstViewSelectorIndex + 1, 0.0f);
    closeUndoStep (p);
    const auto beforeReset = allValues (p);
    // Argument 1 resets the shown lane's active steps, here to the velocity default 0.79.
    p.rndRstMSliders (1);
    for (int b = 0; b < 4; ++b)
    {
        Lane expected = initial.velo;
        for (int j = 0; j < 2 + b; ++j)
            expected[(size_t) j] = 0.79f;
        expectLane (readLane (p, blockIndexes (p, 5, b).velo), expected, "velocity");
    }

    // One call, one undo step.
    closeUndoStep (p);
    p.undoManager_->undo();
    EXPECT_EQ (allValues (p), beforeReset);
}

TEST (StepEditing, ShiftArrayRotatesByOnePlace)
{
    // true rotates left by one place and false rotates right. A left rotation followed by two
    // right ones leaves the lane one place right of its start. A single-element vector is
    // unchanged.
    KyParam_RndRstShift_Utils utils;
    std::vector<float> lane { 0.1f, 0.2f, 0.3f, 0.4f };
    utils.shiftArray (lane, true);
    EXPECT_EQ (lane, (std::vector<float> { 0.2f, 0.3f, 0.4f, 0.1f }));
    utils.shiftArray (lane, false);
    utils.shiftArray (lane, false);
    EXPECT_EQ (lane, (std::vector<float> { 0.4f, 0.1f, 0.2f, 0.3f }));
    std::vector<float> one { 0.5f };
    utils.shiftArray (one, true);
    EXPECT_EQ (one, std::vector<float> { 0.5f });
}
