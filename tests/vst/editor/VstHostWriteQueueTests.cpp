// A host's writes while the plugin cannot take them in at once: the editor is open and the
// host's GUI thread does not idle it (the plugin's message loop then runs nowhere), or the
// writes come faster than the message thread applies them. Every parameter ends at its last
// write, an edit made after a switch lands in that snapshot, the host is never told an
// older value than the one it wrote, and a burst of waiting switches freezes no idle call.
#include <gtest/gtest.h>
#include "../VstHost.h"
#include "ShownEditor.h"
#include "../../common/HangWatchdog.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using vsthost::Host;

namespace
{
using Clock = std::chrono::steady_clock;
using vsthost::msSince;

// Parameter indexes of the table (track t and block b from 0).
int selectorOf (int t) { return 141 + 142 * t; }   // "trk" T "_ss"
int soloOf (int t) { return 140 + 142 * t; }       // "trk" T "_sl"
int muteOf (int t) { return 139 + 142 * t; }       // "trk" T "_mt"
// Step k (0..95) of track t's value lanes: block k / 24, lane (velocity, probability,
// shift) (k % 24) / 8, step k % 8.
int stepValueOf (int t, int k) { return 41 + 142 * t + k; }
std::string stepValueId (int t, int k)
{
    const char lanes[] = { 'v', 'p', 's' };
    return "t" + std::to_string (t + 1) + "_b" + std::to_string (k / 24 + 1) + "_" + lanes[(k % 24) / 8]
           + std::to_string (k % 8 + 1);
}
float stepDefault (int k) { return (k % 24) < 8 ? 0.79f : ((k % 24) < 16 ? 1.0f : 0.0f); }

// A value every lane holds exactly (the state writes it back exactly too).
float laneValue (unsigned n) { return (float) (n % 9) / 8.0f; }

// Writes many step values of tracks 2 to 8 (never track 1's), as a host's automation does.
void otherWrites (AEffect* effect, int count)
{
    for (int n = 0; n < count; ++n)
        effect->setParameter (effect, stepValueOf (1 + n % 7, (n / 7) % 96), laneValue ((unsigned) n));
}

int reportsOf (Host& host, int index)
{
    const auto reports = host.automated();
    return (int) std::count_if (reports.begin(), reports.end(), [index] (const auto& r) { return r.first == index; });
}
} // namespace

TEST (VstHostWriteQueue, TheLastWriteWinsAndAnEditAfterASwitchLandsInItsSnapshotHoweverManyWait)
{
    // The queue holds 8192 writes: fewer, just as many, and more than it holds between.
    for (const int between : { 100, 8000, 8200, 20000 })
    {
        SCOPED_TRACE (std::to_string (between) + " writes between");
        vsthost::ShownEditor shown;
        auto& host = shown.host;
        auto* effect = host.effect;
        host.clearAutomation();
        const int velocity = stepValueOf (0, 0); // "t1_b1_v1"

        // One value written, many others, the same value again.
        vsthost::onHostThread ([&]
        {
            effect->setParameter (effect, velocity, 0.25f);
            otherWrites (effect, between);
            effect->setParameter (effect, velocity, 0.75f);
        });
        EXPECT_EQ (effect->getParameter (effect, velocity), 0.75f) << "read back at once";
        auto chunk = vsthost::chunkOf (host);
        EXPECT_EQ (vsthost::chunkValue (chunk, "t1_b1_v1"), 0.75f);
        EXPECT_EQ (effect->getParameter (effect, velocity), 0.75f);
        EXPECT_EQ (reportsOf (host, velocity), 0) << "the host was told its own writes back";

        // Track 1 to snapshot 2, the edit, back to snapshot 1: snapshot 2 keeps the edit.
        vsthost::onHostThread ([&]
        {
            effect->setParameter (effect, selectorOf (0), 1.0f / 7.0f);
            otherWrites (effect, between);
            effect->setParameter (effect, velocity, 0.5f);
            effect->setParameter (effect, selectorOf (0), 0.0f);
        });
        chunk = vsthost::chunkOf (host);
        EXPECT_EQ (vsthost::chunkValue (chunk, "t1_b1_v1", { "snapshot_trk", "trk1", "snap2" }), 0.5f);
        EXPECT_EQ (vsthost::chunkValue (chunk, "t1_b1_v1"), 0.75f) << "snapshot 1's own value is live again";
        EXPECT_EQ (vsthost::chunkValue (chunk, "trk1_ss"), 0.0f);
    }
}

