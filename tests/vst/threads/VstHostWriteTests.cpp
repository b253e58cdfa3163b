// A host's writes through the module's binary interface, on the threads hosts use: a write
// from an audio thread returns without running a handler there, whatever the host does
// with its audio threads; every value a handler changes is reported to the host, and the
// host's own write is not echoed; a value that is not a number (or a text that reads as
// none) changes nothing.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "../../common/HangWatchdog.h"
#include "../VstHost.h"

namespace
{
using Clock = std::chrono::steady_clock;


enum class AudioRoad { bypassedBlocks, twentyAudioThreadsInTurn, aWriteBeforeTheFirstBlock };

struct AudioThreadCase
{
    const char* what;
    AudioRoad road;
};

const AudioThreadCase audioThreadCases[] = {
    { "blocks of a bypassed plugin", AudioRoad::bypassedBlocks },
    { "twenty audio threads in turn", AudioRoad::twentyAudioThreadsInTurn },
    { "a write before the first block", AudioRoad::aWriteBeforeTheFirstBlock },
};
} // namespace

TEST (VstHostWrites, ASnapshotSwitchFromAnAudioThreadRunsNoHandlerThereWhileAnotherThreadHoldsTheModel)
{
    for (const auto& c : audioThreadCases)
    {
        SCOPED_TRACE (c.what);
        const kytest::HangWatchdog watchdog (c.what, 60000);
        vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* effect = host.effect;
        host.start (44100.0, 256);
        if (c.road == AudioRoad::bypassedBlocks)
            host.dispatch (effSetBypass, 0, 1);

        // Track 1's first value differs between its snapshots 1 and 3.
        effect->setParameter (effect, 0, 0.5f);
        vsthost::chunkOf (host); // taken in
        const float onSnapshot1 = effect->getParameter (effect, 0);
        host.clearAutomation();

        // A host thread keeps the model lock busy with state saves meanwhile.
        std::atomic<bool> stop { false };
        std::thread stateThread ([&]
        {
            while (! stop.load())
                vsthost::chunkOf (host);
        });
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

        std::vector<std::thread::id> audioThreads;
        double longestWriteMs = 0.0;
        const int numThreads = c.road == AudioRoad::twentyAudioThreadsInTurn ? 20 : 1;

        // All alive at once (distinct threads), each playing and writing in its turn.
        std::atomic<int> turn { 0 };
        std::vector<std::thread> audio;
        for (int t = 0; t < numThreads; ++t)
            audio.emplace_back ([&, t]
            {
                while (turn.load() != t)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));

                const auto write = [&]
                {
                    const auto started = Clock::now();
                    // "trk1_ss": track 1 to snapshot 3, back to 1 on the next thread, and so on.
                    effect->setParameter (effect, 141, (float) ((t % 2 == 0) ? 2 : 0) / 7.0f);
                    longestWriteMs = std::max (longestWriteMs,
                                               std::chrono::duration<double, std::milli> (Clock::now() - started).count());
                };
                if (c.road == AudioRoad::aWriteBeforeTheFirstBlock)
                    write();
                for (int block = 0; block < 8; ++block)
                    host.process (256);
                if (c.road != AudioRoad::aWriteBeforeTheFirstBlock)
                    write();
                host.process (256);
                ++turn;

                while (turn.load() < numThreads)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
            });
        for (auto& thread : audio)
            audioThreads.push_back (thread.get_id());
        for (auto& thread : audio)
            thread.join();

        stop = true;
        stateThread.join();

        // The last switch took effect, run on another thread, and reached the host (a run
        // of switches may be taken in as its last one: the host then hears only a change).
        const float expected = numThreads % 2 == 1 ? 0.0f : onSnapshot1;
        EXPECT_TRUE (vsthost::eventually ([&] { return effect->getParameter (effect, 0) == expected; }));
        vsthost::chunkOf (host); // every write taken in
        const auto reports = host.automated();
        const auto threads = host.automationThreads();
        int fromAudioThreads = 0;
        float lastReported = -1.0f;
        for (size_t i = 0; i < reports.size(); ++i)
        {
            if (std::find (audioThreads.begin(), audioThreads.end(), threads[i]) != audioThreads.end())
                ++fromAudioThreads;
            if (reports[i].first == 0)
                lastReported = reports[i].second;
        }
        EXPECT_EQ (fromAudioThreads, 0) << "reports of a handler that ran on an audio thread";
        if (expected != onSnapshot1 || lastReported != -1.0f)
            EXPECT_EQ (lastReported, expected) << "the host holds the recalled value";
        std::printf ("%s: longest write on an audio thread %.3f ms\n", c.what, longestWriteMs);
    }
}

