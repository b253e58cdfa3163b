/*
 * Tests of the engine's note output, driven through kytest::EngineRenderer: each test sets steps,
 * blocks, chainers, tracks and swing by parameter name, starts the host transport, renders blocks
 * of samples, then checks the rendered notes (start sample, length, channel, note number,
 * velocity) or the raw events against the beat grid. The helpers below build the common patterns
 * and turn a note's velocity back into the block that played it. The tests cover step counts,
 * block and chainer directions and speeds, swing and shift, probability, mute and channel changes,
 * stopping and All Notes Off, host loops, starts inside a beat, the Cubase start gate, published
 * step positions and tempo changes.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "EngineTestHelpers.h"
#include "TestHelpers.h"

using kytest::EngineRenderer;
using kytest::RenderedNote;

namespace
{
// 22050 = 44100 x 60 / 120; every expected sample below is built on it, so the tests only hold
// while the renderer runs at that rate and tempo.
constexpr double spb = 22050.0; // samples per beat at 120 BPM and 44.1 kHz

// Track 1 plays block 1 in every chain step of chainer 1.
void playBlockOneOnly (EngineRenderer& r)
{
    // All 32 chain step parameters of chainer 1 are set to 0, the value that makes each chain step
    // name block 1.
    for (int j = 1; j <= 32; ++j)
        r.set ("bc1_stp" + juce::String (j), 0.0f);
}

// Block b of track 1 has one step, on, with velocity (b + 1) x 0.2, so the velocity of
// each note names the block that played it: 25, 51, 76, 102.
void oneStepBlocksWithBlockVelocities (EngineRenderer& r)
{
    for (int b = 1; b <= 4; ++b)
    {
        // One step, switched on, out of a step count of 1, so the block sounds once per chain
        // step.
        r.setSteps (1, b, { 1 }, 1);
        // 0.2 x b of 127 rounds to the nearest whole velocity: 0.2 x 127 = 25.4 gives 25, and 0.8
        // x 127 = 101.6 gives 102.
        r.set ("t1_b" + juce::String (b) + "_v1", 0.2f * (float) b);
    }
}

// Maps the four velocities set by oneStepBlocksWithBlockVelocities back to zero-based block
// indices; any other velocity gives -1, which matches no expected block.
int blockOfVelocity (int velocity)
{
    switch (velocity)
    {
        case 25: return 0;
        case 51: return 1;
        case 76: return 2;
        case 102: return 3;
        default: return -1;
    }
}

// Keeps the order of r.notes(), so a comparison with an expected list also checks the order of
// play.
std::vector<int> velocities (const std::vector<RenderedNote>& notes)
{
    std::vector<int> v;
    for (const auto& n : notes)
        v.push_back (n.velocity);
    return v;
}

// The first whole sample at or after a grid position; the 1e-6 margin keeps a rounding error just
// above a whole sample from moving it one on. Example: 2756.25 gives 2757 and 5512.5 gives 5513.
long long at (double samples) { return (long long) std::ceil (samples - 1.0e-6); }
} // namespace

TEST (NoteOutput, PlainEightStepPatternPlaysOnTheGrid)
{
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }, 8);
    r.play (0.0);
    r.render (44100, 512);

    const auto notes = r.notes();
    // 44100 samples are two beats of eight steps each, so 16 notes, one every 2756.25 samples.
    ASSERT_EQ (notes.size(), 16u);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].start, at ((double) i * spb / 8.0)) << "note " << i;
        // 2756.25 x 0.5 = 1378.125, cut to 1378.
        EXPECT_EQ (notes[i].length, 1378) << "half of a 2756.25-sample step";
        EXPECT_EQ (notes[i].channel, 1);
        EXPECT_EQ (notes[i].note, 36);
        EXPECT_EQ (notes[i].velocity, 100) << "0.79 x 127";
    }
    // Status 0x90 is a note-on with the channel nibble at 0, MIDI channel 1.
    EXPECT_EQ (r.events.front().status, 0x90);
}

TEST (NoteOutput, EveryStepCountDividesTheChainStep)
{
    for (int steps = 1; steps <= 8; ++steps)
    {
        SCOPED_TRACE (steps);
        EngineRenderer r;
        playBlockOneOnly (r);
        std::vector<int> all;
        for (int s = 1; s <= steps; ++s)
            all.push_back (s);
        r.setSteps (1, 1, all, steps);
        r.play (0.0);
        // Blocks of 441 samples divide a beat of 22050 into exactly 50, so block edges fall on the
        // beats.
        r.render ((long long) (3 * spb), 441);

        const auto notes = r.notes();
        ASSERT_EQ (notes.size(), (size_t) (3 * steps));
        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i].start, at ((double) i * spb / steps)) << "note " << i;
            // A negative length marks a note still sounding when the render ends; it has no length
            // to check.
            if (notes[i].length >= 0)
            {
                // Truncated like the engine's length: 3 steps give 22050 / 3 x 0.5 = 3675.
                EXPECT_EQ (notes[i].length, (long long) (spb / steps * 0.5)) << "note " << i;
            }
        }
    }
}

TEST (NoteOutput, BlockDirectionsPickTheStepThatPlays)
{
    struct Case { int direction; std::vector<int> velocities; };
    // Velocities are 0.1 x step of 127, rounded: step 1 gives 12.7, so 13, and step 5 gives 63.5,
    // so 64; direction 0 plays steps 1 to 8, direction 1 plays them 8 to 1.
    const Case cases[] = {
        { 0, { 13, 25, 38, 51, 64, 76, 89, 102 } },
        { 1, { 102, 89, 76, 64, 51, 38, 25, 13 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.direction);
        EngineRenderer r;
        playBlockOneOnly (r);
        r.setSteps (1, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }, 8);
        for (int s = 1; s <= 8; ++s)
            r.set ("t1_b1_v" + juce::String (s), 0.1f * (float) s); // 0.5 x 127 = 63.5 rounds to 64
        r.set ("t1_b1_dir", (float) c.direction);
        r.play (0.0);
        // One beat: eight notes, one per step.
        r.render ((long long) spb, 512);
        EXPECT_EQ (velocities (r.notes()), c.velocities);
    }

    // Random: any step of the block, the timing of the step positions unchanged.
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }, 8);
    for (int s = 1; s <= 8; ++s)
        r.set ("t1_b1_v" + juce::String (s), 0.1f * (float) s);
    // Direction 2 picks steps at random; 64 notes over eight beats are checked for grid timing,
    // more than four distinct velocities, and velocities from this block only.
    r.set ("t1_b1_dir", 2.0f);
    r.play (0.0);
    r.render ((long long) (8 * spb), 1024);
    const auto notes = r.notes();
    ASSERT_EQ (notes.size(), 64u);
    std::set<int> seen;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].start, at ((double) i * spb / 8.0));
        seen.insert (notes[i].velocity);
    }
    EXPECT_GT (seen.size(), 4u);
    for (int v : seen)
        EXPECT_TRUE (v == 13 || v == 25 || v == 38 || v == 51 || v == 64 || v == 76 || v == 89 || v == 102) << v;
}

// The chainer's direction orders the blocks, its speed sets the chain step length, and
// its size the chain length; the track plays one note per chain step here.
TEST (NoteOutput, ChainerDirectionsAndSpeedsOrderTheBlocks)
{
    struct Case { int direction; int size; std::vector<int> blocks; };
    // A size s gives a chain of s + 1 chain steps: size 3 cycles blocks 0 to 3, size 0 holds block
    // 0. Direction 2 turns at each end without repeating the end block (3, 2, 1), direction 3
    // plays the end block again when it turns (3, 3, 2).
    const Case cases[] = {
        { 0, 3, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { 1, 3, { 3, 2, 1, 0, 3, 2, 1, 0 } },
        { 2, 3, { 0, 1, 2, 3, 2, 1, 0, 1 } },
        { 3, 3, { 0, 1, 2, 3, 3, 2, 1, 0 } },
        { 0, 1, { 0, 1, 0, 1, 0, 1, 0, 1 } },
        { 3, 0, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 0, 5, { 0, 1, 2, 3, 0, 1, 0, 1 } }, // chain steps 5 and 6 name blocks 1 and 2
    };
    // Indexed by the bc1_spd value; speed 0 is half a beat per chain step.
    const double beatsPerChainStep[4] = { 0.5, 1.0, 2.0, 4.0 };

    for (int speed = 0; speed < 4; ++speed)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("speed " + std::to_string (speed) + " direction " + std::to_string (c.direction)
                          + " size " + std::to_string (c.size));
            EngineRenderer r;
            oneStepBlocksWithBlockVelocities (r);
            r.set ("bc1_dir", (float) c.direction);
            r.set ("bc1_spd", (float) speed);
            r.set ("bc1_siz", (float) c.size);
            r.play (0.0);
            const double chainStep = beatsPerChainStep[speed] * spb;
            // One sample short of eight chain steps, so the ninth chain step's note does not start
            // inside the render.
            r.render ((long long) (chainStep * 8) - 1, 512);

            const auto notes = r.notes();
            ASSERT_EQ (notes.size(), 8u);
            for (size_t i = 0; i < notes.size(); ++i)
            {
                EXPECT_EQ (blockOfVelocity (notes[i].velocity), c.blocks[i]) << "chain step " << i;
                EXPECT_EQ (notes[i].start, at ((double) i * chainStep)) << "chain step " << i;
                // Half of one beat per step at every speed; at the fastest speed the next
                // chain step's note ends it at the same sample.
                if (i + 1 < notes.size())
                {
                    // The note wants half a beat, 11025 samples; at speed 0 the chain step is also
                    // 11025 samples, so both sides of min agree and the cast is exact.
                    EXPECT_EQ (notes[i].length, (long long) std::min (spb * 0.5, chainStep));
                }
            }
        }
    }
}

TEST (NoteOutput, TrackFollowsTheChainerItsMasterSettingSelects)
{
    EngineRenderer r;
    oneStepBlocksWithBlockVelocities (r);
    r.set ("bc2_dir", 1.0f); // chainer 2 walks backward
    r.play (0.0);
    // The master switch comes 100 samples before beat 4, so the first four notes come from chainer
    // 1 and the next four from chainer 2, whose direction 1 walks the blocks backward.
    r.render ((long long) (4 * spb) - 100, 512);
    r.set ("trk1_mc", 1.0f);
    r.render ((long long) (4 * spb), 512);
    EXPECT_EQ (velocities (r.notes()), (std::vector<int> { 25, 51, 76, 102, 102, 76, 51, 25 }));

    // A chainer that is not rendered (4 to 8) drives nothing: the track falls silent and
    // its sounding note still ends.
    r.set ("trk1_mc", 4.0f);
    // Taken after trk1_mc goes to 4, so any note the render below adds would show in the count.
    const auto before = r.notes().size();
    r.render ((long long) (4 * spb), 512);
    EXPECT_EQ (r.notes().size(), before);
    for (const auto& n : r.notes())
        EXPECT_GE (n.length, 0);
}

TEST (NoteOutput, SwingDelaysOddStepPositionsOfSwingTracks)
{
    struct Case { bool swingOn; float shiftStep2; float shiftStep1; std::vector<long long> delays; std::vector<long long> lengths; };
    // Each case gives, per step, the delay added to the step's grid sample and the expected
    // length; a delayed note ends before the next step position, e.g. step 1 shifted by 3858
    // samples keeps 1653 of the 5512.5-sample step.
    const double step = spb / 4.0; // 5512.5
    const Case cases[] = {
        { true, 0.0f, 0.0f, { 0, 2811, 0, 2811 }, { 2756, 2700, 2756, 2700 } },
        { false, 0.0f, 0.0f, { 0, 0, 0, 0 }, { 2756, 2756, 2756, 2756 } },
        { true, 1.0f, 0.0f, { 0, 4961, 0, 2811 }, { 2756, 550, 2756, 2700 } }, // shift + swing limited to 0.9
        { true, 0.0f, 1.0f, { 3858, 2811, 0, 2811 }, { 1653, 2700, 2756, 2700 } }, // shift 1.0 is 0.7 of a step
    };

    for (const auto& c : cases)
    {
        EngineRenderer r;
        playBlockOneOnly (r);
        r.setSteps (1, 1, { 1, 2, 3, 4 }, 4);
        // swg_amt sets the amount for all tracks, and swg_onoff1 turns swing on for track 1 only,
        // which the case with swing off checks.
        r.set ("swg_amt", 1.0f);
        r.set ("swg_onoff1", c.swingOn ? 1.0f : 0.0f);
        r.set ("t1_b1_s2", c.shiftStep2);
        r.set ("t1_b1_s1", c.shiftStep1);
        r.play (0.0);
        r.render ((long long) spb, 512);

        const auto notes = r.notes();
        ASSERT_EQ (notes.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (notes[i].start, at ((double) i * step) + c.delays[i]) << "step " << i;
            EXPECT_EQ (notes[i].length, c.lengths[i]) << "step " << i;
        }
    }
}

// Shift and swing stay inside the step at every chain speed: no note is swallowed by the
// next onset, and none is cut short by its own track's note-off.
TEST (NoteOutput, ShiftAndSwingNeverSwallowANote)
{
    for (int speed = 0; speed < 4; ++speed)
    {
        SCOPED_TRACE (speed);
        EngineRenderer r;
        playBlockOneOnly (r);
        r.setSteps (1, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }, 8);
        for (int s = 1; s <= 8; ++s)
            r.set ("t1_b1_s" + juce::String (s), 1.0f);
        r.set ("swg_amt", 1.0f);
        r.set ("bc1_spd", (float) speed);
        r.play (0.0);
        r.render ((long long) (8 * spb), 512);

        const double chainStepBeats[4] = { 0.5, 1.0, 2.0, 4.0 };
        const auto notes = r.notes();
        // Eight steps per chain step over eight beats: 128 notes at half a beat per chain step,
        // down to 16 at four beats.
        EXPECT_EQ (notes.size(), (size_t) (8 * 8 / chainStepBeats[speed]));
        for (size_t i = 0; i + 1 < notes.size(); ++i)
        {
            // Every note keeps at least 10 samples, even with the largest shift and full swing
            // together.
            EXPECT_GE (notes[i].length, 10);
            EXPECT_LE (notes[i].start + notes[i].length, notes[i + 1].start);
        }
    }
}

TEST (NoteOutput, ProbabilityDecidesWhetherAStepSounds)
{
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1, 2, 3, 4 }, 4);
    r.set ("t1_b1_p2", 0.0f);
    r.set ("t1_b1_p3", 1.0f);
    r.set ("t1_b1_p4", 0.5f);
    // A fixed seed makes the 50 % draws of step 4 the same on every run, so the bounds of 6 to 26
    // out of 32 stay stable.
    r.engine.seqBlocks_[0]->setRandomSeed (7);
    r.play (0.0);
    r.render ((long long) (32 * spb), 512);

    int perStep[4] = {};
    for (const auto& n : r.notes())
        ++perStep[(int) std::lround ((double) (n.start % (long long) spb) / (spb / 4.0))];
    EXPECT_EQ (perStep[0], 32);
    EXPECT_EQ (perStep[1], 0);
    EXPECT_EQ (perStep[2], 32);
    EXPECT_GT (perStep[3], 6);
    EXPECT_LT (perStep[3], 26);

    // The step position still moves to a step whose draw failed.
    r.engine.publishStepPositions();
    // Step 2's probability of 0 means it never sounds, yet the step position is set after
    // publishing.
    EXPECT_FALSE (r.engine.seqBlocks_[0]->stepPos_.getValue().isVoid());
}

TEST (NoteOutput, MuteAndChannelChangesApplyAtTheNextPlayingBlock)
{
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1, 2, 3, 4 }, 4);
    r.play (0.0);
    r.render ((long long) spb, 512);
    // The channel parameter is zero-based: 2.0 gives MIDI channel 3, and 9.0 later gives channel
    // 10.
    r.set ("trk1_ch", 2.0f);
    r.render ((long long) spb, 512);
    // Muting removes the third beat's notes: the channel list below jumps from the channel 3 run
    // straight to the channel 10 run.
    r.set ("trk1_mt", 1.0f);
    r.render ((long long) spb, 512);

    // While stopped the requests wait; the first playing block takes them.
    r.stop();
    r.render (2048, 512);
    r.set ("trk1_mt", 0.0f);
    r.set ("trk1_ch", 9.0f);
    r.render (2048, 512);
    r.play (0.0);
    r.render ((long long) spb, 512);

    std::vector<int> channels;
    for (const auto& n : r.notes())
        channels.push_back (n.channel);
    EXPECT_EQ (channels, (std::vector<int> { 1, 1, 1, 1, 3, 3, 3, 3, 10, 10, 10, 10 }));

    // All Notes Off went out on the channel of the last playing block.
    int allOff = 0;
    // Only events before the last playing beat count, so this finds the All Notes Off of the stop,
    // which goes out on channel 3 even though the track was muted then.
    for (const auto& e : r.events)
        if (e.isAllNotesOff() && e.sample < r.position() - (long long) spb)
            allOff += e.channel() == 3 ? 1 : 0;
    EXPECT_EQ (allOff, 1);
}

TEST (NoteOutput, StopSendsAllNotesOffOnceAndRestartPlaysAgain)
{
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1 }, 1);
    // Track t gets channel value t % 3, so MIDI channel t % 3 + 1: track 1 uses channel 2, track 3
    // uses channel 1.
    for (int t = 1; t <= 8; ++t)
        r.set ("trk" + juce::String (t) + "_ch", (float) (t % 3));
    r.play (0.0);
    r.render (11025 + 512, 512); // a note sounds at the stop
    r.stop();
    r.runBlock (512);
    // The first stopped block sends nothing; the eight All Notes Off, one per track, come with the
    // second.
    const auto afterFirstStop = r.events.size();
    r.runBlock (512);
    ASSERT_EQ (r.events.size(), afterFirstStop + 8);
    for (int t = 0; t < 8; ++t)
    {
        const auto& e = r.events[afterFirstStop + (size_t) t];
        EXPECT_TRUE (e.isAllNotesOff());
        // One message per sample offset, 0 to 7, in track order.
        EXPECT_EQ (e.offset, t);
        EXPECT_EQ (e.channel(), (t + 1) % 3 + 1);
        EXPECT_EQ (e.data2, 0);
    }
    r.render (4096, 512);
    EXPECT_EQ (r.events.size(), afterFirstStop + 8) << "later stopped blocks send nothing";

    r.engine.publishStepPositions();
    // A stopped block resets the published step position to 0.
    EXPECT_EQ ((int) r.engine.seqBlocks_[0]->stepPos_.getValue(), 0);

    r.play (0.0);
    const auto restartAt = r.position();
    r.render (1024, 512);
    // Restarting adds exactly one event, the note-on at the first sample after play.
    ASSERT_EQ (r.events.size(), afterFirstStop + 9);
    EXPECT_TRUE (r.events.back().isNoteOn());
    EXPECT_EQ (r.events.back().sample, restartAt);
}

TEST (NoteOutput, OneBlockStopSendsNoAllNotesOff)
{
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1, 3 }, 4);
    r.play (0.0);
    r.render (20000, 512);
    r.stop();
    r.runBlock (512);
    // Resumes from the position where the transport stood, after a stop of a single block.
    r.play (r.playHead.ppq);
    r.render (20000, 512);
    for (const auto& e : r.events)
        EXPECT_FALSE (e.isAllNotesOff());
    for (const auto& n : r.notes())
        EXPECT_GE (n.length, 0) << "every note ends";
}

TEST (NoteOutput, AllNotesOffStaysInsideShortBlocks)
{
    EngineRenderer r;
    r.play (0.0);
    r.render (1024, 512);
    r.stop();
    // A three-sample block has offsets 0 to 2 only, so the eight All Notes Off must share them
    // instead of taking offsets 0 to 7.
    r.runBlock (3);
    r.runBlock (3);
    int count = 0;
    for (const auto& e : r.events)
        if (e.isAllNotesOff())
        {
            ++count;
            EXPECT_LE (e.offset, 2);
        }
    EXPECT_EQ (count, 8);
}

TEST (NoteOutput, BlocksWithoutAPositionPlayNothing)
{
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1, 2, 3, 4 }, 4);
    r.playHead.hasPosition = false;
    r.play (0.0);
    r.render (88200, 512);
    EXPECT_TRUE (r.events.empty());
    // 10 is the tempo the engine holds before any host tempo reaches it, as the tempo test below
    // also shows.
    EXPECT_EQ (r.engine.bpm_, 10.0f) << "the tempo is not touched";
}

TEST (NoteOutput, HostLoopRestartsTheChainFromTheLoopStart)
{
    for (bool split : { true, false })
    {
        SCOPED_TRACE (split ? "host splits at the loop end" : "host wraps between blocks");
        EngineRenderer r;
        oneStepBlocksWithBlockVelocities (r);
        r.playHead.looping = true;
        r.playHead.loopStart = 1.0;
        r.playHead.loopEnd = 3.0;
        r.play (0.0);
        // The loop runs from beat 1 to beat 3: blocks 0, 1 and 2 play on beats 0 to 2, then each
        // pass plays blocks 1 and 2 again. The last argument chooses whether the host splits a
        // block at the loop end.
        r.render ((long long) (7 * spb) - 600, 500, split);

        EXPECT_EQ (velocities (r.notes()), (std::vector<int> { 25, 51, 76, 51, 76, 51, 76 }));
        if (split)
        {
            const auto notes = r.notes();
            // Only a split at the loop end keeps every note exactly one beat apart in output
            // samples.
            for (size_t i = 0; i < notes.size(); ++i)
                EXPECT_EQ (notes[i].start, at ((double) i * spb));
        }
    }
}

TEST (NoteOutput, StartInsideABeatLandsOnTheRightChainStep)
{
    EngineRenderer r;
    oneStepBlocksWithBlockVelocities (r);
    // 7.9 lies inside chain step 7, and 7 mod 4 gives block index 3, which plays at once; beat 8.0
    // comes 0.1 beat, 2205 samples, later.
    r.play (7.9);
    r.render (20000, 512);
    const auto notes = r.notes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].start, 0);
    EXPECT_EQ (blockOfVelocity (notes[0].velocity), 3);
    EXPECT_NEAR ((double) notes[1].start, 0.1 * spb, 1.0) << "the bar begins on chain step 1";
    EXPECT_EQ (blockOfVelocity (notes[1].velocity), 0);
}

TEST (NoteOutput, CubaseStartGateWaitsForTheBeat)
{
    // Each case gives the start position and the sample where the first note is expected.
    struct Case { double startPpq; long long firstNote; };
    const Case cases[] = {
        { 4.25, 0 },        // inside the first 0.3 of a beat: starts at once
        { 4.5, 22 * 512 },  // waits for the first block within 0.1 of the next beat
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startPpq);
        EngineRenderer r;
        r.engine.hostIsCubase_ = true;
        oneStepBlocksWithBlockVelocities (r);
        for (int b = 1; b <= 4; ++b)
            r.setSteps (1, b, { 1, 2, 3, 4 }, 4);
        r.play (c.startPpq);
        r.render (30000, 512);
        const auto notes = r.notes();
        ASSERT_FALSE (notes.empty());
        EXPECT_EQ (notes.front().start, c.firstNote);
    }

    // A stop of one block and a restart that waits for the lock still end the notes.
    EngineRenderer r;
    r.engine.hostIsCubase_ = true;
    r.play (0.0);
    r.render (4096, 512);
    r.stop();
    r.runBlock (512);
    // A start at 2.5 is past the first 0.3 of its beat, so this restart waits for the beat gate.
    r.play (2.5);
    r.runBlock (512);
    int allOff = 0;
    for (const auto& e : r.events)
        allOff += e.isAllNotesOff() ? 1 : 0;
    EXPECT_EQ (allOff, 8);
}

// The audio thread publishes the played step and chain step; the message thread copies
// them into the Values the editor binds (step + 10 x block, chain step 0..31).
TEST (NoteOutput, StepPositionsReachTheirValuesOnTheMessageThread)
{
    EngineRenderer r;
    auto& blockPos = r.engine.seqBlocks_[0]->stepPos_;
    auto& chainPos = r.engine.blockChainers_[0]->stepPos_;
    EXPECT_TRUE (blockPos.getValue().isVoid());
    EXPECT_TRUE (chainPos.getValue().isVoid());

    r.setSteps (1, 2, { 1, 3 }, 4);
    // Block 2 gets steps 1 and 3 out of 4, so 5512.5 samples apart.
    r.play (1.0); // chain step 1 plays block 2
    r.render (5512 * 2 + 100, 512);
    // 12 reads as step index 2 plus 10 x block index 1, step 3 of block 2, the last step on before
    // the render ends.
    ASSERT_TRUE (kytest::pumpUntil ([&] {
        return ! blockPos.getValue().isVoid() && (int) blockPos.getValue() == 12 && (int) chainPos.getValue() == 1;
    }));

    r.stop();
    r.render (1024, 512);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return (int) blockPos.getValue() == 0; }));
    EXPECT_EQ ((int) chainPos.getValue(), 1) << "a stopped chainer keeps its last chain step";
}

TEST (NoteOutput, HostTempoChangesApplyAtOnce)
{
    EngineRenderer r;
    playBlockOneOnly (r);
    r.setSteps (1, 1, { 1, 2, 3, 4 }, 4);

    // While stopped: the master phasor and units 1 to 3 take the tempo, units 4 to 8 keep 10.
    r.playHead.bpm = 90.0;
    // A stopped block already takes the host tempo, so no play is needed for the checks below.
    r.runBlock (512);
    EXPECT_EQ (r.engine.bpm_, 90.0f);
    EXPECT_FLOAT_EQ (r.engine.samplesPerBeat_, 44100.0f * 60.0f / 90.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (r.engine.blockChainers_[i]->bpm_, 90.0f);
        EXPECT_EQ (r.engine.seqBlocks_[i]->bpm_, 90.0f);
    }
    EXPECT_EQ (r.engine.blockChainers_[3]->bpm_, 10.0f);

    // While playing: one beat at 120, then the steps follow 60 BPM.
    r.playHead.bpm = 120.0;
    r.play (0.0);
    const auto startAt = r.position();
    r.render ((long long) spb, 512);
    r.playHead.bpm = 60.0;
    r.render ((long long) (2 * spb), 512);

    std::vector<long long> starts;
    for (const auto& n : r.notes())
        starts.push_back (n.start - startAt);
    // The first beat at 120 BPM gives steps 5512.5 samples apart (0, 5513, 11025, 16538); from
    // beat 1 at 60 BPM they are 11025 apart, starting at 22050.
    EXPECT_EQ (starts, (std::vector<long long> { 0, 5513, 11025, 16538, 22050, 33075, 44100, 55125 }));
}
