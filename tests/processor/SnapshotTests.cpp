#include <gtest/gtest.h>
#include "ModelTestHelpers.h"
#include "TestHelpers.h"

using namespace kymodel;

namespace
{
struct Unit
{
    const char* name;
    bool isTrack;
    int index;

    int base (const KyzanvellAudioProcessor& p) const
    {
        return isTrack ? p.trkSnapshotBaseIndex_[index] : p.bcSnapshotBaseIndex_[index];
    }
    int count() const { return isTrack ? 137 : 35; }
    int selector (const KyzanvellAudioProcessor& p) const
    {
        return isTrack ? p.trkSnapshotParamIndex_[index] : p.bcSnapshotParamIndex_[index];
    }
    juce::ValueTree node (const KyzanvellAudioProcessor& p, int snapshot) const
    {
        const auto& tree = isTrack ? p.snapshotTrkTree_ : p.snapshotBcTree_;
        return tree.getChild (index).getChildWithName (snapName (snapshot));
    }
    int current (const KyzanvellAudioProcessor& p) const
    {
        return isTrack ? p.currentTrkSnapshot_[index] : p.currentBcSnapshot_[index];
    }
};

void selectSnapshot (KyzanvellAudioProcessor& p, const Unit& u, int snapshot)
{
    p.setValueToValueTree (u.selector (p), (float) snapshot / 7.0f);
}

// Writes distinct legal values into a unit's live parameters.
void fillLive (KyzanvellAudioProcessor& p, const Unit& u, int seed)
{
    for (int k = 0; k < u.count(); ++k)
        p.setValueToValueTree (u.base (p) + k, legalValue (p, u.base (p) + k, k + seed));
}

// Writes distinct legal values into a snapshot node; as text when asked, the way a loaded
// state holds them.
void fillNode (KyzanvellAudioProcessor& p, const Unit& u, int snapshot, int seed, bool asText)
{
    auto node = u.node (p, snapshot);
    for (int k = 0; k < u.count(); ++k)
    {
        const float v = legalValue (p, u.base (p) + k, k + seed);
        node.setProperty (p.paramIdentifiers_[(size_t) (u.base (p) + k)],
                          asText ? juce::var (juce::String (v, 9)) : juce::var ((double) v), nullptr);
    }
}
} // namespace

TEST (Snapshots, SwitchStoresLiveValuesRecallsTheTargetAndIsOneUndoStep)
{
    struct Case { Unit unit; int from, to; bool nodeAsText; };
    const Case cases[] = {
        { { "track 1", true, 0 }, 0, 2, false },
        { { "track 3", true, 2 }, 4, 7, true },
        { { "track 8", true, 7 }, 1, 0, false },
        { { "chainer 1", false, 0 }, 0, 5, true },
        { { "chainer 8", false, 7 }, 1, 4, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.unit.name);
        KyzanvellAudioProcessor p;
        const auto& u = c.unit;

        selectSnapshot (p, u, c.from);
        fillLive (p, u, 3);
        fillNode (p, u, c.to, 11, c.nodeAsText);
        const auto before = allValues (p);
        const auto liveBefore = liveValues (p, u.base (p), u.count());
        const auto targetStored = nodeValues (p, u.node (p, c.to), u.base (p), u.count());
        closeUndoStep (p);

        selectSnapshot (p, u, c.to);

        EXPECT_EQ (u.current (p), c.to);
        EXPECT_EQ (nodeValues (p, u.node (p, c.from), u.base (p), u.count()), liveBefore) << "stored";
        const auto liveAfter = liveValues (p, u.base (p), u.count());
        for (int k = 0; k < u.count(); ++k)
            EXPECT_NEAR (liveAfter[(size_t) k], targetStored[(size_t) k], 1e-6) << "recalled " << k;

        // Everything outside the unit's snapshot values (but its selector) stays.
        const auto after = allValues (p);
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            if ((i < u.base (p) || i >= u.base (p) + u.count()) && i != u.selector (p))
            {
                ASSERT_EQ (after[(size_t) i], before[(size_t) i]) << "index " << i;
            }

        // The switch is one undo step: the selector and all values go back together.
        closeUndoStep (p);
        p.undoManager_->undo();
        EXPECT_EQ (allValues (p), before);
        EXPECT_EQ (u.current (p), c.from);
    }
}

