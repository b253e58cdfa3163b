// A host's setParameter on its audio thread, between the blocks it plays, with the editor
// closed and open: inside the call the module allocates nothing, takes no lock and never
// waits, on a thread it has seen before and on one it has not.
#include <gtest/gtest.h>
#include "../VstHost.h"
#include "../editor/HostWindow.h"
#include "../../common/HangWatchdog.h"
#include "CallCounter.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct WriteKind
{
    const char* what;
    std::vector<int> indexes;
    float (*value) (int round);
};

const WriteKind writeKinds[] = {
    // "Trk1 Blk1 Velo1", "Trk3 OutNote".
    { "value writes", { 41, 421 }, [] (int round) { return (float) (20 + round % 100) / 127.0f; } },
    // "trk1_ss", "trk2_ss": snapshots 1 to 8 in turn.
    { "snapshot selector writes", { 141, 283 }, [] (int round) { return (float) (round % 8) / 7.0f; } },
    // "trk1_sl": on and off.
    { "solo writes", { 140 }, [] (int round) { return (float) (round % 2); } },
};

constexpr int blockSize = 256;
constexpr int roundsPerThread = 24;
// Each kind is written from this many audio threads in turn, each new to the module: the
// first writes a round before each of its blocks (its very first call is a write), the
// others after.
constexpr int threadsPerKind = 3;
} // namespace

TEST (VstAudioThreadWrites, AllocateNothingAndTakeNoLockWithTheEditorClosedOrOpen)
{
    if (! callcounter::built())
        GTEST_SKIP() << "sanitizer build: its runtime owns malloc and the lock functions, so the counting "
                        "definitions are left out and nothing is measured";
    ASSERT_EQ (callcounter::namesNotInterposed(), "") << "these calls from the module would not be counted";
    ASSERT_TRUE (hostwindow::prepareDisplay()) << "no X display: run under Xvfb";

    for (const bool editorOpen : { false, true })
    {
        const char* const editorState = editorOpen ? "editor open" : "editor closed";
        SCOPED_TRACE (editorState);
        const kytest::HangWatchdog watchdog (std::string ("audio thread writes, ") + editorState, 120000);

        vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* effect = host.effect;
        host.timeInfo.tempo = 120.0;
        host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
        host.start (44100.0, blockSize);

        // The host's GUI thread: keeps the editor's message loop running while it is open.
        std::unique_ptr<hostwindow::Window> window;
        const auto idle = [&]
        {
            if (window != nullptr)
            {
                host.dispatch (effEditIdle);
                window->pumpEvents();
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        };
        if (editorOpen)
        {
            ERect* rect = nullptr;
            host.dispatch (effEditGetRect, 0, 0, &rect);
            ASSERT_NE (rect, nullptr);
            window = std::make_unique<hostwindow::Window> (120, 140, rect->right - rect->left, rect->bottom - rect->top);
            ASSERT_TRUE (window->isOpen());
            host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window->id()));
            for (int i = 0; i < 20; ++i)
                idle();
        }

        for (const auto& kind : writeKinds)
        {
            SCOPED_TRACE (kind.what);
            callcounter::Counts total;
            int writes = 0;
            for (int t = 0; t < threadsPerKind; ++t)
            {
                std::atomic<bool> done { false };
                std::thread audio ([&, t]
                {
                    ::pthread_setname_np (::pthread_self(), "host audio");
                    const auto writeRound = [&] (int round)
                    {
                        for (const int index : kind.indexes)
                        {
                            const float value = kind.value (round);
                            total += callcounter::during ([&] { effect->setParameter (effect, index, value); });
                            ++writes;
                        }
                    };
                    for (int round = 0; round < roundsPerThread; ++round)
                    {
                        if (t == 0)
                            writeRound (round);
                        host.process (blockSize);
                        if (t != 0)
                            writeRound (round);
                        std::this_thread::sleep_for (std::chrono::milliseconds (2));
                    }
                    done = true;
                });
                while (! done.load())
                    idle();
                audio.join();
            }

            std::printf ("%s, %s: %d writes on %d new audio threads, %ld allocations, %ld lock acquisitions, %ld waits\n",
                         editorState, kind.what, writes, threadsPerKind, total.allocations, total.locks, total.waits);
            EXPECT_EQ (total.allocations, 0);
            EXPECT_EQ (total.locks, 0);
            EXPECT_EQ (total.waits, 0);
        }

        if (editorOpen)
        {
            host.dispatch (effEditClose);
            for (int i = 0; i < 5; ++i)
                idle();
        }
    }
}

TEST (VstAudioThreadWrites, AThreadFloodingPastTheQueuesRoomNeitherLocksNorAllocates)
{
    if (! callcounter::built())
        GTEST_SKIP() << "sanitizer build: nothing is measured";
    ASSERT_EQ (callcounter::namesNotInterposed(), "") << "these calls from the module would not be counted";

    // A thread of normal priority that never played a block (an audio thread before its
    // first block, or a host's worker): snapshot switches of all eight tracks, far more
    // than the queue holds and than the plugin takes in meanwhile.
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.start (44100.0, blockSize);

    callcounter::Counts total;
    std::thread writer ([&]
    {
        for (int n = 0; n < 20000; ++n)
        {
            total += callcounter::during ([&] { effect->setParameter (effect, 141 + 142 * (n % 8), (float) (n / 8 % 8) / 7.0f); });
        }
    });
    writer.join();

    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.locks, 0);
    EXPECT_EQ (total.waits, 0) << "a writer never waits for the queue to have room";
    // Every track ends on its last switch, (19992 + t) / 8 % 8 = 3: a state saved now holds it.
    const auto chunk = vsthost::chunkOf (host);
    for (int t = 0; t < 8; ++t)
        EXPECT_NEAR (vsthost::chunkValue (chunk, "trk" + std::to_string (t + 1) + "_ss"), 3.0f / 7.0f, 1.0e-6f) << "track " << t + 1;
}
