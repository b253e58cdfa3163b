// The built module under a host that calls it from several threads at once: parameter
// changes from a GUI thread and a worker, state chunks from another worker, playback on
// an audio thread, while the plugin's own message thread runs its timers. Also run under
// ThreadSanitizer (label "threads").
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "../VstHost.h"

namespace
{

void setChunk (vsthost::Host& host, std::vector<char>& chunk)
{
    host.dispatch (effSetChunk, 0, (t_fstPtrInt) chunk.size(), chunk.data());
}

// A host thread setting random values on a set of parameter indexes.
void hammer (AEffect* effect, const std::vector<int>& indexes, int iterations, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<size_t> pick (0, indexes.size() - 1);
    for (int n = 0; n < iterations; ++n)
        effect->setParameter (effect, indexes[pick (random)], (float) (random() % 8) / 7.0f);
}
} // namespace

TEST (VstThreads, ParametersAndChunksFromSeveralThreadsWhilePlaying)
{
    vsthost::Host host (KYZAN_VST_MODULE);
    auto* effect = host.effect;
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    host.start (44100.0, 256);

    std::vector<int> selectors, solos, steps;
    for (int i = 0; i < 8; ++i)
    {
        selectors.push_back (141 + 142 * i); // "trk" T "_ss"
        selectors.push_back (1175 + 36 * i); // "bc" N "_ss"
        solos.push_back (140 + 142 * i);     // "trk" T "_sl"
    }
    selectors.push_back (1437);              // "g_trk_snap"
    for (int k = 0; k < 32; ++k)
        steps.push_back (41 + k);            // track 1 velocities
    for (int j = 0; j < 8; ++j)
        steps.push_back (1143 + j);          // chainer 1 chain steps

    // Two states to switch between: the fresh one and one with a pattern on snapshot 3.
    auto first = vsthost::chunkOf (host);
    effect->setParameter (effect, 141, 2.0f / 7.0f);
    for (const int index : steps)
        effect->setParameter (effect, index, 0.5f);
    auto second = vsthost::chunkOf (host);
    ASSERT_FALSE (first.empty());
    ASSERT_FALSE (second.empty());

    std::atomic<bool> playing { true };
    std::vector<std::thread> threads;
    threads.emplace_back ([&] { hammer (effect, selectors, 300, 1); });
    threads.emplace_back ([&] { hammer (effect, solos, 300, 2); });
    threads.emplace_back ([&] { hammer (effect, steps, 2000, 3); });
    threads.emplace_back ([&]
    {
        for (int n = 0; n < 6; ++n)
        {
            setChunk (host, n % 2 == 0 ? first : second);
            if (vsthost::chunkOf (host).empty())
                ADD_FAILURE() << "no chunk";
        }
    });
    std::thread audio ([&]
    {
        while (playing.load())
            host.process (256);
    });

    for (auto& t : threads)
        t.join();
    playing = false;
    audio.join();

    // A chunk set now is in place when the call returns.
    setChunk (host, second);
    EXPECT_EQ (vsthost::chunkOf (host), second);
    setChunk (host, first);
    EXPECT_EQ (vsthost::chunkOf (host), first);
}