namespace
{
// A host's write that makes a handler change other values.
struct ReportCase
{
    const char* what;
    int setupIndex;    // written first, and given time (-1: none)
    float setupValue;
    int writeIndex;    // the host's write
    float writeValue;
    int changedIndex;  // a value the handler changes, which must reach the host
};

const ReportCase reportCases[] = {
    { "a track snapshot switch", 0, 0.5f, 141, 2.0f / 7.0f, 0 },
    { "a chainer snapshot switch", 1143, 0.5f, 1175, 2.0f / 7.0f, 1143 },
    { "a global snapshot switch", 141, 2.0f / 7.0f, 1437, 1.0f / 7.0f, 141 },
    { "a solo", -1, 0.0f, 140, 1.0f, 281 },
};
} // namespace

TEST (VstHostWrites, EveryValueAHandlerChangesReachesTheHostAndTheHostsOwnWriteIsNotEchoed)
{
    for (const auto& c : reportCases)
    {
        SCOPED_TRACE (c.what);
        vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* effect = host.effect;
        if (c.setupIndex >= 0)
            effect->setParameter (effect, c.setupIndex, c.setupValue);
        vsthost::chunkOf (host); // taken in
        const float before = effect->getParameter (effect, c.changedIndex);
        host.clearAutomation();

        // The plugin's message thread takes the write in and reports what its handler changed.
        effect->setParameter (effect, c.writeIndex, c.writeValue);
        const auto reported = [&]
        {
            const auto reports = host.automated();
            return std::any_of (reports.begin(), reports.end(), [&] (const auto& r) { return r.first == c.changedIndex; });
        };
        ASSERT_TRUE (vsthost::eventually (reported)) << "the changed value was not reported";
        vsthost::chunkOf (host); // every write taken in

        const float after = effect->getParameter (effect, c.changedIndex);
        ASSERT_NE (before, after) << "the handler changed the value";

        int echoes = 0, reportsOfTheChange = 0;
        float lastReported = std::numeric_limits<float>::quiet_NaN();
        for (const auto& [index, value] : host.automated())
        {
            if (index == c.writeIndex)
                ++echoes;
            if (index == c.changedIndex)
            {
                ++reportsOfTheChange;
                lastReported = value;
            }
        }
        EXPECT_EQ (echoes, 0) << "the host's own write came back";
        EXPECT_GE (reportsOfTheChange, 1) << "the changed value was not reported";
        EXPECT_EQ (lastReported, after) << "the host holds a stale value";
    }
}

TEST (VstHostWrites, AValueThatIsNotANumberChangesNothing)
{
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.start (44100.0, 256);
    const auto state = vsthost::chunkOf (host);

    // A step velocity, a snapshot selector, the global track snapshot; as a number and as
    // a text (effString2Parameter).
    for (const int index : { 41, 141, 1437 })
    {
        const float before = effect->getParameter (effect, index);
        effect->setParameter (effect, index, std::numeric_limits<float>::quiet_NaN());
        host.process (256);
        EXPECT_EQ (effect->getParameter (effect, index), before) << index;
        for (const char* text : { "nan", "-nan", "NaN" })
        {
            EXPECT_EQ (host.dispatch (effString2Parameter, index, 0, const_cast<char*> (text)), 1) << text;
            host.process (256);
            EXPECT_EQ (effect->getParameter (effect, index), before) << index << " " << text;
        }
    }
    EXPECT_EQ (vsthost::chunkOf (host), state);

    // Still playing and answering.
    effect->setParameter (effect, 141, 2.0f / 7.0f);
    host.process (256);
    EXPECT_NEAR (effect->getParameter (effect, 141), 2.0f / 7.0f, 1.0e-6f);
}
