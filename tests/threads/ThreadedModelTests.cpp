// Hosts call parameter and state functions from any thread while the message thread runs
// its timers. These tests run such calls side by side (also under ThreadSanitizer): no
// crash, no race report, state calls complete on return, and once the threads are done
// the model and the engine agree.
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "../processor/ModelTestHelpers.h"
#include "TestHelpers.h"

using namespace kymodel;

namespace
{
juce::MemoryBlock chunkOf (KyzanvellAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// A state with every snapshot of tracks 1-2 and chainers 1-2 filled differently, and the
// units left on other snapshots than the first.
juce::MemoryBlock richChunk (int seed)
{
    KyzanvellAudioProcessor source;
    for (int s = 7; s >= 0; --s)
    {
        for (int u = 0; u < 2; ++u)
        {
            source.setValueToValueTree (source.trkSnapshotParamIndex_[u], (float) s / 7.0f);
            source.setValueToValueTree (source.bcSnapshotParamIndex_[u], (float) s / 7.0f);
            for (int k = 0; k < 137; k += 3)
                source.setValueToValueTree (source.trkSnapshotBaseIndex_[u] + k,
                                            legalValue (source, source.trkSnapshotBaseIndex_[u] + k, k + s + seed));
            for (int k = 0; k < 35; ++k)
                source.setValueToValueTree (source.bcSnapshotBaseIndex_[u] + k,
                                            legalValue (source, source.bcSnapshotBaseIndex_[u] + k, k + s + seed));
        }
    }
    source.setValueToValueTree (source.trkSnapshotParamIndex_[0], (float) (seed % 8) / 7.0f);
    source.presetName_ = "Rich " + juce::String (seed);
    return chunkOf (source);
}

// Runs the message loop until every thread has finished.
void pumpWhileRunning (const std::atomic<int>& running)
{
    while (running.load() > 0)
        kytest::pumpMessages (2);
}

// After the threads: the deferred model work done, the timers' realignment run.
void settle (KyzanvellAudioProcessor& p)
{
    ASSERT_TRUE (kytest::pumpUntil ([&] { return p.applyDeferredChanges() && ! p.anyPendingChange_.load(); }));
    p.timerCallback (KyzanvellAudioProcessor::undoTimerId);
    p.timerCallback (KyzanvellAudioProcessor::engineReloadTimerId);
}

// The parameters the hammering threads use, by kind.
std::vector<int> selectorIndexes (const KyzanvellAudioProcessor& p)
{
    std::vector<int> v;
    for (int i = 0; i < 8; ++i)
    {
        v.push_back (p.trkSnapshotParamIndex_[i]);
        v.push_back (p.bcSnapshotParamIndex_[i]);
    }
    v.push_back (KyZAN_ParamProfile::globalTrackSnapshotIndex);
    return v;
}

std::vector<int> soloIndexes (const KyzanvellAudioProcessor& p)
{
    std::vector<int> v;
    for (int t = 0; t < 8; ++t)
        v.push_back (p.soloParamIndex_.at (t));
    return v;
}

std::vector<int> stepIndexes (const KyzanvellAudioProcessor& p)
{
    std::vector<int> v;
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 32; ++k)
            v.push_back (p.blkVeloParamIndex_[t] + k);
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < 8; ++j)
            v.push_back (p.bcSnapshotBaseIndex_[c] + 3 + j);
    return v;
}

// A host thread setting random parameters of one kind.
void hammer (KyzanvellAudioProcessor& p, const std::vector<int>& indexes, int iterations, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<size_t> pick (0, indexes.size() - 1);
    for (int n = 0; n < iterations; ++n)
    {
        const int index = indexes[pick (random)];
        p.getParameters()[index]->setValueNotifyingHost (legalValue (p, index, (int) (random() % 64)));
    }
}
} // namespace

TEST (Threads, HostThreadsHammeringParametersAndChunksLeaveModelAndEngineInStep)
{
    const juce::MemoryBlock chunks[] = { richChunk (1), richChunk (2) };
    KyzanvellAudioProcessor p;
    p.prepareToPlay (44100.0, 256);

    std::atomic<int> running { 0 };
    std::vector<std::thread> threads;
    auto start = [&] (auto body)
    {
        ++running;
        threads.emplace_back ([&running, body] { body(); --running; });
    };

    const auto selectors = selectorIndexes (p), solos = soloIndexes (p), steps = stepIndexes (p);
    start ([&] { hammer (p, selectors, 300, 11); });
    start ([&] { hammer (p, solos, 300, 12); });
    start ([&] { hammer (p, steps, 2000, 13); });
    start ([&] { hammer (p, steps, 2000, 14); });
    start ([&]
    {
        for (int n = 0; n < 6; ++n)
        {
            const auto& chunk = chunks[n % 2];
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            juce::ignoreUnused (chunkOf (p));
        }
    });
    start ([&] // the audio thread, which also sends automation
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int n = 0; n < 400; ++n)
        {
            p.processBlock (buffer, midi);
            if (n % 4 == 0)
                p.getParameters()[steps[(size_t) n % steps.size()]]->setValueNotifyingHost ((float) (n % 10) / 10.0f);
        }
    });

    pumpWhileRunning (running);
    for (auto& t : threads)
        t.join();

    settle (p);
    EXPECT_EQ (engineModelDifference (p), "");
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ (p.currentTrkSnapshot_[t], juce::roundToInt (norm (p, p.trkSnapshotParamIndex_[t]) * 7.0f)) << t;

    // The model still works as one: a switch away and back recalls what was live.
    const auto live = liveValues (p, 0, 137);
    p.setValueToValueTree (p.trkSnapshotParamIndex_[0], (float) ((p.currentTrkSnapshot_[0] + 1) % 8) / 7.0f);
    p.setValueToValueTree (p.trkSnapshotParamIndex_[0], (float) ((p.currentTrkSnapshot_[0] + 7) % 8) / 7.0f);
    EXPECT_EQ (liveValues (p, 0, 137), live);
}