TEST (Snapshots, SwitchToTheSameSnapshotChangesNothing)
{
    KyzanvellAudioProcessor p;
    const Unit u { "track 2", true, 1 };
    selectSnapshot (p, u, 3);
    fillLive (p, u, 5);
    closeUndoStep (p);
    p.undoManager_->clearUndoHistory();
    const auto before = allValues (p);

    p.changeTrkSnapshot (1, 3);

    EXPECT_EQ (allValues (p), before);
    EXPECT_EQ (nodeValues (p, u.node (p, 3), u.base (p), u.count()), liveValues (p, u.base (p), u.count()));
    EXPECT_FALSE (p.undoManager_->canUndo());
}

TEST (Snapshots, DamagedTreeRecallsZeroAndStoresNothing)
{
    KyzanvellAudioProcessor p;
    const Unit u { "track 2", true, 1 };
    fillLive (p, u, 2);
    p.snapshotTrkTree_.getChild (1).removeChild (5, nullptr); // "snap6"
    auto snap2 = u.node (p, 1);
    snap2.setProperty (p.paramIdentifiers_[(size_t) u.base (p) + 50], "not a number", nullptr);
    snap2.setProperty (p.paramIdentifiers_[(size_t) u.base (p) + 51], "nan", nullptr);
    snap2.setProperty (p.paramIdentifiers_[(size_t) u.base (p) + 52], "7.5", nullptr);

    selectSnapshot (p, u, 5);
    for (int k = 0; k < u.count(); ++k)
        ASSERT_EQ (norm (p, u.base (p) + k), 0.0f) << k;

    selectSnapshot (p, u, 1);
    EXPECT_EQ (p.snapshotTrkTree_.getChild (1).getNumChildren(), 7);
    EXPECT_EQ (norm (p, u.base (p) + 50), 0.0f);
    EXPECT_EQ (norm (p, u.base (p) + 51), 0.0f);
    EXPECT_EQ (norm (p, u.base (p) + 52), 1.0f); // clamped into the range
}

TEST (Snapshots, LoadingOnlyRecordsTheSnapshot)
{
    KyzanvellAudioProcessor p;
    const Unit u { "chainer 3", false, 2 };
    fillLive (p, u, 4);
    const auto tree = p.snapshotBcTree_.createCopy();
    const auto before = allValues (p);

    p.isLoadingState_ = true;
    p.changeBcSnapshot (2, 6);
    p.isLoadingState_ = false;

    EXPECT_EQ (p.currentBcSnapshot_[2], 6);
    EXPECT_EQ (allValues (p), before);
    EXPECT_TRUE (p.snapshotBcTree_.isEquivalentTo (tree));
}

// Undo and redo across switches and edits: every snapshot keeps its values and the live
// values always belong to the snapshot the track is on.
TEST (Snapshots, UndoAndRedoAcrossSwitchesLoseNothing)
{
    KyzanvellAudioProcessor p;
    const Unit u { "track 1", true, 0 };
    const int velo = 41;

    fillNode (p, u, 2, 7, false);
    fillLive (p, u, 1);
    closeUndoStep (p);
    const auto snap0Original = liveValues (p, u.base (p), u.count());

    p.setValueToValueTree (velo, 0.33f); // edit on snapshot 0
    closeUndoStep (p);
    const auto snap0Edited = liveValues (p, u.base (p), u.count());

    selectSnapshot (p, u, 2);            // switch 0 -> 2
    closeUndoStep (p);
    const auto snap2Values = liveValues (p, u.base (p), u.count());

    p.setValueToValueTree (velo, 0.66f); // edit on snapshot 2
    closeUndoStep (p);
    const auto snap2Edited = liveValues (p, u.base (p), u.count());

    selectSnapshot (p, u, 0);            // switch 2 -> 0
    closeUndoStep (p);
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap0Edited);

    // All the way back.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_EQ (p.currentTrkSnapshot_[0], 0);
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap0Original);

    // Forward again, step by step.
    ASSERT_TRUE (p.undoManager_->redo());
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap0Edited);
    ASSERT_TRUE (p.undoManager_->redo());
    EXPECT_EQ (p.currentTrkSnapshot_[0], 2);
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap2Values);
    ASSERT_TRUE (p.undoManager_->redo());
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap2Edited);
    ASSERT_TRUE (p.undoManager_->redo());
    EXPECT_EQ (p.currentTrkSnapshot_[0], 0);
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap0Edited);

    // Undo the last switch only, then switch by hand: snapshot 2 holds its edit and
    // snapshot 0 its edited values.
    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_EQ (p.currentTrkSnapshot_[0], 2);
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap2Edited);
    selectSnapshot (p, u, 0);
    closeUndoStep (p);
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap0Edited);
    selectSnapshot (p, u, 2);
    closeUndoStep (p);
    EXPECT_EQ (liveValues (p, u.base (p), u.count()), snap2Edited);
}