namespace
{
// What a host's writes leave, by the rules the plugin keeps: a value written lands in the
// snapshot its track is on; a switch stores the live values into the snapshot left and
// recalls the one chosen.
struct Expected
{
    Expected()
    {
        for (auto& track : live)
            for (int k = 0; k < 96; ++k)
                track[(size_t) k] = stepDefault (k);
        for (int t = 0; t < 8; ++t)
            for (auto& snapshot : stored[(size_t) t])
                snapshot = live[(size_t) t];
    }

    void write (int t, int k, float value) { live[(size_t) t][(size_t) k] = value; }

    void switchTo (int t, int snapshot)
    {
        stored[(size_t) t][(size_t) current[(size_t) t]] = live[(size_t) t];
        live[(size_t) t] = stored[(size_t) t][(size_t) snapshot];
        current[(size_t) t] = snapshot;
    }

    std::array<std::array<float, 96>, 8> live {};
    std::array<std::array<std::array<float, 96>, 8>, 8> stored {};
    std::array<int, 8> current {};
};

enum class Writer { hostThread, audioThread };

struct BurstCase
{
    const char* what;
    Writer writer;
    bool editorOpen;   // and never idled while the burst runs
    int switchEvery;   // a track's snapshot switch every so many writes (0: none)
};

const BurstCase burstCases[] = {
    { "a host thread, no editor", Writer::hostThread, false, 0 },
    { "a host thread with switches, no editor", Writer::hostThread, false, 7 },
    { "a host thread with switches, the editor open and not idled", Writer::hostThread, true, 7 },
    { "the audio thread, the editor open and not idled", Writer::audioThread, true, 0 },
    { "the audio thread with switches, no editor", Writer::audioThread, false, 7 },
};
} // namespace

