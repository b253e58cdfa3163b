// A host's setParameter and effString2Parameter on its audio thread, between the blocks it
// plays, and on a thread of its own that plays none, with the editor closed and open: inside
// the call the module allocates nothing, takes no lock and never waits, on a thread it has
// seen before and on one it has not.
#include <gtest/gtest.h>
#include "../VstHost.h"
#include "../editor/HostWindow.h"
#include "../../common/HangWatchdog.h"
#include "CallCounter.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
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
    const char* (*text) (int round) = nullptr; // written as text (effString2Parameter) instead
};

const WriteKind writeKinds[] = {
    // "Trk1 Blk1 Velo1", "Trk3 OutNote".
    { "value writes", { 41, 421 }, [] (int round) { return (float) (20 + round % 100) / 127.0f; } },
    // "trk1_ss", "trk2_ss": snapshots 1 to 8 in turn.
    { "snapshot selector writes", { 141, 283 }, [] (int round) { return (float) (round % 8) / 7.0f; } },
    // "trk1_sl": on and off.
    { "solo writes", { 140 }, [] (int round) { return (float) (round % 2); } },
    // In range units: a velocity, an output note, a selector's snapshot.
    { "text writes of numbers", { 41, 421, 141 }, nullptr,
      [] (int round) { return round % 2 == 0 ? "0.5" : " 1"; } },
    // Dropped: no number.
    { "text writes of no number", { 41, 141 }, nullptr,
      [] (int round) { return round % 3 == 0 ? "abc" : (round % 3 == 1 ? "" : "-"); } },
};

constexpr int blockSize = 256;
constexpr int roundsPerThread = 24;
// Each kind is written from this many audio threads in turn, each new to the module: the
// first writes a round before each of its blocks (its very first call is a write), the
// others after; then from a host thread, new too, that plays no block.
constexpr int audioThreadsPerKind = 3;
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
            int writes = 0, readBackWrong = 0;
            for (int t = 0; t <= audioThreadsPerKind; ++t)
            {
                const bool plays = t < audioThreadsPerKind;
                std::atomic<bool> done { false };
                std::thread writer ([&, t]
                {
                    ::pthread_setname_np (::pthread_self(), plays ? "host audio" : "host worker");
                    const auto writeRound = [&] (int round)
                    {
                        for (const int index : kind.indexes)
                        {
                            if (kind.text != nullptr)
                            {
                                auto* const text = const_cast<char*> (kind.text (round));
                                const float before = effect->getParameter (effect, index);
                                total += callcounter::during ([&]
                                    { effect->dispatcher (effect, effString2Parameter, index, 0, text, 0.0f); });
                                // The velocity's range is 0 to 1: a number text is its value, read back
                                // at once; another text changes nothing.
                                char* end = nullptr;
                                const float number = std::strtof (text, &end);
                                if (index == 41 && effect->getParameter (effect, index) != (end != text ? number : before))
                                    ++readBackWrong;
                            }
                            else
                            {
                                const float value = kind.value (round);
                                total += callcounter::during ([&] { effect->setParameter (effect, index, value); });
                            }
                            ++writes;
                        }
                    };
                    for (int round = 0; round < roundsPerThread; ++round)
                    {
                        if (t == 0 || ! plays)
                            writeRound (round);
                        if (plays)
                        {
                            host.process (blockSize);
                            if (t != 0)
                                writeRound (round);
                        }
                        std::this_thread::sleep_for (std::chrono::milliseconds (2));
                    }
                    done = true;
                });
                while (! done.load())
                    idle();
                writer.join();
            }

            std::printf ("%s, %s: %d writes on %d new audio threads and a host thread, %ld allocations, %ld lock "
                         "acquisitions, %ld waits\n",
                         editorState, kind.what, writes, audioThreadsPerKind, total.allocations, total.locks, total.waits);
            EXPECT_EQ (total.allocations, 0);
            EXPECT_EQ (total.locks, 0);
            EXPECT_EQ (total.waits, 0);
            EXPECT_EQ (readBackWrong, 0) << "text writes of the velocity the host read back as another value";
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
