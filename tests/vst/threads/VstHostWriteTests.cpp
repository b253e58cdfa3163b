// A host's writes through the module's binary interface, on the threads hosts use: a write
// from an audio thread returns without running a handler there, whatever the host does
// with its audio threads; every value a handler changes is reported to the host inside its
// next call, unless the host writes it again right after, and the host's own write is not
// echoed; two
// threads writing one parameter leave the value the host reads back; a value that is not
// a number (or a text that reads as none) changes nothing.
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
        std::atomic<int> saves { 0 };
        std::thread stateThread ([&]
        {
            while (! stop.load())
            {
                vsthost::chunkOf (host);
                ++saves;
            }
        });
        while (saves.load() == 0)
            std::this_thread::yield();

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
                    host.write (141, (float) ((t % 2 == 0) ? 2 : 0) / 7.0f);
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
            thread.join();

        stop = true;
        stateThread.join();

        // The last switch took effect, run on another thread, and reached the host in its
        // audio calls (a run of switches may be taken in as its last one: the host then
        // hears only a change).
        const float expected = numThreads % 2 == 1 ? 0.0f : onSnapshot1;
        EXPECT_TRUE (vsthost::eventually ([&] { return effect->getParameter (effect, 0) == expected; }));
        vsthost::chunkOf (host); // every write taken in
        const auto lastReported = [&]
        {
            float last = -1.0f;
            for (const auto& [index, value] : host.automated())
                if (index == 0)
                    last = value;
            return last;
        };
        if (expected != onSnapshot1)
            EXPECT_TRUE (vsthost::playUntil (host, [&] { return lastReported() == expected; }));
        host.process (256);
        EXPECT_EQ (host.reportsInsideWrites.load(), 0) << "reports of a handler that ran inside an audio thread's write";
        // Told nothing, the host still holds the value it wrote itself.
        EXPECT_EQ (lastReported() != -1.0f ? lastReported() : onSnapshot1, expected) << "the host holds the recalled value";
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
    float laterValue;  // another than the handler's, for a host's write right after
};

const ReportCase reportCases[] = {
    { "a track snapshot switch", 0, 0.5f, 141, 2.0f / 7.0f, 0, 0.25f },
    { "a chainer snapshot switch", 1143, 0.5f, 1175, 2.0f / 7.0f, 1143, 1.0f },
    { "a global snapshot switch", 141, 2.0f / 7.0f, 1437, 1.0f / 7.0f, 141, 5.0f / 7.0f },
    { "a solo", -1, 0.0f, 140, 1.0f, 281, 0.0f },
};

// The host starts playing; the case's first write, taken in.
void writeSetup (vsthost::Host& host, const ReportCase& c)
{
    host.start (44100.0, 64);
    if (c.setupIndex >= 0)
        host.effect->setParameter (host.effect, c.setupIndex, c.setupValue);
    vsthost::chunkOf (host);
}
} // namespace

