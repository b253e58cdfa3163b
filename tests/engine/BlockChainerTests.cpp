/*
 * Tests the block chainer on its own by stepping processBlock over a steady song grid, block by
 * block. For each chain step that begins, the tests collect its absolute sample, chain index and
 * block. walk writes the rate and tempo first, then applies the speed change and phase update, and
 * only then processes blocks. The cases cover every direction and speed, random draws, a 32-step
 * chain, blocks named per step, restarts, snapshot speed switches and clamping of out-of-range
 * values.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "KyZAN_BlockChainerV2.h"

namespace
{
// One reported chain step start, with its block-relative offset turned into an absolute sample.
struct ChainStart
{
    long long sample;
    int chainIndex;
    int block;
};

// A song grid that places startPpq at sample 0 of a steady tempo.
KyZAN_SongGrid steadyGrid (double startPpq, double bpm, double sampleRate)
{
    KyZAN_SongGrid grid;
    grid.anchorPpq = startPpq;
    // At 120 BPM and 44.1 kHz this gives 2 / 44100 = 1 / 22050 beats per sample, so one beat is
    // 22050 samples.
    grid.beatsPerSample = bpm / 60.0 / sampleRate;
    grid.samplesPerBeat = 1.0 / grid.beatsPerSample;
    // anchorSample keeps its default here; the restart test below sets it and raises the
    // generation.
    grid.generation = 1;
    return grid;
}

// Runs a chainer alone over a steady song grid and collects every chain step it begins,
// with its absolute sample.
std::vector<ChainStart> walk (KyZAN_BlockChainerV2& chainer, double startPpq, long long totalSamples,
                              int blockSize, double bpm = 120.0, double sampleRate = 44100.0)
{
    chainer.sampleRate_ = sampleRate;
    chainer.bpm_ = (float) bpm;
    // These two calls come after the fields are written, so they run with the test's tempo and
    // rate.
    chainer.applyPendingSpeedChange();
    chainer.updatePhaseStuff();

    const auto grid = steadyGrid (startPpq, bpm, sampleRate);
    std::vector<ChainStart> starts;
    ChainStepRecord record;

    for (long long pos = 0; pos < totalSamples; pos += blockSize)
    {
        // The last block may be shorter: 44099 samples in blocks of 512 end with a block of 44099
        // - 86 * 512 = 67 samples.
        const int n = (int) std::min<long long> (blockSize, totalSamples - pos);
        // The record is reused on every block, and only its first numStarts entries belong to this
        // block. Offsets count from pos.
        chainer.processBlock (grid, record, pos, n);
        for (int i = 0; i < record.numStarts; ++i)
            starts.push_back ({ pos + record.starts[(size_t) i].offset, record.starts[(size_t) i].chainIndex,
                                record.starts[(size_t) i].block });
    }
    return starts;
}

// Sets locals 0, 1 and 2 (direction, speed, size) on snapshot 0. The size value is the chain
// length minus one.
void setChainer (KyZAN_BlockChainerV2& chainer, int direction, int speed, int size)
{
    chainer.setParameter (0, 0, (float) direction);
    chainer.setParameter (1, 0, (float) speed);
    chainer.setParameter (2, 0, (float) size);
}

struct WalkCase
{
    const char* name;
    int direction;
    // Chain length minus one: 3 walks four chain steps.
    int size;
    std::vector<int> indices; // chain indices of the first chain steps from song start
};

// Directions 0 to 4 are forward, backward, ping-pong, ping-pong with each end repeated, and
// random. A one-step chain stays on 0 whatever the direction.
const std::vector<WalkCase> walkCases {
    { "forward 4", 0, 3, { 0, 1, 2, 3, 0, 1, 2, 3, 0 } },
    { "backward 4", 1, 3, { 3, 2, 1, 0, 3, 2, 1, 0, 3 } },
    { "ping-pong 4", 2, 3, { 0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2 } },
    { "ping-pong doubled ends 4", 3, 3, { 0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2 } },
    { "forward 1", 0, 0, { 0, 0, 0, 0 } },
    { "backward 1", 1, 0, { 0, 0, 0, 0 } },
    { "ping-pong 1", 2, 0, { 0, 0, 0, 0 } },
    { "ping-pong doubled ends 1", 3, 0, { 0, 0, 0, 0 } },
    { "random 1", 4, 0, { 0, 0, 0, 0 } },
    { "forward 3", 0, 2, { 0, 1, 2, 0, 1, 2 } },
    { "ping-pong 3", 2, 2, { 0, 1, 2, 1, 0, 1, 2, 1 } },
    { "ping-pong doubled ends 3", 3, 2, { 0, 1, 2, 2, 1, 0, 0, 1 } },
    { "backward 6", 1, 5, { 5, 4, 3, 2, 1, 0, 5 } },
};

// Chain step lengths of the four speeds at 120 BPM and 44.1 kHz: half a beat to four beats.
constexpr double stepSamplesBySpeed[4] = { 11025.0, 22050.0, 44100.0, 88200.0 };
} // namespace

// The walk lasts the step length times the expected count, minus one sample. The last expected
// start falls inside it, and the next start at exactly count steps falls outside. A block size of
// 512 divides none of the step lengths, so boundaries land inside blocks.
TEST (BlockChainer, WalksEveryDirectionAtEverySpeed)
{
    for (const auto& c : walkCases)
    {
        for (int speed = 0; speed < 4; ++speed)
        {
            SCOPED_TRACE (std::string (c.name) + ", speed " + std::to_string (speed));
            KyZAN_BlockChainerV2 chainer (0);
            setChainer (chainer, c.direction, speed, c.size);

            const auto stepLength = stepSamplesBySpeed[speed];
            const auto starts = walk (chainer, 0.0, (long long) (stepLength * (double) c.indices.size()) - 1, 512);

            ASSERT_EQ (starts.size(), c.indices.size());
            for (size_t i = 0; i < starts.size(); ++i)
            {
                EXPECT_EQ (starts[i].chainIndex, c.indices[i]) << "chain step " << i;
                // The default step blocks cycle 0, 1, 2, 3, so the block is the chain index mod 4.
                EXPECT_EQ (starts[i].block, c.indices[i] % 4) << "default chain step blocks";
                EXPECT_NEAR ((double) starts[i].sample, stepLength * (double) i, 1.0) << "chain step " << i;
            }
        }
    }
}

TEST (BlockChainer, RandomDirectionStaysInsideTheChain)
{
    // A fixed seed of 2 makes the random draw sequence repeatable.
    KyZAN_BlockChainerV2 chainer (2);
    // A size of 4 gives five steps, and speed 0 gives 11025 samples per step. 200 steps take 11025
    // * 200 samples, and the last one starts at 11025 * 199.
    setChainer (chainer, 4, 0, 4);
    const auto starts = walk (chainer, 0.0, 11025 * 200, 512);
    ASSERT_EQ (starts.size(), 200u);

    std::vector<int> seen (32, 0);
    for (const auto& s : starts)
    {
        ASSERT_GE (s.chainIndex, 0);
        ASSERT_LE (s.chainIndex, 4);
        ++seen[(size_t) s.chainIndex];
    }
    for (int i = 0; i <= 4; ++i)
        EXPECT_GT (seen[(size_t) i], 10) << "index " << i << " is drawn";
}

TEST (BlockChainer, LongChainsWalkAllThirtyTwoSteps)
{
    KyZAN_BlockChainerV2 chainer (0);
    // Ping-pong over 32 steps (size 31).
    setChainer (chainer, 2, 0, 31);
    const auto starts = walk (chainer, 0.0, 11025LL * 64, 4096);
    ASSERT_EQ (starts.size(), 64u);
    for (int i = 0; i < 64; ++i)
    {
        // The chain goes up 0..31, then down 30..0 at steps 32..62, then starts again with 1 at
        // step 63. For example, step 61 gives 62 - 61 = 1, and step 62 gives 0.
        const int expected = i <= 31 ? i : 62 - i;
        EXPECT_EQ (starts[(size_t) i].chainIndex, i < 62 ? expected : i - 62) << "chain step " << i;
    }
}

TEST (BlockChainer, ChainStepsNameTheirBlocks)
{
    KyZAN_BlockChainerV2 chainer (1);
    // Speed 1 makes each step one beat (22050 samples), and size 5 makes six steps.
    setChainer (chainer, 0, 1, 5);
    const int blocks[6] = { 3, 3, 0, 2, 1, 0 };
    for (int i = 0; i < 6; ++i)
        chainer.setParameter (4 + i, 0, (float) blocks[i]);

    // 441 divides 22050 exactly (50 blocks), so every boundary falls on a block start. 12 starts
    // means the six-step chain is walked twice.
    const auto starts = walk (chainer, 0.0, 22050LL * 12 - 1, 441);
    ASSERT_EQ (starts.size(), 12u);
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ (starts[i].block, blocks[i % 6]) << "chain step " << i;
}

// A start restarts the chain at the beat of the bar and resumes inside the running chain
// step; the next chain boundary falls on the song grid, also before the song start.
TEST (BlockChainer, RestartLandsOnTheChainStepOfTheHostPosition)
{
    struct Case
    {
        double startPpq;
        int direction, size, speed;
        std::vector<int> indices;
        // The beat of the first chain boundary after the start.
        double firstBoundaryPpq;
    };
    const Case cases[] = {
        { 6.5, 0, 3, 1, { 2, 3, 0, 1 }, 7.0 },
        { 7.9, 0, 3, 1, { 3, 0, 1 }, 8.0 },         // the bar starts on chain step 0, not one late
        { 4.0, 1, 3, 1, { 3, 2, 1 }, 5.0 },
        { -1.5, 3, 3, 1, { 2, 3, 3, 2 }, -1.0 },    // count-in: a negative counter stays in the order
        { -0.25, 0, 3, 0, { 3, 0, 1 }, 0.0 },
        { -3.7, 2, 3, 2, { 0, 1, 2 }, -2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("start at " + std::to_string (c.startPpq));
        KyZAN_BlockChainerV2 chainer (0);
        setChainer (chainer, c.direction, c.speed, c.size);
        const double stepSamples = stepSamplesBySpeed[c.speed];
        // The first boundary in samples, at 22050 samples per beat.
        const double firstBoundary = (c.firstBoundaryPpq - c.startPpq) * 22050.0;
        // This covers the first boundary plus count - 2 more steps, with 3 samples to spare. For
        // the first case: 0.5 * 22050 = 11025, and 11025 + 2 * 22050 + 3 = 55128. The starts land
        // at 0, 11025, 33075 and 55125.
        const auto starts = walk (chainer, c.startPpq, (long long) (firstBoundary + stepSamples * (double) (c.indices.size() - 2)) + 3, 512);

        ASSERT_EQ (starts.size(), c.indices.size());
        // A restart is reported at the first sample, even in the middle of a chain step.
        EXPECT_EQ (starts[0].sample, 0);
        for (size_t i = 0; i < starts.size(); ++i)
        {
            EXPECT_EQ (starts[i].chainIndex, c.indices[i]) << "chain step " << i;
            if (i > 0)
            {
                EXPECT_NEAR ((double) starts[i].sample, firstBoundary + stepSamples * (double) (i - 1), 1.0) << "chain step " << i;
            }
        }
    }
}

TEST (BlockChainer, RestartResumesInsideTheChainStepOfTheNewPosition)
{
    KyZAN_BlockChainerV2 chainer (0);
    setChainer (chainer, 0, 1, 7);
    // Size 7 gives eight steps at one beat each, and the walk ends 100 samples into step 6.
    walk (chainer, 0.0, 22050 * 6 + 100, 512); // chain steps 0..6 played

    // The engine saw the host loop back and re-anchored its grid at beat 1.5.
    auto grid = steadyGrid (1.5, 120.0, 44100.0);
    grid.anchorSample = 200000;
    grid.generation = 2;
    // The grid generation changes and a reset is pending, both before the next block.
    chainer.resetPending_ = true;
    ChainStepRecord record;
    chainer.processBlock (grid, record, 200000, 512);

    ASSERT_EQ (record.numStarts, 1);
    EXPECT_EQ (record.starts[0].offset, 0);
    EXPECT_EQ (record.starts[0].chainIndex, 1);
    // Beat 1.5 is half a beat (11025 samples) past chain step 1's start at beat 1.0, so that step
    // began at sample 200000 - 11025.
    EXPECT_NEAR (record.starts[0].exactStart, 200000.0 - 11025.0, 1.0e-6) << "the chain step began half a beat before";
    EXPECT_NEAR (record.stepSamples, 22050.0, 1.0e-6);
}

// A boundary that falls just inside a block after a restart is still reported: a start
// late in a chain step hands the blocks two chain steps in one audio block.
TEST (BlockChainer, RestartAndBoundaryInOneBlockAreBothReported)
{
    KyZAN_BlockChainerV2 chainer (0);
    setChainer (chainer, 0, 1, 3);
    // At beat 2.99, the boundary at beat 3.0 is 0.01 * 22050 ≈ 220 samples away, inside the single
    // 1024-sample block.
    const auto starts = walk (chainer, 2.99, 1024, 1024);
    ASSERT_EQ (starts.size(), 2u);
    EXPECT_EQ (starts[0].sample, 0);
    EXPECT_EQ (starts[0].chainIndex, 2);
    EXPECT_NEAR ((double) starts[1].sample, 0.01 * 22050.0, 1.0);
    EXPECT_EQ (starts[1].chainIndex, 3);
}

TEST (BlockChainer, SnapshotSwitchKeepsTheSpeedUntilItIsWritten)
{
    KyZAN_BlockChainerV2 chainer (0);
    // The arguments are local, snapshot index and value. Local 1 is speed, and speed 3 means four
    // beats. The current snapshot's speed gives 1.0 beat.
    chainer.setParameter (1, 3, 3.0f); // snapshot 4 (not current) runs at four beats per chain step
    chainer.applyPendingSpeedChange();
    EXPECT_EQ (chainer.getChainStepBeats(), 1.0);

    // Local 3 selects the current snapshot; index 3 is snapshot 4.
    chainer.setParameter (3, 0, 3.0f); // switch to snapshot 4
    chainer.applyPendingSpeedChange();
    EXPECT_EQ (chainer.getChainStepBeats(), 1.0) << "a switch alone keeps the speed";

    // Writing snapshot 4's speed again, now that it is current, changes the step length.
    chainer.setParameter (1, 3, 3.0f);
    chainer.applyPendingSpeedChange();
    EXPECT_EQ (chainer.getChainStepBeats(), 4.0);
}

TEST (BlockChainer, OutOfRangeValuesAreClampedIntoTheirTables)
{
    KyZAN_BlockChainerV2 chainer (0);
    const float hostile[] = { -3.0f, 1.0e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (float v : hostile)
    {
        // Every local is written, including the snapshot select, with each hostile value.
        for (int local = 0; local < KyZAN_BlockChainerV2::numLocals; ++local)
            chainer.setParameter (local, (int) v, v);

        // Ranges are read from whichever snapshot is current after the hostile writes.
        const auto& d = chainer.snapshotData_[(size_t) chainer.currentSnapshot_.load()];
        EXPECT_GE (d.direction_.load(), 0);
        EXPECT_LE (d.direction_.load(), 4);
        EXPECT_LE (d.size_.load(), 31);
        EXPECT_LE (d.speed_.load(), 3);
        EXPECT_LE (chainer.currentSnapshot_.load(), 7);
        for (const auto& b : d.stepBlocks_)
            EXPECT_LE (b.load(), 3);

        // Walks from a negative beat with 300-sample blocks to check that clamped data still
        // yields indices and blocks in range. The same chainer is walked again for each value.
        const auto starts = walk (chainer, -2.3, 44100, 300);
        for (const auto& s : starts)
        {
            EXPECT_GE (s.chainIndex, 0);
            EXPECT_LE (s.chainIndex, 31);
            EXPECT_GE (s.block, 0);
            EXPECT_LE (s.block, 3);
        }
    }
}
