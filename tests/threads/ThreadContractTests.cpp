// The model's thread contract in-process: a host thread writing while the message thread
// does what a musician's clicks do never hangs (a watchdog fails a hang), and an undo or
// redo pressed while or just after a host restores a state from its own thread neither
// reads freed memory nor loads a step over the host's state.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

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
        ASSERT_TRUE (kytest::settle (p));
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
        // Generous: a ThreadSanitizer build beside busy processes took over 30 s for a round.
        const kytest::HangWatchdog watchdog ("an undo against a host's restore", 180000);
        KyzanvellAudioProcessor p;

        // A preset loaded in the editor (one undo step); for a redo, undone already.
        ASSERT_TRUE (p.loadStateAsUndoStep (preset));
        if (redo)
            pressUndoOrRedo (p, false);

        std::thread host ([&] { p.setStateInformation (hostState.getData(), (int) hostState.getSize()); });
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 15000));
        pressUndoOrRedo (p, redo);
        host.join();
        ASSERT_TRUE (kytest::settle (p));

        EXPECT_EQ (chunkOf (p), expected) << "a step was loaded over the host's state";
        EXPECT_FALSE (p.undoManager_->canUndo() || p.undoManager_->canRedo()) << "a history across the host's restore";
    }
}

TEST (ThreadContract, ThePresetNameShownOnTheMessageThreadWhileAHostThreadRestoresStates)
{
    // A host thread restores states of two preset names in turn; a label bound to the name,
    // as the editor's preset button is, follows it on the message thread and ends at the
    // last restore's.
    const kytest::HangWatchdog watchdog ("the shown preset name against a host's restores", stressMilliseconds() + 60000);
    juce::MemoryBlock states[2];
    for (int k = 0; k < 2; ++k)
    {
        KyzanvellAudioProcessor source;
        source.presetName_ = k == 0 ? "First name" : "Second name";
        states[k] = chunkOf (source);
    }

    struct Shown : juce::Value::Listener
    {
        void valueChanged (juce::Value& value) override { text = value.toString(); ++changes; }
        juce::String text;
        int changes = 0;
    } shown;
    KyzanvellAudioProcessor p;
    juce::Value bound;
    bound.referTo (p.presetName_);
    bound.addListener (&shown);

    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };
    std::thread host ([&]
    {
        for (int n = 0; ! stop.load(); ++n, ++restores)
            p.setStateInformation (states[n % 2].getData(), (int) states[n % 2].getSize());
    });
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) stressMilliseconds();
    while (juce::Time::getMillisecondCounter() < end || restores.load() < 20)
        kytest::pumpMessages (1);
    stop = true;
    host.join();
    ASSERT_TRUE (kytest::settle (p));
    kytest::pumpMessages (50);
    bound.removeListener (&shown);

    EXPECT_GT (shown.changes, 0);
    EXPECT_EQ (shown.text, p.presetName_.toString()) << "the label shows another name than the last restore's";
}

TEST (ThreadContract, ThePresetNameIsReadOnTheMessageThreadWhileAnotherThreadWritesIt)
{
    // A host thread writes names flat out, as its restores write the state's name; the
    // message thread reads the name meanwhile (a text the write frees, read at the moment
    // of the write, freed memory twice within a second).
    KyzanvellAudioProcessor p;
    std::atomic<bool> stop { false };
    std::thread host ([&]
    {
        for (int n = 0; ! stop.load(); ++n)
            p.presetName_ = "Name " + juce::String (n);
    });
    int unnamed = 0;
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        const auto name = p.presetName_.toString();
        unnamed += name.startsWith ("Name ") || name == "Preset" ? 0 : 1;
    }
    stop = true;
    host.join();
    EXPECT_EQ (unnamed, 0);
}

