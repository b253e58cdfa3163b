// The built module under a host that calls it from several threads at once: parameter
// changes from a GUI thread and a worker, state chunks from another worker, playback on
// an audio thread, while the plugin's own message thread runs its timers. Also run under
// ThreadSanitizer (label "threads").
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "../VstHost.h"

namespace
{
std::vector<char> getChunk (vsthost::Host& host)
{
    void* data = nullptr;
    const auto size = host.dispatch (effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return std::vector<char> (bytes, bytes + size);
}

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
    auto first = getChunk (host);
    effect->setParameter (effect, 141, 2.0f / 7.0f);
    for (const int index : steps)
        effect->setParameter (effect, index, 0.5f);
    auto second = getChunk (host);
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
            if (getChunk (host).empty())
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
    EXPECT_EQ (getChunk (host), second);
    setChunk (host, first);
    EXPECT_EQ (getChunk (host), first);
}