TEST (Threads, AStateSetOnAnotherThreadIsInPlaceWhenTheCallReturns)
{
    const juce::MemoryBlock chunks[] = { richChunk (3), richChunk (4), richChunk (5) };

    // What each state gives back once loaded (a loaded state saves as the same text).
    std::vector<juce::MemoryBlock> expected;
    for (const auto& chunk : chunks)
    {
        KyzanvellAudioProcessor reference;
        reference.setStateInformation (chunk.getData(), (int) chunk.getSize());
        expected.push_back (chunkOf (reference));
    }

    KyzanvellAudioProcessor p;
    std::atomic<int> running { 1 };
    std::vector<int> mismatches;

    // A host's worker thread; meanwhile the message thread runs the model's timers.
    std::thread worker ([&]
    {
        for (int n = 0; n < 9; ++n)
        {
            const size_t k = (size_t) n % 3;
            p.setStateInformation (chunks[k].getData(), (int) chunks[k].getSize());
            if (chunkOf (p) != expected[k])
                mismatches.push_back (n);
        }
        --running;
    });

    pumpWhileRunning (running);
    worker.join();

    EXPECT_TRUE (mismatches.empty()) << mismatches.size() << " loads were not complete on return";
    settle (p);
    EXPECT_FALSE (p.undoManager_->canUndo()) << "a load leaves no undo history";
    EXPECT_EQ (chunkOf (p), expected[2]);
    EXPECT_EQ (engineModelDifference (p), "");
}

TEST (Threads, ChangesFromAnotherThreadReachTheEngineAtOnceAndTheModelOnTheMessageThread)
{
    KyzanvellAudioProcessor p;
    closeUndoStep (p);
    const int velocity = p.blkVeloParamIndex_[1]; // track 2, block 1, step 1

    std::thread host ([&]
    {
        p.getParameters()[velocity]->setValueNotifyingHost (0.25f);
        p.getParameters()[p.trkSnapshotParamIndex_[1]]->setValueNotifyingHost (4.0f / 7.0f);
        p.getParameters()[p.soloParamIndex_.at (2)]->setValueNotifyingHost (1.0f);
    });
    host.join();

    // The engine has switched and the edit before it landed in the snapshot left; the
    // model has not moved yet: its work waits for the message thread.
    EXPECT_EQ (p.engine_->seqBlocks_[1]->currentSnapshot_.load(), 4);
    EXPECT_FLOAT_EQ (p.engine_->seqBlocks_[1]->snapshotData_[0].stepVelocities_[0][0].load(), 0.25f);
    EXPECT_EQ (p.currentTrkSnapshot_[1], 0);

    ASSERT_TRUE (p.applyDeferredChanges());
    EXPECT_EQ (p.currentTrkSnapshot_[1], 4);
    EXPECT_FLOAT_EQ (KyParamBase::readSnapshotValue (p.snapshotTrkTree_.getChild (1).getChildWithName ("snap1"),
                                                     p.paramIdentifiers_[(size_t) velocity]),
                     0.25f);
    EXPECT_FLOAT_EQ (norm (p, velocity), 0.79f) << "snapshot 5's stored value is live";
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ (norm (p, p.muteParamIndex_.at (t)), t == 2 ? 0.0f : 1.0f) << "solo of track 3";
    EXPECT_EQ (engineModelDifference (p), "");

    // The changes became one undo step on the message thread.
    closeUndoStep (p);
    ASSERT_TRUE (p.undoManager_->undo());
    EXPECT_EQ (p.currentTrkSnapshot_[1], 0);
    EXPECT_FLOAT_EQ (norm (p, velocity), 0.79f);
    EXPECT_EQ (norm (p, p.muteParamIndex_.at (0)), 0.0f);
    EXPECT_FALSE (p.undoManager_->canUndo());
}

TEST (Threads, AStateSavedOnAHostThreadHoldsTheChangesItMadeJustBefore)
{
    KyzanvellAudioProcessor p;
    const int velocity = p.blkVeloParamIndex_[1];
    juce::MemoryBlock chunk;

    // The message thread is not running: the save itself must take in the changes.
    std::thread host ([&]
    {
        p.getParameters()[velocity]->setValueNotifyingHost (0.25f);
        p.getParameters()[p.trkSnapshotParamIndex_[1]]->setValueNotifyingHost (4.0f / 7.0f);
        chunk = chunkOf (p);
    });
    host.join();

    KyzanvellAudioProcessor q;
    q.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (q.currentTrkSnapshot_[1], 4);
    EXPECT_FLOAT_EQ (norm (q, velocity), 0.79f);
    EXPECT_FLOAT_EQ (KyParamBase::readSnapshotValue (q.snapshotTrkTree_.getChild (1).getChildWithName ("snap1"),
                                                     q.paramIdentifiers_[(size_t) velocity]),
                     0.25f);

    // The message thread then brings the tree up without redoing the switch.
    settle (p);
    EXPECT_EQ (p.currentTrkSnapshot_[1], 4);
    EXPECT_FLOAT_EQ (norm (p, velocity), 0.79f);
    EXPECT_EQ (engineModelDifference (p), "");
}
