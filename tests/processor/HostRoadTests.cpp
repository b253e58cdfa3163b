// Changes made the way hosts and editor controls make them (setValueNotifyingHost), which
// the framework copies into its parameter tree only later: the model's own writes must
// land anyway, undo steps must hold exactly the edits made in them, and the engine must
// play what the model holds.
#include <gtest/gtest.h>
#include "ModelTestHelpers.h"
#include "TestHelpers.h"

#include <chrono>
#include <thread>

using namespace kymodel;

namespace
{
constexpr int track1Velocity1 = 41;     // velocity of step 1, block 1, track 1 (default 0.79)
constexpr int track1Velocity2 = 42;
constexpr int track1Selector = 141;     // "trk1_ss"

juce::MemoryBlock chunkOf (KyzanvellAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The framework's own copy of parameter values into its tree, as its timer makes it.
void runFrameworkFlush (KyzanvellAudioProcessor& p)
{
    juce::ignoreUnused (p.apvts_->copyState());
}
} // namespace

TEST (HostRoad, EditThenSwitchAtOnceRecallsTheTargetSnapshot)
{
    KyzanvellAudioProcessor p;
    closeUndoStep (p);

    hostSet (p, track1Velocity1, 0.3f);
    hostSet (p, track1Selector, 2.0f / 7.0f);

    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.79f) << "the new snapshot's stored value is recalled";
    EXPECT_FLOAT_EQ (KyParamBase::readSnapshotValue (p.snapshotTrkTree_.getChild (0).getChildWithName ("snap1"),
                                                     p.paramIdentifiers_[track1Velocity1]),
                     0.3f);
    EXPECT_EQ (engineModelDifference (p), "");

    hostSet (p, track1Selector, 0.0f);
    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.3f);
    EXPECT_EQ (engineModelDifference (p), "");
}

TEST (HostRoad, EditsThenAStateLoadAtOnceRestoreEveryParameter)
{
    KyzanvellAudioProcessor earlier;
    const auto chunk = chunkOf (earlier);
    const auto expected = allValues (earlier);

    // One edit, and a validator's "set every parameter" (selectors and solos included).
    for (const bool everyParameter : { false, true })
    {
        SCOPED_TRACE (everyParameter ? "every parameter" : "one edit");
        KyzanvellAudioProcessor p;

        if (everyParameter)
            for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
                hostSet (p, i, legalValue (p, i, i + 3));
        else
            hostSet (p, track1Velocity1, 0.3f);

        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        int notRestored = 0;
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            if (norm (p, i) != expected[(size_t) i])
                ++notRestored;
        EXPECT_EQ (notRestored, 0);

        ASSERT_TRUE (kytest::settle (p));
        EXPECT_EQ (engineModelDifference (p), "");
    }
}

TEST (HostRoad, UndoOfASwitchKeepsAnEditMadeBeforeIt)
{
    KyzanvellAudioProcessor p;
    closeUndoStep (p);

    hostSet (p, track1Velocity1, 0.3f);
    closeUndoStep (p);          // a pause of 60 ms after the edit
    runFrameworkFlush (p);      // the framework's flush, later
    hostSet (p, track1Selector, 3.0f / 7.0f);
    closeUndoStep (p);

    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_EQ (p.currentTrkSnapshot_[0], 0);
    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.3f) << "the edit is not part of the switch's step";
    ASSERT_TRUE (kytest::settle (p));
    EXPECT_EQ (engineModelDifference (p), "");

    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.79f);
}

TEST (HostRoad, EditsOneSecondApartAreUndoneOneByOne)
{
    KyzanvellAudioProcessor p;
    closeUndoStep (p);

    hostSet (p, track1Velocity1, 0.3f);
    closeUndoStep (p);
    hostSet (p, track1Velocity2, 0.4f);
    runFrameworkFlush (p); // copies both edits a while after the first
    closeUndoStep (p);

    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_FLOAT_EQ (norm (p, track1Velocity2), 0.79f);
    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.3f);
    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.79f);
}

