/*
 * Tests how the engine reloads its stored snapshot trees into the per-track and per-chainer
 * snapshot data. The helpers build trees shaped like the stored ones and set single properties by
 * 1-based unit and snapshot. They then assign both trees to the engine's members and call
 * updateSnapshotState, which reads them. The tests check several cases: text and numeric values
 * both load, and missing properties, children or whole trees read as zero. Values are clamped
 * before they become sizes, velocities or indexes. The current snapshots, and the master chainer
 * taken from the current snapshot, stay consistent.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <limits>

#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace
{
// Snapshot trees shaped like the stored ones: one child per unit, "snap1".."snap8" under it.
juce::ValueTree makeUnitsTree (const juce::String& type, const juce::String& childStem, int numUnits = 8)
{
    // The root type and the child stem are chosen per call, so the same builder serves both the
    // track tree and the chainer tree.
    juce::ValueTree tree (type);
    for (int u = 1; u <= numUnits; ++u)
    {
        juce::ValueTree unit (childStem + juce::String (u));
        for (int s = 1; s <= 8; ++s)
            unit.appendChild (juce::ValueTree ("snap" + juce::String (s)), nullptr);
        tree.appendChild (unit, nullptr);
    }
    return tree;
}

void setStored (juce::ValueTree& tree, int unit, int snapshot, const juce::String& id, const juce::var& value)
{
    // Unit and snapshot are 1-based: unit 3, snapshot 2 writes to the third child's "snap2" child.
    tree.getChild (unit - 1).getChildWithName ("snap" + juce::String (snapshot)).setProperty (id, value, nullptr);
}

// Hands the trees to the engine the way the processor does and reloads.
void reload (KyZAN_MainEngine& engine, const juce::ValueTree& trk, const juce::ValueTree& bc)
{
    // Both trees must be in place before the reload call, because updateSnapshotState reads these
    // members rather than taking arguments.
    engine.snapshotTrkTree_ = trk;
    engine.snapshotBcTree_ = bc;
    engine.updateSnapshotState();
}
} // namespace

TEST (SnapshotReload, FillsEverySnapshotFromTheTrees)
{
    KyzanvellAudioProcessor processor;
    auto& engine = *processor.engine_;

    auto trk = makeUnitsTree ("snapshot_trk", "trk");
    auto bc = makeUnitsTree ("snapshot_bc", "bcunit");
    setStored (trk, 1, 4, "t1_b2_siz", "0.5");     // text, as from a loaded state: 3.5 -> size 3
    setStored (trk, 1, 4, "t1_b1_v3", 0.25);       // a number, as the program writes it
    setStored (trk, 1, 4, "t1_b1_stp1", "1");
    setStored (trk, 2, 8, "t2_b4_s8", "1");        // shift 1 -> 0.7
    setStored (trk, 8, 1, "t8_b1_dir", "1");
    setStored (bc, 2, 6, "bc2_spd", "1");
    setStored (bc, 2, 6, "bc2_stp32", "0.6666667");
    setStored (trk, 1, 4, "trk1_nt", "1");         // not a snapshot value: never reloaded
    // Index 2 is the third chainer child, so chainer 3 loses its fourth snapshot while every other
    // child keeps all eight.
    bc.getChild (2).removeChild (bc.getChild (2).getChildWithName ("snap4"), nullptr);

    reload (engine, trk, bc);

    // Track 1, snapshot 4 becomes seqBlocks_[0]->snapshotData_[3]: units and snapshots are 0-based
    // in the engine.
    const auto& t1s4 = engine.seqBlocks_[0]->snapshotData_[3];
    EXPECT_EQ (t1s4.blockSizes_[1].load(), 3);
    // Index [0][2] is block 1, velocity 3. The stored number reaches the engine as is.
    EXPECT_FLOAT_EQ (t1s4.stepVelocities_[0][2].load(), 0.25f);
    EXPECT_TRUE (t1s4.stepGates_[0][0].load());
    EXPECT_FLOAT_EQ (t1s4.stepProbabilities_[0][0].load(), 0.0f) << "a missing property reads as 0";
    // Index [3][7] is block 4, step 8, from the stored "t2_b4_s8".
    EXPECT_FLOAT_EQ (engine.seqBlocks_[1]->snapshotData_[7].stepShifts_[3][7].load(), 0.7f);
    EXPECT_EQ (engine.seqBlocks_[7]->snapshotData_[0].blockDirections_[0].load(), 2);
    EXPECT_EQ (engine.blockChainers_[1]->snapshotData_[5].speed_.load(), 3);
    EXPECT_EQ (engine.blockChainers_[1]->snapshotData_[5].stepBlocks_[31].load(), 2);
    // The stored "trk1_nt" leaves the note at 36.
    EXPECT_EQ (engine.seqBlocks_[0]->outNote_.load(), 36);

    // Chainer 3 lacks "snap4": that snapshot holds zeros (forward, speed 0, size 0, block 1).
    const auto& c3s4 = engine.blockChainers_[2]->snapshotData_[3];
    EXPECT_EQ (c3s4.direction_.load(), 0);
    EXPECT_EQ (c3s4.speed_.load(), 0);
    EXPECT_EQ (c3s4.size_.load(), 0);
    for (const auto& b : c3s4.stepBlocks_)
        EXPECT_EQ (b.load(), 0);

    // The current snapshots stay where they were.
    for (int i = 0; i < 8; ++i)
    {
        // updateSnapshotState only fills data; it does not move any unit to another snapshot.
        EXPECT_EQ (engine.seqBlocks_[i]->currentSnapshot_.load(), 0);
        EXPECT_EQ (engine.blockChainers_[i]->currentSnapshot_.load(), 0);
    }
}

TEST (SnapshotReload, StoredValuesAreClampedBeforeTheyBecomeIndexes)
{
    // The expected size is 7 or 0, and the expected velocity is 1 or 0, so each case probes either
    // the top or the bottom of the range.
    struct Case { juce::var stored; int size; float velocity; };
    // Only "5.0" and 1.0 reach the top. Negative, NaN, infinite, overflowing and non-numeric
    // inputs all expect 0.
    const Case cases[] = {
        { "5.0", 7, 1.0f },
        { "-3", 0, 0.0f },
        { "nan", 0, 0.0f },
        { "1e400", 0, 0.0f },
        { "garbage", 0, 0.0f },
        { std::numeric_limits<double>::infinity(), 0, 0.0f },
        { std::numeric_limits<double>::quiet_NaN(), 0, 0.0f },
        { 1.0, 7, 1.0f },
    };

    // One processor serves every case. Each case builds fresh trees, so properties set in an
    // earlier case are absent and read as 0.
    KyzanvellAudioProcessor processor;
    auto& engine = *processor.engine_;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        auto trk = makeUnitsTree ("snapshot_trk", "trk");
        auto bc = makeUnitsTree ("snapshot_bc", "bcunit");
        setStored (trk, 3, 2, "t3_b1_siz", c.stored);
        setStored (trk, 3, 2, "t3_b1_v1", c.stored);
        setStored (trk, 3, 2, "trk3_mc", c.stored);
        setStored (bc, 1, 1, "bc1_siz", c.stored);
        reload (engine, trk, bc);

        const auto& d = engine.seqBlocks_[2]->snapshotData_[1];
        EXPECT_EQ (d.blockSizes_[0].load(), c.size);
        EXPECT_FLOAT_EQ (d.stepVelocities_[0][0].load(), c.velocity);
        // The chainer size shares the stored value and expects 31 at the top, 0 otherwise.
        EXPECT_EQ (engine.blockChainers_[0]->snapshotData_[0].size_.load(), c.size == 7 ? 31 : 0);
        // The unsigned cast makes a negative index fail the bound as well.
        EXPECT_LE ((unsigned) engine.seqBlocks_[2]->masterChainer_.load(), 7u);
    }
}

TEST (SnapshotReload, TrackKeepsTheMasterChainerOfItsCurrentSnapshot)
{
    KyzanvellAudioProcessor processor;
    auto& engine = *processor.engine_;
    // This selects track 1's third snapshot (index 2), so the reload must take the master chainer
    // from "snap3" and not from "snap8".
    engine.parameterChanged ("trk1_ss", 2.0f);

    auto trk = makeUnitsTree ("snapshot_trk", "trk");
    setStored (trk, 1, 3, "trk1_mc", juce::String (2.0 / 7.0));
    setStored (trk, 1, 8, "trk1_mc", juce::String (5.0 / 7.0));
    reload (engine, trk, makeUnitsTree ("snapshot_bc", "bcunit"));

    EXPECT_EQ (engine.seqBlocks_[0]->masterChainer_.load(), 2);
}

TEST (SnapshotReload, MissingTreesReadAsZeros)
{
    KyzanvellAudioProcessor processor;
    auto& engine = *processor.engine_;

    // A state with a single child element: the chainer tree was never set.
    auto trk = makeUnitsTree ("snapshot_trk", "trk", 2);
    setStored (trk, 2, 5, "t2_b3_stp4", "1");
    // A default ValueTree is invalid, so every chainer snapshot must fall back to zeros.
    reload (engine, trk, juce::ValueTree());

    EXPECT_TRUE (engine.seqBlocks_[1]->snapshotData_[4].stepGates_[2][3].load());
    // The track tree has only two children, so tracks 3 to 8 find no child at all.
    EXPECT_EQ (engine.seqBlocks_[5]->snapshotData_[0].blockSizes_[0].load(), 0) << "track 6 has no child";
    for (int c = 0; c < 8; ++c)
        for (int s = 0; s < 8; ++s)
        {
            EXPECT_EQ (engine.blockChainers_[c]->snapshotData_[(size_t) s].size_.load(), 0);
            EXPECT_EQ (engine.blockChainers_[c]->snapshotData_[(size_t) s].speed_.load(), 0);
        }
}
