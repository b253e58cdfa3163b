/*
 * Tests how the main engine routes parameter ids. Each id is applied to a fresh engine, and
 * dumpEngineData snapshots are compared before and after to see exactly which stored values
 * changed. Further tests check that mute and channel requests raise their dirty flags, that
 * hostile values stay inside their ranges, and that prepareToPlay passes the rate and block size
 * to every unit. Through the processor, they check that each registered default and each
 * normalized edit reaches the engine.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "EngineTestHelpers.h"
#include "PluginProcessor.h"

using kytest::changedEntries;
using kytest::dumpEngineData;

namespace
{
// One routing case: an optional snapshot to select first, the id and value to send, and the
// expected changes.
struct RouteCase
{
    const char* unitSnapshotId; // puts the unit on snapshot 3 first ("" for none)
    const char* id;
    float value;
    // The exact changed keys with their new values. An empty map means the dump must not change at
    // all.
    std::map<std::string, float> lands; // the only entries that change
};
} // namespace

// Each value reaches exactly one place: the current snapshot of its own unit, the swing
// amount, or a track's mute or channel request. Other snapshots and units stay untouched.
TEST (EngineRouting, EveryParameterLandsInOnePlace)
{
    // Stored values show the scaling. A shift of 1.0 stores 0.7 and 0.5 stores 0.35. A swing of
    // 1.0 stores 0.51. Channel value 15 stores channel 16. A gate of 0.3 and a mute of 0.4 both
    // store 1. Without a unit snapshot, values land in s1.
    const RouteCase cases[] = {
        { "trk1_ss", "t1_b1_stp1", 1.0f, { { "t1.s3.b1.1.gate", 1.0f } } },
        { "trk2_ss", "t2_b3_v5", 0.5f, { { "t2.s3.b3.5.vel", 0.5f } } },
        { "trk3_ss", "t3_b4_p8", 0.25f, { { "t3.s3.b4.8.prob", 0.25f } } },
        { "trk1_ss", "t1_b2_s3", 1.0f, { { "t1.s3.b2.3.shift", 0.7f } } },
        { "trk1_ss", "t1_b2_s4", 0.5f, { { "t1.s3.b2.4.shift", 0.35f } } },
        { "trk1_ss", "t1_b2_dir", 2.0f, { { "t1.s3.b2.dir", 2.0f } } },
        { "trk8_ss", "t8_b4_siz", 7.0f, { { "t8.s3.b4.siz", 7.0f } } },
        { "", "t5_b1_stp8", 0.3f, { { "t5.s1.b1.8.gate", 1.0f } } },
        { "trk2_ss", "trk2_nt", 60.0f, { { "t2.note", 60.0f } } },
        { "trk3_ss", "trk3_mc", 5.0f, { { "t3.master", 5.0f } } },
        { "", "swg_onoff2", 0.0f, { { "t2.swingOn", 0.0f } } },
        { "", "trk4_ss", 6.0f, { { "t4.snapshot", 6.0f } } },
        { "bc4_ss", "bc4_dir", 3.0f, { { "bc4.s3.dir", 3.0f } } },
        { "bc1_ss", "bc1_spd", 2.0f, { { "bc1.s3.spd", 2.0f } } },
        { "bc2_ss", "bc2_siz", 31.0f, { { "bc2.s3.siz", 31.0f } } },
        { "bc3_ss", "bc3_stp32", 0.0f, { { "bc3.s3.stp32", 0.0f } } },
        { "", "bc8_stp1", 2.0f, { { "bc8.s1.stp1", 2.0f } } },
        { "", "swg_amt", 1.0f, { { "swing", 0.51f } } },
        { "", "trk3_ch", 15.0f, { { "t3.channel", 16.0f } } },
        { "", "trk2_mt", 1.0f, { { "t2.mute", 1.0f } } },
        { "", "trk7_mt", 0.4f, { { "t7.mute", 1.0f } } },
        // Ids the engine does not keep, or that name nothing.
        { "", "trk1_ch", 0.0f, {} },
        { "", "trk1_sl", 1.0f, {} },
        { "", "g_trk_snap", 3.0f, {} },
        { "", "msldr_trk", 2.0f, {} },
        { "", "T1_b1_stp1", 1.0f, {} },
        { "", "t1_b1_stp9", 1.0f, {} },
        { "", "trk9_mt", 1.0f, {} },
        { "", "", 1.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        KyZAN_MainEngine engine;
        // Value 2.0 selects snapshot index 2, shown as s3 in the dump. This happens before the
        // first dump, so the switch itself is not counted.
        if (*c.unitSnapshotId != 0)
            engine.parameterChanged (c.unitSnapshotId, 2.0f);

        const auto before = dumpEngineData (engine);
        // The id maps must stay the same size, so looking up an unknown id must not add an entry
        // for it.
        const auto chainerMapSize = engine.blockChainers_[0]->localIndexById_.size();
        const auto blockMapSize = engine.seqBlocks_[0]->localIndexById_.size();

        engine.parameterChanged (c.id, c.value);

        EXPECT_EQ (changedEntries (before, dumpEngineData (engine)), c.lands);
        EXPECT_EQ (engine.blockChainers_[0]->localIndexById_.size(), chainerMapSize);
        EXPECT_EQ (engine.seqBlocks_[0]->localIndexById_.size(), blockMapSize);
    }
}

TEST (EngineRouting, MuteAndChannelRequestsRaiseTheirDirtyFlags)
{
    KyZAN_MainEngine engine;
    // The flags are cleared first, so the checks below see only what these calls raise.
    engine.muteDirty_ = false;
    engine.channelDirty_ = false;

    engine.parameterChanged ("trk2_mt", 1.0f);
    EXPECT_TRUE (engine.muteDirty_.load());
    EXPECT_FALSE (engine.channelDirty_.load());

    engine.parameterChanged ("trk3_ch", 0.0f);
    EXPECT_TRUE (engine.channelDirty_.load());
    // Channel value 0 is stored as channel 1 for track 3, at index 2.
    EXPECT_EQ (engine.channelRequested_[2].load(), 1);
}

TEST (EngineRouting, HostileValuesNeverLeaveTheirRanges)
{
    KyZAN_MainEngine engine;
    // One engine takes every value in turn, so each check also covers what earlier writes left
    // behind.
    const float hostile[] = { -7.0f, 1.0e12f, std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::infinity() };
    const char* ids[] = { "trk1_ss", "trk1_mc", "trk1_nt", "t1_b1_dir", "t1_b1_siz", "t1_b1_v1",
                          "t1_b1_p1", "t1_b1_s1", "bc1_ss", "bc1_dir", "bc1_spd", "bc1_siz",
                          "bc1_stp1", "trk1_ch", "swg_amt" };

    for (float v : hostile)
    {
        for (auto* id : ids)
            engine.parameterChanged (id, v);

        const auto& b = *engine.seqBlocks_[0];
        // Casting to unsigned turns a negative value into a huge one, so a single upper check
        // covers both ends of the range.
        EXPECT_LE ((unsigned) b.currentSnapshot_.load(), 7u);
        EXPECT_LE ((unsigned) b.masterChainer_.load(), 7u);
        EXPECT_LE ((unsigned) b.outNote_.load(), 127u);
        const auto& d = b.snapshotData_[(size_t) b.currentSnapshot_.load()];
        EXPECT_LE ((unsigned) d.blockDirections_[0].load(), 2u);
        EXPECT_LE ((unsigned) d.blockSizes_[0].load(), 7u);
        EXPECT_TRUE (d.stepVelocities_[0][0].load() >= 0.0f && d.stepVelocities_[0][0].load() <= 1.0f);
        EXPECT_TRUE (d.stepShifts_[0][0].load() >= 0.0f && d.stepShifts_[0][0].load() <= 0.7f);
        EXPECT_GE (engine.channelRequested_[0].load(), 1);
        EXPECT_LE (engine.channelRequested_[0].load(), 16);
        EXPECT_TRUE (engine.swingAmount_.load() >= 0.0f && engine.swingAmount_.load() <= 0.51f);
    }
}

TEST (EngineConstruction, PrepareSetsTheRatesOfEveryUnit)
{
    KyZAN_MainEngine engine;
    engine.prepareToPlay (48000.0, 256);

    // The tempo is still the initial 10 BPM: a beat lasts six seconds.
    EXPECT_FLOAT_EQ (engine.samplesPerBeat_, 6.0f * 48000.0f);
    EXPECT_FLOAT_EQ (engine.beatsPerSample_, 1.0f / (6.0f * 48000.0f));
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (engine.blockChainers_[i]->sampleRate_, 48000.0);
        // Every sequencer block keeps the 256-sample maximum block size passed to prepareToPlay.
        EXPECT_EQ (engine.seqBlocks_[i]->samplesPerBlock_, 256);
        EXPECT_FLOAT_EQ (engine.blockChainers_[i]->samplesPerBeat_, 6.0f * 48000.0f);
    }
}

// The processor builds the engine and registers its parameters: every default reaches
// the engine through the ordinary listener road, and the set-up data follows.
TEST (EngineConstruction, ProcessorFeedsEveryDefaultIntoTheEngine)
{
    KyzanvellAudioProcessor processor;
    ASSERT_NE (processor.engine_, nullptr);
    auto& engine = *processor.engine_;

    // Tracks 1 to 3 start on chainers 0, 1 and 2, and the other tracks on chainer 0.
    const int notes[8] = { 36, 38, 39, 42, 44, 41, 43, 45 };
    const int masters[8] = { 0, 1, 2, 0, 0, 0, 0, 0 };
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_EQ (engine.seqBlocks_[t]->outNote_.load(), notes[t]) << "track " << t + 1;
        EXPECT_EQ (engine.seqBlocks_[t]->masterChainer_.load(), masters[t]) << "track " << t + 1;
        EXPECT_TRUE (engine.seqBlocks_[t]->swingOn_.load());
        EXPECT_EQ (engine.channelRequested_[(size_t) t].load(), 1);
        EXPECT_FALSE (engine.muteRequested_[(size_t) t].load());
    }

    // Defaults equal the construction values everywhere else: a fresh engine fed the
    // same notes and master chainers holds the same data.
    KyZAN_MainEngine fresh;
    for (int t = 0; t < 8; ++t)
    {
        fresh.parameterChanged ("trk" + juce::String (t + 1) + "_nt", (float) notes[t]);
        fresh.parameterChanged ("trk" + juce::String (t + 1) + "_mc", (float) masters[t]);
    }
    // The dumps match only if no other default differs from the engine's construction value.
    EXPECT_EQ (dumpEngineData (engine), dumpEngineData (fresh));

    ASSERT_EQ (engine.paramIds_.size(), (size_t) 1439);
    EXPECT_EQ (engine.paramIds_[0].toString(), "trk1_mc");
    EXPECT_EQ (engine.paramIds_[1438].toString(), "msldr_rndrange");
    // Track 1 has 137 snapshot parameters and chainer 1 has 35.
    EXPECT_EQ (engine.numTrkSnapshotParams_, 137);
    EXPECT_EQ (engine.numBcSnapshotParams_, 35);
    EXPECT_EQ (engine.paramRangeEnds_.size(), 1439u);
    // Index 137, the first entry after track 1's 137 snapshot parameters, has a range end of 127.
    EXPECT_FLOAT_EQ (engine.paramRangeEnds_.at (137), 127.0f);
    EXPECT_FALSE (engine.hostIsCubase_);
}

// Values edited through the processor's parameters reach the engine's current snapshots.
TEST (EngineConstruction, ProcessorParameterEditsReachTheEngine)
{
    KyzanvellAudioProcessor processor;
    auto& engine = *processor.engine_;

    // Values here are normalized 0..1 and scaled by each parameter's range end: 1.0 on a 0..2
    // direction gives 2.
    processor.setValueToValueTree (1, 1.0f);           // t1_b1_dir -> 2 (random)
    processor.setValueToValueTree (1140 + 2, 1.0f);    // bc1_siz -> 31
    // 3/15 on a 0..15 range gives 3, which is stored as channel 4.
    processor.setValueToValueTree (142 + 138, 3.0f / 15.0f); // trk2_ch -> channel 4

    EXPECT_EQ (engine.seqBlocks_[0]->snapshotData_[0].blockDirections_[0].load(), 2);
    EXPECT_EQ (engine.blockChainers_[0]->snapshotData_[0].size_.load(), 31);
    EXPECT_EQ (engine.channelRequested_[1].load(), 4);
}