TEST (HostRoad, UndoStepsFollowTheTimesTheWritesWereMadeNotWhenTheyAreTakenIn)
{
    // Another thread holds the model while a host thread writes one parameter twice, 150 ms
    // apart; both are taken in together afterwards, yet they were made further apart than a
    // step's 60 ms: two steps. Writes made at once are one.
    KyzanvellAudioProcessor p;
    closeUndoStep (p);
    {
        const KyParamBase::ScopedModelLock busy (p);
        std::thread host ([&]
        {
            hostSet (p, track1Velocity1, 0.3f);
            std::this_thread::sleep_for (std::chrono::milliseconds (150));
            hostSet (p, track1Velocity1, 0.4f);
            hostSet (p, track1Velocity2, 0.4f);
            hostSet (p, track1Velocity1, 0.5f);
        });
        host.join();
    }
    ASSERT_TRUE (kytest::settle (p));

    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.3f);
    EXPECT_FLOAT_EQ (norm (p, track1Velocity2), 0.79f);
    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_FLOAT_EQ (norm (p, track1Velocity1), 0.79f);
    EXPECT_FALSE (p.undoManager_->canUndo());
}

TEST (HostRoad, AStreamOfWritesThatNeverPausesKeepsTheHistoryBounded)
{
    // Two values alternated without a pause: the step is cut now and then, and the history
    // keeps only its newest steps, each of bounded size; undo still goes back step by step.
    KyzanvellAudioProcessor p;
    closeUndoStep (p);
    for (int n = 0; n < 200000; ++n)
        p.hostWrite (n % 2 == 0 ? track1Velocity1 : track1Velocity2, (float) (n % 64) / 64.0f);
    ASSERT_TRUE (kytest::settle (p));

    int steps = 0;
    while (p.undoManager_->canUndo() && steps < 1000)
    {
        EXPECT_LE (p.undoManager_->getNumActionsInCurrentTransaction(), 2 * KyParamBase::maxActionsPerStep);
        ASSERT_TRUE (p.undoManager_->undo());
        ++steps;
    }
    EXPECT_LE (steps, 100) << "the history kept more steps than it should";
    EXPECT_GT (steps, 1);
}

TEST (HostRoad, AnEditRightAfterAnUndoOrALoadReachesTheEngine)
{
    // After an undo that moves a selector, and after a load, the engine is refilled from
    // the model; an edit made before that refill must survive it.
    enum class Before { undoOfSwitch, load };
    for (const auto before : { Before::undoOfSwitch, Before::load })
    {
        SCOPED_TRACE (before == Before::load ? "load" : "undo of a switch");
        KyzanvellAudioProcessor source;
        hostSet (source, track1Velocity2, 0.5f);
        const auto chunk = chunkOf (source);

        KyzanvellAudioProcessor p;
        closeUndoStep (p);

        if (before == Before::undoOfSwitch)
        {
            hostSet (p, track1Selector, 3.0f / 7.0f);
            closeUndoStep (p);
            ASSERT_TRUE (p.undoManager_->undo());
        }
        else
        {
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }

        hostSet (p, track1Velocity1, 0.3f);
        ASSERT_TRUE (kytest::settle (p));

        EXPECT_FLOAT_EQ (p.engine_->seqBlocks_[0]->snapshotData_[0].stepVelocities_[0][0].load(), 0.3f);
        EXPECT_EQ (engineModelDifference (p), "");
    }
}

TEST (HostRoad, TheFrameworkFlushFindsNothingToCopy)
{
    // Every change is in the tree when it is made: the framework's later flush adds no
    // undo entry and changes no value.
    KyzanvellAudioProcessor p;
    hostSet (p, track1Velocity1, 0.3f);
    hostSet (p, track1Selector, 5.0f / 7.0f);
    hostSet (p, 140, 1.0f); // solo track 1
    closeUndoStep (p);
    const auto values = allValues (p);

    runFrameworkFlush (p);
    closeUndoStep (p);
    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_NE (allValues (p), values) << "the last step is the edits' own";
    ASSERT_TRUE (p.undoManager_->redo());
    EXPECT_EQ (allValues (p), values);
}
