// The model's thread contract in-process: a host thread writing while the message thread
// does what a musician's clicks do never hangs (a watchdog fails a hang), and an undo or
// redo pressed while or just after a host restores a state from its own thread neither
// reads freed memory nor loads a step over the host's state.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "../common/HangWatchdog.h"
#include "../processor/ModelTestHelpers.h"
#include "TestHelpers.h"

using namespace kymodel;

namespace
{
int stressMilliseconds()
{
    const char* text = std::getenv ("KYZAN_STRESS_SECONDS");
    return (text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : 2) * 1000;
}

juce::MemoryBlock chunkOf (KyzanvellAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// What the editor's Undo and Redo buttons do.
void pressUndoOrRedo (KyzanvellAudioProcessor& p, bool redo)
{
    const KyParamBase::ScopedModelLock lock (p);
    if (redo ? p.undoManager_->canRedo() : p.undoManager_->canUndo())
        redo ? p.undoManager_->redo() : p.undoManager_->undo();
}
} // namespace

TEST (ThreadContract, AHostThreadTogglingSolosWhileTheMessageThreadSolosNeverHangs)
{
    for (const bool clearGuardAfterEachClick : { true, false })
    {
        SCOPED_TRACE (clearGuardAfterEachClick ? "guard cleared after each click" : "the solo guard's own 50 ms");
        const kytest::HangWatchdog watchdog ("solos from a host thread and the message thread", stressMilliseconds() + 30000);
        KyzanvellAudioProcessor p;
        p.prepareToPlay (44100.0, 256);

        std::atomic<bool> stop { false };
        std::thread host ([&]
        {
            for (int n = 0; ! stop.load(); ++n)
                hostSet (p, p.soloParamIndex_.at (n % 3), (float) ((n / 3) % 2));
        });

        // The musician's clicks on the solo buttons of tracks 4 to 6, one every few ms.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) stressMilliseconds();
        for (int n = 0; juce::Time::getMillisecondCounter() < end; ++n)
        {
            p.getParameters()[p.soloParamIndex_.at (3 + n % 3)]->setValueNotifyingHost ((float) ((n / 3) % 2));
            if (clearGuardAfterEachClick)
                p.endSoloGuard();
            kytest::pumpMessages (2);
        }

        stop = true;
        host.join();
        ASSERT_TRUE (kytest::pumpUntil ([&] { return p.applyPendingChanges() && ! p.hasPendingModelWork(); }));
        EXPECT_EQ (engineModelDifference (p), "");
    }
}

TEST (ThreadContract, AnUndoOrRedoPressedWhileOrJustAfterAHostRestoresAStateLeavesTheHostsState)
{
    // The host's state: track 1 on snapshot 3 with a velocity of its own.
    juce::MemoryBlock hostState, presetState;
    {
        KyzanvellAudioProcessor source;
        source.setValueToValueTree (source.trkSnapshotParamIndex_[0], 2.0f / 7.0f);
        source.setValueToValueTree (source.blkVeloParamIndex_[0], 0.3f);
        source.presetName_ = "Host";
        hostState = chunkOf (source);
    }
    juce::XmlElement preset ("KYZANVELL");
    {
        KyzanvellAudioProcessor source;
        source.setValueToValueTree (source.blkVeloParamIndex_[0], 0.6f);
        source.presetName_ = "Preset";
        source.saveStateToXML (preset);
    }
    juce::MemoryBlock expected;
    {
        KyzanvellAudioProcessor reference;
        reference.setStateInformation (hostState.getData(), (int) hostState.getSize());
        expected = chunkOf (reference);
    }

    std::mt19937 random (7);
    for (int round = 0; round < 24; ++round)
    {
        const bool redo = round % 2 == 1;
        SCOPED_TRACE (juce::String (redo ? "redo" : "undo") + ", round " + juce::String (round));
        const kytest::HangWatchdog watchdog ("an undo against a host's restore", 30000);
        KyzanvellAudioProcessor p;

        // A preset loaded in the editor (one undo step); for a redo, undone already.
        ASSERT_TRUE (p.loadStateAsUndoStep (preset));
        if (redo)
            pressUndoOrRedo (p, false);

        std::thread host ([&] { p.setStateInformation (hostState.getData(), (int) hostState.getSize()); });
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 15000));
        pressUndoOrRedo (p, redo);
        host.join();
        ASSERT_TRUE (kytest::pumpUntil ([&] { return p.applyPendingChanges() && ! p.hasPendingModelWork(); }));

        EXPECT_EQ (chunkOf (p), expected) << "a step was loaded over the host's state";
        EXPECT_FALSE (p.undoManager_->canUndo() || p.undoManager_->canRedo()) << "a history across the host's restore";
    }
}
