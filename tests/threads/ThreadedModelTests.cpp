// Hosts call parameter and state functions from any thread while the message thread runs
// its timers. These tests run such calls side by side (also under ThreadSanitizer): no
// crash, no race report, state calls complete on return, and once the threads are done
// the model and the engine agree.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "../common/HangWatchdog.h"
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

// After the threads: every write taken in, the engine realigned.
void settle (KyzanvellAudioProcessor& p)
{
    ASSERT_TRUE (kytest::settle (p));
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

TEST (Threads, ChangesFromAHostThreadReachTheEngineThereAndTheModelOnTheMessageThread)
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

    // The engine has switched on the host's thread, and the edit before the switch landed
    // in the snapshot left.
    EXPECT_EQ (p.engine_->seqBlocks_[1]->currentSnapshot_.load(), 4);
    EXPECT_FLOAT_EQ (p.engine_->seqBlocks_[1]->snapshotData_[0].stepVelocities_[0][0].load(), 0.25f);

    // The processor takes the changes into the model, in order, and brings the tree up.
    ASSERT_TRUE (kytest::settle (p));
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
    {
        const KyParamBase::ScopedModelLock lock (p);
        ASSERT_TRUE (p.undoManager_->undo());
    }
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

namespace
{
// A host switching a unit's snapshot and writing a parameter of the new snapshot right
// after, from its own thread.
struct SwitchThenEdit
{
    const char* what;
    int selector;
    float from, to; // the selector's normalised value before and after the switch
    int edit;
    float value;
};

const SwitchThenEdit switchThenEditCases[] = {
    { "track 1 to snapshot 3, then step 1's gate", 141, 0.0f, 2.0f / 7.0f, 3, 1.0f },
    { "chainer 3 to snapshot 5, then its direction", 1247, 0.0f, 4.0f / 7.0f, 1212, 0.25f },
    { "global snapshot 2, then track 1's snapshot", 1437, 0.0f, 1.0f / 7.0f, 141, 5.0f / 7.0f },
};
} // namespace

TEST (Threads, AnEditAfterASnapshotSwitchOnAHostThreadLandsInTheNewSnapshotAndInAStateSavedAtOnce)
{
    for (const auto& c : switchThenEditCases)
    {
        SCOPED_TRACE (c.what);
        KyzanvellAudioProcessor p;
        const float before = norm (p, c.edit);
        juce::MemoryBlock chunk;

        std::thread host ([&]
        {
            hostSet (p, c.selector, c.to);
            hostSet (p, c.edit, c.value);
            chunk = chunkOf (p);
        });
        host.join();
        settle (p);

        EXPECT_NEAR (norm (p, c.edit), c.value, 1.0e-6f) << "the edit is live on the new snapshot";
        EXPECT_EQ (engineModelDifference (p), "");
        hostSet (p, c.selector, c.from);
        EXPECT_NEAR (norm (p, c.edit), before, 1.0e-6f) << "the old snapshot kept its value";
        hostSet (p, c.selector, c.to);
        EXPECT_NEAR (norm (p, c.edit), c.value, 1.0e-6f) << "the new snapshot holds the edit";

        KyzanvellAudioProcessor q;
        q.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_NEAR (norm (q, c.selector), c.to, 1.0e-6f) << "saved state";
        EXPECT_NEAR (norm (q, c.edit), c.value, 1.0e-6f) << "saved state";
        hostSet (q, c.selector, c.from);
        EXPECT_NEAR (norm (q, c.edit), before, 1.0e-6f) << "saved state, old snapshot";
    }
}

TEST (Threads, SwitchEditPairsFromTwoHostThreadsLandInTheSnapshotsTheyFollow)
{
    KyzanvellAudioProcessor p;
    p.prepareToPlay (44100.0, 256);

    // Thread 1 owns track 1 (its step velocities), thread 2 chainer 3 (its chain steps):
    // what each expects in every snapshot follows from its own writes alone.
    struct Unit
    {
        int selector;
        std::vector<int> edits;
        std::map<std::pair<int, int>, float> expected; // (snapshot, index) -> value
    };
    Unit units[2] = { { p.trkSnapshotParamIndex_[0], {}, {} }, { p.bcSnapshotParamIndex_[2], {}, {} } };
    for (int b = 0; b < 4; ++b)
        for (int k = 0; k < 8; ++k)
            units[0].edits.push_back (p.blkVeloParamIndex_[0] + 24 * b + k);
    for (int j = 0; j < 32; ++j)
        units[1].edits.push_back (p.bcSnapshotBaseIndex_[2] + 3 + j);
    for (auto& unit : units)
        for (int s = 0; s < 8; ++s)
            for (const int index : unit.edits)
                unit.expected[{ s, index }] = norm (p, index);

    std::atomic<int> running { 2 };
    std::vector<std::thread> threads;
    for (int u = 0; u < 2; ++u)
        threads.emplace_back ([&, u]
        {
            auto& unit = units[u];
            std::mt19937 random ((unsigned) (21 + u));
            for (int n = 0; n < 300; ++n)
            {
                const int snapshot = (int) (random() % 8);
                const int index = unit.edits[random() % unit.edits.size()];
                const float value = legalValue (p, index, (int) (random() % 64));
                hostSet (p, unit.selector, (float) snapshot / 7.0f);
                hostSet (p, index, value);
                unit.expected[{ snapshot, index }] = value;
            }
            --running;
        });

    pumpWhileRunning (running);
    for (auto& t : threads)
        t.join();
    settle (p);

    const auto node = [&] (int u, int s)
    {
        return u == 0 ? p.snapshotTrkTree_.getChild (0).getChildWithName (snapName (s))
                      : p.snapshotBcTree_.getChild (2).getChildWithName (snapName (s));
    };
    const int current[2] = { p.currentTrkSnapshot_[0], p.currentBcSnapshot_[2] };
    int wrong = 0;
    for (int u = 0; u < 2; ++u)
        for (const auto& [key, value] : units[u].expected)
        {
            const auto [s, index] = key;
            const float model = s == current[u] ? norm (p, index)
                                                : KyParamBase::readSnapshotValue (node (u, s), p.paramIdentifiers_[(size_t) index]);
            if (std::abs (model - value) > 1.0e-6f)
                ++wrong;
        }
    EXPECT_EQ (wrong, 0) << "values not in the snapshot their write followed";
    EXPECT_EQ (engineModelDifference (p), "");
}

namespace
{
// Track 1's writes ("t1_b1_v1" and its selector "trk1_ss") before and after 20,000 writes
// of tracks 2 to 8, far more than the queue's 8192: of the writes made once it is full, each
// parameter keeps only its last, so a switch a later one replaced is lost. An edit made on
// the snapshot a lost switch chose lands there or nowhere; every other last write wins (a
// switch stores the live values into the snapshot left and recalls the one chosen).
constexpr int t1Velocity = 41, t1Selector = 141;
struct TrackOneWrite
{
    int index;
    float value;
};
constexpr TrackOneWrite edit (float value) { return { t1Velocity, value }; }
constexpr TrackOneWrite switchTo (int snapshot) { return { t1Selector, (float) (snapshot - 1) / 7.0f }; }

struct PastFullQueue
{
    const char* what;
    std::vector<TrackOneWrite> before, after;
    int endSnapshot;
    // What snapshots 1 to 3 may hold at the end (the one in use: the live value).
    std::array<std::vector<float>, 3> held;
};

constexpr float velocityDefault = 0.79f; // "t1_b1_v1" in a fresh instance

const PastFullQueue pastFullQueueCases[] = {
    { "the switch to 2 lost, then back to 1: the edit made on 2 lands nowhere",
      { edit (0.25f) }, { switchTo (2), edit (0.5f), switchTo (1) },
      1, { { { 0.25f }, { velocityDefault, 0.5f }, { velocityDefault } } } },
    { "the switch to 2 lost, then on to 3: the edit made on 2 stays out of 1",
      { edit (0.25f) }, { switchTo (2), edit (0.5f), switchTo (3) },
      3, { { { 0.25f }, { velocityDefault, 0.5f }, { velocityDefault } } } },
    { "the switch to 2 queued before the queue filled: the edit after it lands in 2",
      { edit (0.25f), switchTo (2) }, { edit (0.5f), switchTo (1) },
      1, { { { 0.25f }, { 0.5f }, { velocityDefault } } } },
    { "a switch to 2 and an edit after it, both past the full queue: the last writes win",
      { edit (0.25f) }, { switchTo (2), edit (0.5f) },
      2, { { { 0.25f }, { 0.5f }, { velocityDefault } } } },
    { "switches to 2 and 3 lost, the last to 2 kept: the edit after it lands in 2",
      { edit (0.25f) }, { switchTo (2), switchTo (3), switchTo (2), edit (0.5f) },
      2, { { { 0.25f }, { 0.5f }, { velocityDefault } } } },
    { "an edit past the full queue, then a switch to 2: the edit lands in 1",
      { edit (0.25f) }, { edit (0.5f), switchTo (2) },
      2, { { { 0.5f }, { velocityDefault }, { velocityDefault } } } },
};

} // namespace

TEST (Threads, AnEditInASnapshotWhoseSwitchWasLostPastTheFullQueueNeverReachesAnotherSnapshot)
{
    for (const auto& c : pastFullQueueCases)
    {
        SCOPED_TRACE (c.what);
        const kytest::HangWatchdog watchdog ("host writes while another thread holds the model lock", 120000);
        KyzanvellAudioProcessor p;
        ASSERT_NEAR (norm (p, t1Velocity), velocityDefault, 1.0e-6f);
        const ReportsToHost reports (p);

        // What the host holds of track 1's parameters: its own writes, then what it is told.
        std::map<int, float> hostHolds { { t1Velocity, norm (p, t1Velocity) }, { t1Selector, norm (p, t1Selector) } };
        const auto write = [&] (const TrackOneWrite& w)
        {
            p.hostWrite (w.index, w.value);
            hostHolds[w.index] = w.value;
        };

        {
            // The model lock held here (a host's write takes none), the processor takes nothing
            // in until every write is recorded: the queue fills at the same write in every run.
            const KyParamBase::ScopedModelLock lock (p);
            std::thread host ([&]
            {
                for (const auto& w : c.before)
                    write (w);
                for (int n = 0; n < 20000; ++n)
                    p.hostWrite (p.blkVeloParamIndex_[1 + n % 7] + (n / 7) % 96, (float) (n % 9) / 8.0f);
                for (const auto& w : c.after)
                    write (w);
            });
            host.join();
        }
        ASSERT_TRUE (kytest::settle (p));

        EXPECT_EQ (p.currentTrkSnapshot_[0], c.endSnapshot - 1);
        EXPECT_NEAR (p.modelValue (t1Selector), (float) (c.endSnapshot - 1) / 7.0f, 1.0e-6f);
        const auto track1 = p.snapshotTrkTree_.getChild (0);
        for (int s = 0; s < 3; ++s)
        {
            const bool live = s == c.endSnapshot - 1;
            const auto node = track1.getChildWithName (snapName (s));
            const float value = live ? p.modelValue (t1Velocity)
                                     : KyParamBase::readSnapshotValue (node, p.paramIdentifiers_[t1Velocity]);
            const auto& held = c.held[(size_t) s];
            EXPECT_TRUE (std::any_of (held.begin(), held.end(), [value] (float v) { return std::abs (v - value) < 1.0e-6f; }))
                << "snapshot " << s + 1 << (live ? " (live)" : "") << " holds " << value << ", expected "
                << ::testing::PrintToString (held);
        }
        EXPECT_EQ (norm (p, t1Velocity), p.modelValue (t1Velocity)) << "the parameter answers another value than the model";
        EXPECT_EQ (engineModelDifference (p), "");

        // The host, told what waits for it, holds what the plugin holds.
        std::vector<KyHostWriteTarget::Told> told (4096);
        told.resize ((size_t) p.takeTold (told.data(), (int) told.size()));
        for (const auto& [index, notice, value] : told)
            if (notice == KyHostWriteTarget::Notice::value && hostHolds.count (index) != 0)
                hostHolds[index] = value;
        for (const auto& [index, value] : hostHolds)
            EXPECT_EQ (value, norm (p, index)) << "the host holds another value of " << p.paramIds_[index].toStdString();
    }
}

// A switch lost past the full queue whose selector the holder then writes itself (a host's
// restore, the editor's Undo) before the switch's writes are taken in: the edit made under the
// lost switch lands nowhere, and the holder's write ends the lost switch's range. An edit made
// after it, before the next switch, lands; so does, in a second episode past the full queue,
// an edit made before another switch that is lost, while the edit made under that one does not.
TEST (Threads, ALostSwitchEndsWhereTheHolderWritesItsSelector)
{
    constexpr int t1Velocity2 = 42, t1Velocity3 = 43;
    for (const bool byUndo : { false, true })
    {
        SCOPED_TRACE (byUndo ? "an Undo" : "a restore");
        const kytest::HangWatchdog watchdog ("host writes while another thread holds the model lock", 120000);
        KyzanvellAudioProcessor p;
        juce::MemoryBlock fresh;
        p.getStateInformation (fresh);
        if (byUndo)
        {
            p.setValueToValueTree (t1Selector, 2.0f / 7.0f);
            closeUndoStep (p);
        }

        const auto pastFullQueue = [&p] (const std::vector<TrackOneWrite>& writes)
        {
            const KyParamBase::ScopedModelLock lock (p);
            std::thread host ([&]
            {
                for (int n = 0; n < 20000; ++n)
                    p.hostWrite (p.blkVeloParamIndex_[1 + n % 7] + (n / 7) % 96, (float) (n % 9) / 8.0f);
                for (const auto& w : writes)
                    p.hostWrite (w.index, w.value);
            });
            host.join();
        };
        const auto snapshotValue = [&p] (int snapshot, int index)
        {
            return snapshot == p.currentTrkSnapshot_[0]
                       ? p.modelValue (index)
                       : KyParamBase::readSnapshotValue (p.snapshotTrkTree_.getChild (0).getChildWithName (snapName (snapshot)),
                                                         p.paramIdentifiers_[(size_t) index]);
        };

        {
            const KyParamBase::ScopedModelLock lock (p);
            pastFullQueue ({ switchTo (2), edit (0.5f), switchTo (3) });
            if (byUndo)
                ASSERT_TRUE (p.undoManager_->undo());
            else
                p.setStateInformation (fresh.getData(), (int) fresh.getSize());
        }
        ASSERT_TRUE (kytest::settle (p));
        ASSERT_EQ (p.currentTrkSnapshot_[0], 0);
        for (int s = 0; s < 3; ++s)
            EXPECT_NEAR (snapshotValue (s, t1Velocity), velocityDefault, 1.0e-6f) << "the edit made under the lost switch, snapshot " << s + 1;

        p.hostWrite (t1Velocity3, 0.25f);
        p.hostWrite (switchTo (4).index, switchTo (4).value);
        ASSERT_TRUE (kytest::settle (p));
        EXPECT_NEAR (snapshotValue (0, t1Velocity3), 0.25f, 1.0e-6f) << "the edit made on snapshot 1 after the holder's write";

        pastFullQueue ({ { t1Velocity2, 0.375f }, switchTo (2), edit (0.625f), switchTo (3) });
        ASSERT_TRUE (kytest::settle (p));
        EXPECT_EQ (p.currentTrkSnapshot_[0], 2);
        EXPECT_NEAR (snapshotValue (3, t1Velocity2), 0.375f, 1.0e-6f) << "the edit made on snapshot 4 before the lost switch";
        for (int s = 0; s < 4; ++s)
            EXPECT_NE (snapshotValue (s, t1Velocity), 0.625f) << "the edit made under the lost switch, snapshot " << s + 1;
        EXPECT_EQ (engineModelDifference (p), "");
    }
}

namespace
{
// A host thread writes track 8's 96 step velocities twice per round, the second time 0 to
// 300 µs later, while another thread makes the host's calls in a tight loop (as a host's GUI
// thread idles an editor) and, where asked, the message thread writes the same parameters as
// the plugin's own changes (the holder's).
struct WritesAgainstCalls
{
    int rounds = 0;
    int valuesTold = 0;
    std::string misses;
};

WritesAgainstCalls writeAgainstCalls (bool pluginWritesToo, double seconds)
{
    KyzanvellAudioProcessor p;
    HostView host (p);
    std::atomic<bool> done { false };
    std::atomic<int> running { 2 };
    WritesAgainstCalls result;
    const int base = p.blkVeloParamIndex_[7];

    std::thread calls ([&]
    {
        while (! done)
            host.call();
        --running;
    });
    std::thread writer ([&]
    {
        std::mt19937 random (7);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
        for (int round = 0; std::chrono::steady_clock::now() < end; ++round, ++result.rounds)
        {
            for (const int pass : { 0, 1 })
            {
                for (int k = 0; k < 96; ++k)
                    host.write (base + k, (float) ((round * 2 + pass + k) % 97) / 96.0f);
                if (pass == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (random() % 300));
            }
        }
        done = true;
        --running;
    });
    for (int n = 0; running > 0; ++n)
    {
        if (pluginWritesToo)
            p.setValueToValueTree (base + n % 96, (float) (n % 5) / 4.0f);
        kytest::pumpMessages (1);
    }
    writer.join();
    calls.join();

    EXPECT_TRUE (kytest::settle (p));
    host.call();
    host.call();
    result.valuesTold = host.valuesTold;
    result.misses = host.misses();
    return result;
}
} // namespace

// A host that writes parameters steadily, as its automation does, hears no report of its own
// values, and holds at rest what getParameter answers.
TEST (Threads, AHostWritingParametersSteadilyHearsNoReportOfItsOwnValues)
{
    const auto result = writeAgainstCalls (false, 3.0);
    EXPECT_GT (result.rounds, 100);
    EXPECT_EQ (result.valuesTold, 0);
    EXPECT_EQ (result.misses, "");
}

// The plugin's own changes of the same parameters race the host's writes and the calls that
// tell them: at rest the host holds what getParameter answers for every parameter.
TEST (Threads, HostWritesRacingThePluginsOwnChangesLeaveTheHostHoldingWhatThePluginHolds)
{
    const auto result = writeAgainstCalls (true, 5.0);
    EXPECT_GT (result.rounds, 100);
    EXPECT_GT (result.valuesTold, 0) << "the plugin's own changes were told";
    EXPECT_EQ (result.misses, "");
}