TEST (VstHostWrites, EveryValueAHandlerChangesReachesTheHostAndTheHostsOwnWriteIsNotEchoed)
{
    for (const auto& c : reportCases)
    {
        SCOPED_TRACE (c.what);
        vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* effect = host.effect;
        writeSetup (host, c);
        const float before = effect->getParameter (effect, c.changedIndex);
        host.clearAutomation();

        // The plugin's thread takes the write in; the host's audio calls hear what its handler
        // changed.
        effect->setParameter (effect, c.writeIndex, c.writeValue);
        const auto reported = [&]
        {
            const auto reports = host.automated();
            return std::any_of (reports.begin(), reports.end(), [&] (const auto& r) { return r.first == c.changedIndex; });
        };
        ASSERT_TRUE (vsthost::playUntil (host, reported)) << "the changed value was not reported";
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

namespace
{
std::atomic<int> otherHostsReports { 0 };

t_fstPtrInt otherHostsCallback (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
{
    if (opcode == audioMasterAutomate)
        ++otherHostsReports;
    return opcode == audioMasterVersion ? 2400 : 0;
}
} // namespace

// Two hosts in one process, each with a callback of its own (a bridge or a shell may load
// the module for several): a handler's changes reach the host whose effect made them, even
// when another host made an effect after it.
TEST (VstHostWrites, EachEffectReportsToTheHostThatMadeIt)
{
    const auto& c = reportCases[0];
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    writeSetup (host, c);

    auto* module = dlopen (vsthost::moduleUnderTest (KYZAN_VST_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr);
    const auto entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (module, "VSTPluginMain"));
    AEffect* other = entry (&otherHostsCallback);
    ASSERT_NE (other, nullptr);
    other->dispatcher (other, effOpen, 0, 0, nullptr, 0.0f);
    other->dispatcher (other, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    other->dispatcher (other, effSetBlockSize, 0, 64, nullptr, 0.0f);
    other->dispatcher (other, effMainsChanged, 0, 1, nullptr, 0.0f);
    host.clearAutomation();

    // Both effects play: each tells its own host in its audio calls.
    std::vector<std::vector<float>> otherOutputs ((size_t) other->numOutputs, std::vector<float> (64));
    std::vector<float*> otherChannels;
    for (auto& channel : otherOutputs)
        otherChannels.push_back (channel.data());
    host.effect->setParameter (host.effect, c.writeIndex, c.writeValue);
    EXPECT_TRUE (vsthost::playUntil (host, [&]
    {
        other->processReplacing (other, nullptr, otherChannels.data(), 64);
        const auto reports = host.automated();
        return std::any_of (reports.begin(), reports.end(), [&] (const auto& r) { return r.first == c.changedIndex; });
    })) << "the first host was not told";
    EXPECT_EQ (otherHostsReports.load(), 0) << "the other host was told of the first host's effect";

    other->dispatcher (other, effMainsChanged, 0, 0, nullptr, 0.0f);
    other->dispatcher (other, effClose, 0, 0, nullptr, 0.0f);
    dlclose (module);
}

TEST (VstHostWrites, AHandlersChangeOfAValueTheHostWritesRightAfterIsNotReportedToIt)
{
    for (const auto& c : reportCases)
    {
        SCOPED_TRACE (c.what);
        vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* effect = host.effect;
        writeSetup (host, c);
        host.clearAutomation();

        // The write that runs the handler, then at once the host's own value of what the
        // handler changes: the host's value is the last, and the host is told no other.
        // (A report made before the host's write returned may come first; those after it
        // are judged.)
        effect->setParameter (effect, c.writeIndex, c.writeValue);
        effect->setParameter (effect, c.changedIndex, c.laterValue);
        const auto madeBefore = host.automated().size();
        const float written = effect->getParameter (effect, c.changedIndex);
        vsthost::chunkOf (host); // every write taken in
        for (int block = 0; block < 8; ++block)
            host.process (64); // the host hears what waits for it

        EXPECT_EQ (effect->getParameter (effect, c.changedIndex), written);
        const auto reports = host.automated();
        for (auto r = reports.begin() + (std::ptrdiff_t) madeBefore; r != reports.end(); ++r)
            if (r->first == c.changedIndex)
                EXPECT_EQ (r->second, written) << "the host was told a value after its own later write";
    }
}

TEST (VstHostWrites, TwoThreadsWritingOneParameterLeaveTheValueTheHostReadsBack)
{
    // A round that stops returning is a hang; a slow machine only stretches the run.
    kytest::HangWatchdog watchdog ("two threads writing one parameter", 60000);
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.start (44100.0, 256);

    // The fault shows in about one round of a thousand. Under a sanitizer (every state
    // save ten to twenty times slower) a few hundred rounds look for its faults only.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    const int rounds = 200;
#else
    const int rounds = 2000;
#endif
    int changedAfterwards = 0;
    for (int round = 0; round < rounds; ++round)
    {
        const int index = 41 + round % 24;
        const float values[2] = { 0.25f + 0.0001f * (float) (round % 100), 0.75f - 0.0001f * (float) (round % 100) };
        const int writes = 1 + round % 20;
        std::atomic<int> ready { 0 };
        std::vector<std::thread> writers;
        for (const float value : values)
            writers.emplace_back ([&, value]
            {
                ++ready;
                while (ready.load() < 2)
                {
                }
                for (int n = 0; n < writes; ++n)
                    effect->setParameter (effect, index, value);
            });
        for (auto& writer : writers)
            writer.join();

        // Both are done: what the host reads back is where the parameter and the model stay.
        const float readBack = effect->getParameter (effect, index);
        const auto chunk = vsthost::chunkOf (host); // taken in
        const int k = round % 24;
        const std::string id = std::string ("t1_b1_") + "vps"[k / 8] + std::to_string (k % 8 + 1);
        if (effect->getParameter (effect, index) != readBack || std::abs (vsthost::chunkValue (chunk, id) - readBack) > 1.0e-6f)
            ++changedAfterwards;
        watchdog.progress();
    }
    EXPECT_EQ (changedAfterwards, 0) << "rounds where the value or the model's changed from what the host read back, with no write";
}

TEST (VstHostWrites, AnAudioThreadWithTheIdOfAnEndedIdleThreadRunsNoHandler)
{
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.start (44100.0, 256);

    for (int run = 0; run < 10; ++run)
    {
        // A host thread that idles the plugin ends; a new audio thread often gets its id.
        std::thread idler ([&]
        {
            for (int n = 0; n < 30; ++n)
            {
                effect->setParameter (effect, 41, (float) (n % 10) / 10.0f);
                host.dispatch (effEditIdle);
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });
        idler.join();

        std::thread audio ([&]
        {
            host.process (256);
            host.write (141, (float) (run % 2 == 0 ? 3 : 0) / 7.0f); // "trk1_ss"
            host.process (256);
        });
        audio.join();
        vsthost::chunkOf (host); // taken in
    }
    EXPECT_EQ (host.reportsInsideWrites.load(), 0) << "a switch's handler ran inside an audio thread's write";
}

TEST (VstHostWrites, AValueOrTextThatIsNotANumberChangesNothing)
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
        for (const char* text : { "nan", "-nan", "NaN", "", "abc", "-", " .", "e5" })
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