namespace
{
// A host switching a unit's snapshot and writing a parameter of the new snapshot right
// after, with no editor open: the calls come from the host's thread, not the plugin's
// message thread.
struct SwitchThenEdit
{
    const char* what;
    int selector;
    float from, to; // the selector's value before and after the switch
    int edit;
    float value;
};

const SwitchThenEdit switchThenEditCases[] = {
    { "track 1 to snapshot 3, then step 1's gate", 141, 0.0f, 2.0f / 7.0f, 3, 1.0f },
    { "chainer 3 to snapshot 5, then its direction", 1247, 0.0f, 4.0f / 7.0f, 1212, 0.25f },
    { "global snapshot 2, then track 1's snapshot", 1437, 0.0f, 1.0f / 7.0f, 141, 5.0f / 7.0f },
};

// Waits (up to a generous deadline) until the plugin's message thread has taken a
// parameter to the value expected.
::testing::AssertionResult reaches (AEffect* effect, int index, float expected)
{
    if (vsthost::eventually ([&] { return std::abs (effect->getParameter (effect, index) - expected) <= 1.0e-6f; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "parameter " << index << " holds " << effect->getParameter (effect, index)
                                         << ", not " << expected;
}
} // namespace

TEST (VstThreads, AnEditAfterASnapshotSwitchLandsInTheNewSnapshotAndInAChunkTakenAtOnce)
{
    for (const auto& c : switchThenEditCases)
    {
        SCOPED_TRACE (c.what);
        vsthost::Host host (KYZAN_VST_MODULE);
        auto* effect = host.effect;
        const float before = effect->getParameter (effect, c.edit);

        effect->setParameter (effect, c.selector, c.to);
        effect->setParameter (effect, c.edit, c.value);
        auto chunk = vsthost::chunkOf (host);

        EXPECT_NEAR (effect->getParameter (effect, c.edit), c.value, 1.0e-6f) << "live on the new snapshot";
        effect->setParameter (effect, c.selector, c.from);
        EXPECT_TRUE (reaches (effect, c.edit, before)) << "the old snapshot kept its value";

        // The chunk taken right after the two writes brings both back.
        setChunk (host, chunk);
        EXPECT_NEAR (effect->getParameter (effect, c.selector), c.to, 1.0e-6f) << "chunk";
        EXPECT_NEAR (effect->getParameter (effect, c.edit), c.value, 1.0e-6f) << "chunk";
        effect->setParameter (effect, c.selector, c.from);
        EXPECT_TRUE (reaches (effect, c.edit, before)) << "chunk, old snapshot";
    }
}

TEST (VstThreads, SwitchEditPairsFromTwoHostThreadsLandInTheSnapshotsTheyFollow)
{
    // 300 pairs a thread stay within the plugin's queue: every edit lands in the snapshot
    // its switch chose. 4000 overfill it (also with an audio thread flooding track 8 and a
    // host thread saving the state): beyond its room each parameter keeps its last write,
    // in the order made, so each unit ends on its last switch with the edit after it.
    struct Case
    {
        int pairs;
        bool floodAndSaves;
    };
    for (const auto& c : { Case { 300, false }, Case { 4000, false }, Case { 4000, true } })
    {
        SCOPED_TRACE (testing::Message() << c.pairs << " pairs" << (c.floodAndSaves ? ", flood and saves" : ""));
        vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* effect = host.effect;
        host.start (44100.0, 256);

        // One thread owns track 1 (selector and step velocities), the other chainer 3
        // (selector and chain steps): each one's own writes say what every snapshot holds.
        struct Unit
        {
            int selector;
            std::vector<int> edits;
            std::map<std::pair<int, int>, float> expected; // (snapshot, index) -> value
        };
        Unit units[2] = { { 141, {}, {} }, { 1247, {}, {} } };
        std::pair<int, int> lastEdit[2] {};  // (snapshot, index) of each unit's last pair
        for (int k = 0; k < 8; ++k)
            units[0].edits.push_back (41 + k);   // "t1_b1_v" 1..8
        for (int j = 0; j < 32; ++j)
            units[1].edits.push_back (1215 + j); // chainer 3's chain steps
        for (auto& unit : units)
            for (int s = 0; s < 8; ++s)
                for (const int index : unit.edits)
                    unit.expected[{ s, index }] = effect->getParameter (effect, index);

        std::vector<std::thread> threads;
        for (int u = 0; u < 2; ++u)
            threads.emplace_back ([&, u]
            {
                auto& unit = units[u];
                std::mt19937 random ((unsigned) (31 + u));
                for (int n = 0; n < c.pairs; ++n)
                {
                    const int snapshot = (int) (random() % 8);
                    const int index = unit.edits[random() % unit.edits.size()];
                    const float value = (float) (random() % 4) / 3.0f;
                    effect->setParameter (effect, unit.selector, (float) snapshot / 7.0f);
                    effect->setParameter (effect, index, value);
                    unit.expected[{ snapshot, index }] = effect->getParameter (effect, index);
                    lastEdit[u] = { snapshot, index };
                }
            });
        std::atomic<bool> writing { true };
        std::vector<std::thread> sideThreads;
        if (c.floodAndSaves)
        {
            sideThreads.emplace_back ([&]
            {
                for (int n = 0; writing.load(); ++n)
                {
                    host.process (256);
                    for (int k = 0; k < 512; ++k)
                        effect->setParameter (effect, 7 * 142 + 41 + k % 96, (float) ((n + k) % 100) / 100.0f);
                }
            });
            sideThreads.emplace_back ([&]
            {
                while (writing.load())
                {
                    vsthost::chunkOf (host);
                    std::this_thread::sleep_for (std::chrono::milliseconds (3));
                }
            });
        }
        for (auto& t : threads)
            t.join();
        writing = false;
        for (auto& t : sideThreads)
            t.join();

        const bool withinTheQueue = c.pairs * 4 < 8192;
        int wrong = 0;
        for (int u = 0; u < 2; ++u)
        {
            auto& unit = units[u];
            // The last switch and the edit after it, before any switch of the test's own.
            const auto [last, lastIndex] = lastEdit[u];
            EXPECT_TRUE (reaches (effect, unit.selector, (float) last / 7.0f)) << "the unit ends on its last switch";
            EXPECT_TRUE (reaches (effect, lastIndex, unit.expected[{ last, lastIndex }])) << "the edit after it";
            if (! withinTheQueue)
                continue;
            for (int s = 0; s < 8; ++s)
            {
                // A switch's recall reaches the parameters on the plugin's own thread; a
                // chunk taken afterwards shows the switch itself was taken in.
                effect->setParameter (effect, unit.selector, (float) s / 7.0f);
                EXPECT_TRUE (reaches (effect, unit.selector, (float) s / 7.0f));
                vsthost::chunkOf (host);
                for (const int index : unit.edits)
                    if (std::abs (effect->getParameter (effect, index) - unit.expected[{ s, index }]) > 1.0e-6f)
                        ++wrong;
            }
        }
        EXPECT_EQ (wrong, 0) << "values not in the snapshot their write followed";
    }
}