TEST (Snapshots, UndoOfASwitchRealignsTheEngineWithTheModel)
{
    KyzanvellAudioProcessor p;
    const Unit u { "track 2", true, 1 };
    fillNode (p, u, 3, 9, false);
    closeUndoStep (p);
    selectSnapshot (p, u, 3);
    closeUndoStep (p);
    p.engine_->snapshotTrkTree_ = {};

    // The undo pressed a while after the last edit (everything taken in).
    ASSERT_TRUE (kytest::settle (p));
    p.undoManager_->undo();
    // The processor realigns the engine by itself.
    ASSERT_TRUE (kytest::settle (p));
    ASSERT_TRUE (p.engine_->snapshotTrkTree_.isValid());
    // The engine's copy holds every stored snapshot and the live values of the current one.
    EXPECT_EQ (nodeValues (p, p.engine_->snapshotTrkTree_.getChild (1).getChildWithName ("snap4"), u.base (p), u.count()),
               nodeValues (p, u.node (p, 3), u.base (p), u.count()));
    EXPECT_EQ (nodeValues (p, p.engine_->snapshotTrkTree_.getChild (1).getChildWithName ("snap1"), u.base (p), u.count()),
               liveValues (p, u.base (p), u.count()));
    EXPECT_TRUE (sameSnapshotValues (p.engine_->snapshotBcTree_, p.snapshotBcTree_));
}