TEST (VstHostWriteQueue, ABurstOfAHundredThousandWritesEndsAtEveryParametersLastWrite)
{
    for (const auto& c : burstCases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<vsthost::ShownEditor> shown;
        std::unique_ptr<Host> plainHost;
        if (c.editorOpen)
            shown = std::make_unique<vsthost::ShownEditor>();
        else
            plainHost = std::make_unique<Host> (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        Host& host = shown != nullptr ? shown->host : *plainHost;
        auto* effect = host.effect;
        host.start (44100.0, 256);
        host.clearAutomation();

        // What the host holds of each parameter: what it read, then its own writes and the
        // plugin's reports, in the order they came.
        std::mutex heldLock;
        std::vector<float> held;
        for (int i = 0; i < effect->numParams; ++i)
            held.push_back (effect->getParameter (effect, i));
        const auto hold = [&] (int index, float value)
        {
            const std::lock_guard<std::mutex> guard (heldLock);
            held[(size_t) index] = value;
        };
        host.onAutomate = hold;

        Expected expected;
        std::array<int, 8> lastSelector {};
        // Per step value, its last write when no switch of its track came after it (else NaN).
        std::array<std::array<float, 96>, 8> writtenSinceSwitch {};
        for (auto& track : writtenSinceSwitch)
            track.fill (std::nanf (""));
        std::mt19937 random (17);
        const auto burst = [&]
        {
            for (int n = 0; n < 100000; ++n)
            {
                const int t = (int) (random() % 8);
                if (c.switchEvery > 0 && n % c.switchEvery == 0)
                {
                    const int snapshot = (int) (random() % 8);
                    effect->setParameter (effect, selectorOf (t), (float) snapshot / 7.0f);
                    hold (selectorOf (t), (float) snapshot / 7.0f);
                    expected.switchTo (t, snapshot);
                    lastSelector[(size_t) t] = snapshot;
                    writtenSinceSwitch[(size_t) t].fill (std::nanf (""));
                }
                else
                {
                    const int k = (int) (random() % 96);
                    const float value = laneValue (random());
                    effect->setParameter (effect, stepValueOf (t, k), value);
                    hold (stepValueOf (t, k), value);
                    expected.write (t, k, value);
                    writtenSinceSwitch[(size_t) t][(size_t) k] = value;
                }
                // An audio thread writes between its blocks, 8 writes a block.
                if (c.writer == Writer::audioThread && n % 8 == 7)
                    host.process (256);
            }
        };
        vsthost::onHostThread (burst);

        const auto chunk = vsthost::chunkOf (host);
        // The host hears what waits for it in its next calls.
        for (int block = 0; block < 4; ++block)
            host.process (256);
        if (shown != nullptr)
            shown->idle (100);
        host.onAutomate = nullptr;
        int heldOtherwise = 0, lastWritesLost = 0;
        for (int i = 0; i < effect->numParams; ++i)
            heldOtherwise += held[(size_t) i] != effect->getParameter (effect, i) ? 1 : 0;

        int wrongSelectors = 0, wrongLive = 0, wrongStored = 0;
        for (int t = 0; t < 8; ++t)
        {
            const auto trk = "trk" + std::to_string (t + 1);
            if (vsthost::chunkValue (chunk, trk + "_ss") != (float) lastSelector[(size_t) t] / 7.0f)
                ++wrongSelectors;
            for (int k = 0; k < 96; ++k)
            {
                const float live = vsthost::chunkValue (chunk, stepValueId (t, k));
                if (live != expected.live[(size_t) t][(size_t) k])
                    ++wrongLive;
                const float sinceSwitch = writtenSinceSwitch[(size_t) t][(size_t) k];
                if (! std::isnan (sinceSwitch) && live != sinceSwitch)
                    ++lastWritesLost;
                for (int s = 0; s < 8; ++s)
                    if (s != lastSelector[(size_t) t]
                        && vsthost::chunkValue (chunk, stepValueId (t, k), { "snapshot_trk", trk, "snap" + std::to_string (s + 1) })
                               != expected.stored[(size_t) t][(size_t) s][(size_t) k])
                        ++wrongStored;
            }
        }

        EXPECT_EQ (wrongSelectors, 0) << "tracks on another snapshot than the host's last";
        EXPECT_EQ (lastWritesLost, 0) << "step values written after their track's last switch that ended elsewhere";
        EXPECT_EQ (heldOtherwise, 0) << "parameters the host holds at another value than getParameter answers";
        // Beyond the queue's room each parameter keeps its last write, in the order made:
        // with switches, the writes a later write of the same parameter replaced never
        // reach the snapshots they were made in.
        if (c.switchEvery == 0)
        {
            EXPECT_EQ (wrongLive, 0) << "live values other than the last written";
            EXPECT_EQ (wrongStored, 0) << "snapshot values other than the host's writes left there";
        }

        if (c.switchEvery == 0)
            EXPECT_EQ (host.automated().size(), 0u) << "values only the host writes were told back to it";
    }
}

TEST (VstHostWriteQueue, TheHostReadsBackWhatItWroteAndIsNeverToldAnOlderValue)
{
    // The plugin's message thread takes the writes in meanwhile.
    Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.clearAutomation();

    int readBackWrong = 0;
    vsthost::onHostThread ([&]
    {
        std::mt19937 random (5);
        for (int n = 0; n < 100000; ++n)
        {
            const int index = stepValueOf ((int) (random() % 8), (int) (random() % 96));
            const float value = laneValue (random());
            effect->setParameter (effect, index, value);
            if (effect->getParameter (effect, index) != value)
                ++readBackWrong;
        }
    });
    vsthost::chunkOf (host);

    EXPECT_EQ (readBackWrong, 0) << "a read right after a write gave another value";
    EXPECT_EQ (host.automated().size(), 0u) << "values only the host writes were told back to it";
}

TEST (VstHostWriteQueue, AValueTheParameterHoldsAlreadyReSentByTheHostDoesNothing)
{
    Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.start (44100.0, 256);

    // Track 1 soloed, later track 3 unmuted by hand, then the solo re-sent.
    effect->setParameter (effect, soloOf (0), 1.0f);
    vsthost::chunkOf (host);
    std::this_thread::sleep_for (std::chrono::milliseconds (60)); // past the solo guard
    host.clearAutomation();
    effect->setParameter (effect, muteOf (2), 0.0f);
    effect->setParameter (effect, soloOf (0), 1.0f);
    const auto chunk = vsthost::chunkOf (host);
    EXPECT_EQ (vsthost::chunkValue (chunk, "trk3_mt"), 0.0f) << "the re-sent solo acted again";
    EXPECT_EQ (vsthost::chunkValue (chunk, "trk2_mt"), 1.0f);
    EXPECT_EQ (host.automated().size(), 0u);

}

TEST (VstHostWriteQueue, AHostsRestoreAndTheValuesItSendsBackAsRoundedTextChangeNothing)
{
    // The project as saved: values a host's text keeps only to six digits, the preset name
    // without a modified mark.
    std::vector<char> saved;
    {
        Host before (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* effect = before.effect;
        for (int k = 0; k < 8; ++k)
            effect->setParameter (effect, stepValueOf (0, k), (float) (2 * k + 1) / 19.0f);
        effect->setParameter (effect, 1428, 1.0f / 3.0f); // "swg_amt"
        effect->setParameter (effect, 1438, 2.0f / 3.0f); // "msldr_rndrange"
        effect->setParameter (effect, soloOf (1), 1.0f);
        saved = vsthost::chunkOf (before);
        std::string text (saved.begin(), saved.end());
        const auto name = text.find ("presetName=\"");
        text.replace (name, text.find ('"', name + 12) + 1 - name, "presetName=\"Reopened\"");
        // The chunk's length field follows "VC2!" (four bytes, little-endian).
        const auto length = (std::uint32_t) (text.size() - 9);
        for (int i = 0; i < 4; ++i)
            text[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);
        saved.assign (text.begin(), text.end());
    }

    // The project reopened: the state set, then every parameter's value sent again as the
    // host kept it.
    Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.start (44100.0, 256);
    host.clearAutomation();
    host.dispatch (effSetChunk, 0, (t_fstPtrInt) saved.size(), saved.data());
    const auto loaded = vsthost::chunkOf (host);
    ASSERT_NE (std::string (loaded.begin(), loaded.end()).find ("presetName=\"Reopened\""), std::string::npos);
    EXPECT_EQ (host.automated().size(), 0u) << "the host was told the state it restored";

    const auto sent = Clock::now();
    for (int index = 0; index < 1439; ++index)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%g", (double) effect->getParameter (effect, index));
        effect->setParameter (effect, index, std::stof (text));
    }
    for (int block = 0; block < 40; ++block)
        host.process (256);
    // Taken in (a save holds every write made before it): no value moved.
    EXPECT_TRUE (vsthost::chunkOf (host) == loaded) << "the values sent back changed a value";
    // A modified mark would show 300 ms after a change: give it that time, and more.
    while (msSince (sent) < 1000.0)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    EXPECT_TRUE (vsthost::chunkOf (host) == loaded) << "the values sent back changed the state";
    EXPECT_EQ (host.automated().size(), 0u);
}

TEST (VstHostWriteQueue, TheSoloGuardCountsFiftyMillisecondsFromTheWrites)
{
    // The editor open and not idled: the plugin takes the solos in only at the chunk.
    vsthost::ShownEditor shown;
    auto& host = shown.host;
    auto* effect = host.effect;

    // From a host thread: the GUI thread, which runs the plugin's message loop, is busy.
    vsthost::onHostThread ([&]
    {
        effect->setParameter (effect, soloOf (0), 1.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (120));
        effect->setParameter (effect, soloOf (1), 1.0f);
    });
    auto chunk = vsthost::chunkOf (host);
    for (int t = 0; t < 8; ++t)
    {
        const auto trk = "trk" + std::to_string (t + 1);
        EXPECT_EQ (vsthost::chunkValue (chunk, trk + "_sl"), t == 1 ? 1.0f : 0.0f) << trk;
        EXPECT_EQ (vsthost::chunkValue (chunk, trk + "_mt"), t == 1 ? 0.0f : 1.0f) << trk;
    }

    // Two solos in quick succession: the second changes only its own parameter. A busy
    // machine may hold the writer between them for longer than the guard: then again.
    std::this_thread::sleep_for (std::chrono::milliseconds (60));
    bool quick = false;
    for (int attempt = 0; attempt < 20 && ! quick; ++attempt)
    {
        effect->setParameter (effect, soloOf (2), 0.0f);
        effect->setParameter (effect, soloOf (3), 0.0f);
        vsthost::chunkOf (host);
        std::this_thread::sleep_for (std::chrono::milliseconds (60));
        vsthost::onHostThread ([&]
        {
            const auto third = Clock::now();
            effect->setParameter (effect, soloOf (2), 1.0f);
            effect->setParameter (effect, soloOf (3), 1.0f);
            quick = msSince (third) < 45.0;
        });
    }
    ASSERT_TRUE (quick) << "no two writes within 45 ms in 20 attempts";
    chunk = vsthost::chunkOf (host);
    EXPECT_EQ (vsthost::chunkValue (chunk, "trk3_mt"), 0.0f);
    EXPECT_EQ (vsthost::chunkValue (chunk, "trk4_mt"), 1.0f);
    EXPECT_EQ (vsthost::chunkValue (chunk, "trk4_sl"), 1.0f);
}

namespace
{
// Switches of tracks 2 to 8 from an audio thread, far more than the queue holds and than
// the plugin takes in meanwhile (each switch stores and recalls a whole snapshot).
void fillWithSwitches (Host& host, int count)
{
    auto* effect = host.effect;
    for (int n = 0; n < count; ++n)
    {
        effect->setParameter (effect, selectorOf (1 + n % 7), (float) (n / 7 % 8) / 7.0f);
        if (n % 64 == 63)
            host.process (256);
    }
}
} // namespace

TEST (VstHostWriteQueue, AWriteThatFindsTheQueueFullNeverGoesAheadOfAnEarlierOne)
{
    vsthost::ShownEditor shown;
    auto& host = shown.host;
    auto* effect = host.effect;
    host.start (44100.0, 256);
    const int velocity = stepValueOf (0, 0); // "t1_b1_v1"

    // The audio thread fills the queue while a host thread saves the state again and again
    // (each save takes the writes made before it in); a while later track 1 goes to
    // snapshot 2, its velocity is written, many other writes (the queue is full again), the
    // velocity again.
    std::atomic<bool> writing { true };
    std::atomic<int> saves { 0 };
    std::thread saver ([&]
    {
        while (writing.load())
        {
            vsthost::chunkOf (host);
            ++saves;
        }
    });
    while (saves.load() == 0)
        std::this_thread::yield();
    vsthost::onHostThread ([&]
    {
        host.process (256);
        fillWithSwitches (host, 9000);
        // A few blocks later (the plugin has made some room meanwhile).
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        host.process (256);
        effect->setParameter (effect, selectorOf (0), 1.0f / 7.0f);
        effect->setParameter (effect, velocity, 0.111f);
        otherWrites (effect, 8400);
        effect->setParameter (effect, velocity, 0.222f);
    });
    writing = false;
    saver.join();

    EXPECT_NEAR (effect->getParameter (effect, velocity), 0.222f, 1.0e-6f) << "read back";
    const auto chunk = vsthost::chunkOf (host);
    EXPECT_NEAR (vsthost::chunkValue (chunk, "trk1_ss"), 1.0f / 7.0f, 1.0e-6f);
    EXPECT_NEAR (vsthost::chunkValue (chunk, "t1_b1_v1"), 0.222f, 1.0e-6f) << "live on snapshot 2";
    EXPECT_EQ (vsthost::chunkValue (chunk, "t1_b1_v1", { "snapshot_trk", "trk1", "snap1" }), stepDefault (0))
        << "snapshot 1 unchanged";
    EXPECT_NEAR (effect->getParameter (effect, velocity), 0.222f, 1.0e-6f) << "after the take-in";
}

TEST (VstHostWriteQueue, SolosBeyondTheQueuesRoomKeepTheTimesTheyWereWritten)
{
    vsthost::ShownEditor shown;
    auto& host = shown.host;
    auto* effect = host.effect;
    host.start (44100.0, 256);

    // Track 1 soloed, 200 ms later track 3, both after the queue was filled: the second
    // solo comes after the guard's 50 ms and acts as the only solo.
    vsthost::onHostThread ([&]
    {
        host.process (256);
        fillWithSwitches (host, 9000);
        effect->setParameter (effect, soloOf (0), 1.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        effect->setParameter (effect, soloOf (2), 1.0f);
    });

    const auto chunk = vsthost::chunkOf (host);
    std::string solos, mutes;
    for (int t = 0; t < 8; ++t)
    {
        const auto trk = "trk" + std::to_string (t + 1);
        solos += vsthost::chunkValue (chunk, trk + "_sl") == 1.0f ? '1' : '0';
        mutes += vsthost::chunkValue (chunk, trk + "_mt") == 1.0f ? '1' : '0';
    }
    EXPECT_EQ (solos, "00100000");
    EXPECT_EQ (mutes, "11011111");
}

TEST (VstHostWriteQueue, AHostThreadIsNeverCalledBackInsideItsOwnCalls)
{
    const kytest::HangWatchdog watchdog ("a host thread holding its own lock", 120000);
    vsthost::ShownEditor shown;
    auto& host = shown.host;
    auto* effect = host.effect;

    // The host's project lock: its report handler takes it, and its worker holds it while
    // it writes and saves. A report on the worker inside its calls would deadlock a host.
    std::mutex projectLock;
    std::atomic<std::thread::id> worker {};
    std::atomic<int> reportsInsideTheWorkersCalls { 0 };
    host.onAutomate = [&] (int, float)
    {
        if (std::this_thread::get_id() == worker.load())
            ++reportsInsideTheWorkersCalls;
        else
            const std::lock_guard<std::mutex> guard (projectLock);
    };

    // Every track's snapshot 2 differs from its snapshot 1: each switch recalls values.
    for (int t = 0; t < 8; ++t)
    {
        effect->setParameter (effect, selectorOf (t), 1.0f / 7.0f);
        for (int k = 0; k < 8; ++k)
            effect->setParameter (effect, stepValueOf (t, k), 0.5f);
        effect->setParameter (effect, selectorOf (t), 0.0f);
    }
    vsthost::chunkOf (host);
    shown.idle (100);
    host.clearAutomation();

    std::atomic<bool> done { false };
    std::thread thread ([&]
    {
        const std::lock_guard<std::mutex> guard (projectLock);
        worker = std::this_thread::get_id();
        for (int n = 0; n < 8200; ++n)
            effect->setParameter (effect, selectorOf (n % 8), (float) (n / 8 % 2) / 7.0f);
        vsthost::chunkOf (host);
        worker = std::thread::id {};
        done = true;
    });
    // The GUI thread idles the editor meanwhile: the plugin reports the switches' recalls.
    while (! done.load())
        shown.idle (20);
    thread.join();
    EXPECT_TRUE (vsthost::eventually ([&] { shown.idle (15); return ! host.automated().empty(); }))
        << "the recalls were reported from the plugin's message thread";
    host.onAutomate = nullptr;

    EXPECT_EQ (reportsInsideTheWorkersCalls.load(), 0);
}

TEST (VstHostWriteQueue, ABacklogOfSwitchesIsTakenInWithoutFreezingAnIdleCall)
{
    vsthost::ShownEditor shown;
    auto& host = shown.host;
    auto* effect = host.effect;

    // Every track's snapshot 2 differs from its snapshot 1 in all its step values, and
    // track 8's snapshot 3 from both.
    const auto fill = [effect] (int t, int snapshot, float value)
    {
        effect->setParameter (effect, selectorOf (t), (float) snapshot / 7.0f);
        for (int k = 0; k < 96; ++k)
            effect->setParameter (effect, stepValueOf (t, k), value);
        effect->setParameter (effect, selectorOf (t), 0.0f);
    };
    for (int t = 0; t < 8; ++t)
        fill (t, 1, 0.5f);
    fill (7, 2, 0.25f);
    vsthost::chunkOf (host);
    shown.idle (100);

    // 8000 switches wait (the GUI thread does not idle meanwhile); one more puts track 8
    // on snapshot 3.
    vsthost::onHostThread ([&]
    {
        for (int n = 0; n < 8000; ++n)
            effect->setParameter (effect, selectorOf (n % 8), (float) ((n / 8) % 2 == 0 ? 1 : 0) / 7.0f);
        effect->setParameter (effect, selectorOf (7), 2.0f / 7.0f);
    });
    host.clearAutomation();

    double longestIdle = 0.0;
    const auto start = Clock::now();
    bool takenIn = false;
    // A generous deadline: a sanitizer build beside busy processes took over two minutes.
    while (! takenIn && msSince (start) < 600000.0)
    {
        const auto before = Clock::now();
        host.dispatch (effEditIdle);
        longestIdle = std::max (longestIdle, msSince (before));
        shown.window->pumpEvents();
        takenIn = effect->getParameter (effect, stepValueOf (7, 0)) == 0.25f;
        std::this_thread::sleep_for (std::chrono::milliseconds (15));
    }
    const double totalMs = msSince (start);
    std::printf ("8000 switches taken in over %.0f ms of idle calls, the longest %.1f ms, %zu reports\n", totalMs,
                 longestIdle, host.automated().size());
    EXPECT_TRUE (takenIn);
    // Whatever a busy machine stretches, the work is spread over many idle calls.
    EXPECT_LT (longestIdle, totalMs / 4.0) << "one idle call took the host's GUI thread for most of the backlog";
}