TEST (ThreadContract, HostWritesRacingTheHoldersOwnWritesLeaveModelParameterAndEngineAgreed)
{
    // A host thread writes one step value flat out while the message thread writes the same
    // value as the editor does (a control's write) and as the model's own road does.
    const kytest::HangWatchdog watchdog ("host writes racing the holder's", stressMilliseconds() + 30000);
    KyzanvellAudioProcessor p;
    const int velocity = p.blkVeloParamIndex_[0];
    auto& parameter = *p.getParameters()[velocity];

    std::atomic<bool> stop { false };
    std::thread host ([&]
    {
        for (int n = 0; ! stop.load(); ++n)
            hostSet (p, velocity, (float) (n % 7) / 8.0f);
    });

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) stressMilliseconds();
    for (int n = 0; juce::Time::getMillisecondCounter() < end; ++n)
    {
        if (n % 2 == 0)
            parameter.setValueNotifyingHost (0.875f);
        else
            p.setValueToValueTree (velocity, 1.0f);
        kytest::pumpMessages (1);
    }
    stop = true;
    host.join();

    const auto agreed = [&]
    {
        const float engine = p.engine_->seqBlocks_[0]->snapshotData_[0].stepVelocities_[0][0].load();
        return ! p.hasPendingModelWork() && p.modelValue (velocity) == parameter.getValue()
               && engine == parameter.getValue();
    };
    EXPECT_TRUE (kytest::pumpUntil (agreed, 20000)) << "model " << p.modelValue (velocity) << ", parameter "
                                                    << parameter.getValue();

    // A later control's write reaches the parameter, the model and the state.
    parameter.setValueNotifyingHost (0.125f);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return agreed() && p.modelValue (velocity) == 0.125f; }, 20000));
    const auto chunk = chunkOf (p);
    EXPECT_NE (std::string (static_cast<const char*> (chunk.getData()), chunk.getSize()).find ("t1_b1_v1=\"0.125\""),
               std::string::npos);
}

TEST (ThreadContract, HostThreadsWritingAndSavingWhileTheMessageThreadWritesUndoesAndRedoes)
{
    // Run under ThreadSanitizer: no data race between the holders on host threads (state
    // saves take the recorded writes in there) and the message thread's own writes, undo and
    // redo.
    const kytest::HangWatchdog watchdog ("host threads against undo and redo", stressMilliseconds() + 30000);
    KyzanvellAudioProcessor p;
    std::atomic<bool> stop { false };
    std::vector<std::thread> hosts;
    for (int h = 0; h < 2; ++h)
        hosts.emplace_back ([&, h]
        {
            std::mt19937 random ((unsigned) h + 3);
            for (int n = 0; ! stop.load(); ++n)
            {
                hostSet (p, p.blkVeloParamIndex_[h] + (int) (random() % 24), (float) (random() % 9) / 8.0f);
                if (n % 5 == 0)
                    hostSet (p, p.trkSnapshotParamIndex_[h], (float) (random() % 8) / 7.0f);
                if (n % 50 == 0)
                    juce::ignoreUnused (chunkOf (p));
            }
        });

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) stressMilliseconds();
    for (int n = 0; juce::Time::getMillisecondCounter() < end; ++n)
    {
        auto* selector = p.getParameters()[p.trkSnapshotParamIndex_[2]];
        selector->setValueNotifyingHost ((float) (n % 8) / 7.0f);
        p.getParameters()[p.soloParamIndex_.at (2 + n % 2)]->setValueNotifyingHost ((float) ((n / 2) % 2));
        kytest::pumpMessages (1);
        pressUndoOrRedo (p, n % 3 == 0);
    }
    stop = true;
    for (auto& h : hosts)
        h.join();
    ASSERT_TRUE (kytest::settle (p));
    EXPECT_EQ (engineModelDifference (p), "");
}

TEST (ThreadContract, DuringUndoAndRedoAHandlerRunsAfterTheFrameworkHasToldTheParametersListeners)
{
    // A handler never runs inside the framework's notification of the change it follows:
    // the parameter's own listeners hear the change first.
    struct Snooper : juce::AudioProcessorParameter::Listener
    {
        explicit Snooper (KyzanvellAudioProcessor& processor) : p (processor) {}
        void parameterValueChanged (int, float) override { seen.push_back (p.currentTrkSnapshot_[0]); }
        void parameterGestureChanged (int, bool) override {}
        KyzanvellAudioProcessor& p;
        std::vector<int> seen;
    };

    KyzanvellAudioProcessor p;
    closeUndoStep (p);
    p.setValueToValueTree (p.trkSnapshotParamIndex_[0], 3.0f / 7.0f);
    closeUndoStep (p);

    Snooper snooper (p);
    auto* selector = p.getParameters()[p.trkSnapshotParamIndex_[0]];
    selector->addListener (&snooper);
    {
        // As the editor's buttons do, under the model lock.
        const KyParamBase::ScopedModelLock lock (p);
        ASSERT_TRUE (p.undoManager_->undo());
        ASSERT_TRUE (p.undoManager_->redo());
    }
    selector->removeListener (&snooper);

    EXPECT_EQ (snooper.seen, (std::vector<int> { 3, 0 })) << "what the switch handler had done when the listeners heard";
    EXPECT_EQ (p.currentTrkSnapshot_[0], 3);
}