TEST (GlobalSnapshot, SwitchStoresTheSelectionsAndRecallsTheTarget)
{
    struct Case { float value; int recalled; };
    const Case cases[] = { { 2.0f, 2 }, { 6.9f, 6 }, { 7.0f, 7 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        KyzanvellAudioProcessor p;
        for (int t = 0; t < 8; ++t)
            p.setValueToValueTree (p.trkSnapshotParamIndex_[t], (float) (t % 4) / 7.0f);
        auto target = p.snapshotGtrkTree_.getChildWithName (snapName (c.recalled));
        for (int t = 0; t < 8; ++t)
            target.setProperty ("trk" + juce::String (t + 1) + "_ss", juce::String ((7 - t) / 7.0, 17), nullptr);
        closeUndoStep (p);
        const auto before = allValues (p);

        p.setValueToValueTree (KyZAN_ParamProfile::globalTrackSnapshotIndex, c.value / 7.0f);

        EXPECT_EQ (p.currentGtrkSnapshot_, c.recalled);
        auto stored = p.snapshotGtrkTree_.getChildWithName ("snap1");
        for (int t = 0; t < 8; ++t)
        {
            EXPECT_FLOAT_EQ ((float) (double) stored.getProperty ("trk" + juce::String (t + 1) + "_ss"), (float) (t % 4) / 7.0f);
            EXPECT_EQ (p.currentTrkSnapshot_[t], 7 - t) << t;
        }

        closeUndoStep (p);
        p.undoManager_->undo();
        EXPECT_EQ (allValues (p), before);
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ (p.currentTrkSnapshot_[t], t % 4);
    }
}

TEST (GlobalSnapshot, LoadingRecordsTheIndexAndLeavesTheTree)
{
    KyzanvellAudioProcessor p;
    const auto tree = p.snapshotGtrkTree_.createCopy();
    p.isLoadingState_ = true;
    p.setValueToValueTree (KyZAN_ParamProfile::globalTrackSnapshotIndex, 4.0f / 7.0f); // as a load writes
    p.isLoadingState_ = false;
    EXPECT_EQ (p.currentGtrkSnapshot_, 4);
    EXPECT_TRUE (p.snapshotGtrkTree_.isEquivalentTo (tree));
}

TEST (ParameterListener, OnlyExactIdsSelectAHandler)
{
    KyzanvellAudioProcessor p;
    // A control's write: the parameter reports it, the model takes it in afterwards.
    const auto write = [&p] (const char* id, float normalised)
    {
        p.getParameters()[p.paramIndexOf (id)]->setValueNotifyingHost (normalised);
        ASSERT_TRUE (kytest::settle (p));
    };
    // The handlers are found by the parameters' exact ids: no other text names one.
    for (const char* id : { "TRK3_ss", "trk3_ss ", "trk9_ss", "trk3_SS", "trk0_ss", "xtrk3_ss", "msldr_rndrange " })
        EXPECT_EQ (p.paramIndexOf (id), -1) << id;

    write ("trk3_ss", 5.0f / 7.0f);
    EXPECT_EQ (p.currentTrkSnapshot_[2], 5);
    write ("bc2_ss", 3.0f / 7.0f);
    EXPECT_EQ (p.currentBcSnapshot_[1], 3);
    write ("msldr_rndrange", 0.25f);
    EXPECT_EQ (p.rndRange_, 0.25f);

    // Values a host could send that are no snapshot number select none outside 0..7.
    hostSet (p, p.paramIndexOf ("trk3_ss"), std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (p.currentTrkSnapshot_[2], 5) << "not a number: dropped";
    hostSet (p, p.paramIndexOf ("trk3_ss"), 1.0e9f);
    EXPECT_EQ (p.currentTrkSnapshot_[2], 7);
    hostSet (p, p.paramIndexOf ("trk3_ss"), -1.0e9f);
    EXPECT_EQ (p.currentTrkSnapshot_[2], 0);
}

// A load replaced the snapshot tree objects: a switch's store made after the load went,
// on redo, into a tree that was no longer the model's, and the edit was lost.
TEST (Snapshots, AnEditSurvivesUndoAndRedoAcrossAPresetLoad)
{
    KyzanvellAudioProcessor source;
    source.setValueToValueTree (41, 0.2f);
    const auto preset = source.getXmlStateForSaveingPreset();

    // Each count of steps undone and redone: two stop short of the load, three pass it.
    for (const int steps : { 2, 3 })
    {
        SCOPED_TRACE (steps);
        KyzanvellAudioProcessor p;
        ASSERT_TRUE (p.loadStateAsUndoStep (preset));
        closeUndoStep (p);
        ASSERT_FLOAT_EQ (norm (p, 41), 0.2f);

        hostSet (p, 41, 0.9f); // on snapshot 1
        closeUndoStep (p);
        hostSet (p, p.trkSnapshotParamIndex_[0], 1.0f / 7.0f); // track 1 to snapshot 2
        closeUndoStep (p);
        ASSERT_EQ (p.currentTrkSnapshot_[0], 1);

        // As the editor's buttons do, under the model lock.
        {
            const KyParamBase::ScopedModelLock lock (p);
            for (int i = 0; i < steps; ++i)
                ASSERT_TRUE (p.undoManager_->undo());
            for (int i = 0; i < steps; ++i)
                ASSERT_TRUE (p.undoManager_->redo());
        }
        EXPECT_EQ (p.currentTrkSnapshot_[0], 1);

        hostSet (p, p.trkSnapshotParamIndex_[0], 0.0f); // back to snapshot 1
        closeUndoStep (p);
        EXPECT_EQ (p.currentTrkSnapshot_[0], 0);
        EXPECT_FLOAT_EQ (norm (p, 41), 0.9f);
    }
}
