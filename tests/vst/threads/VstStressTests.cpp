// The module under a host that writes parameters from its own thread while the audio
// thread plays (and writes too), with the plugin's message thread doing its share: no
// combination may hang, and memory stops growing however long the writes go on. Each run is guarded by a watchdog: a hang fails the test and names
// the threads, it never blocks ctest. CI runs a few short runs of each case; for minutes,
// scripts/stress.sh sets KYZAN_STRESS_RUNS, KYZAN_STRESS_SECONDS and KYZAN_STRESS_CASE (and
// KYZAN_VST_MODULE_UNDER_TEST to try another build of the module).
#include <gtest/gtest.h>
#include <pthread.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../../common/HangWatchdog.h"
#include "../VstHost.h"

namespace
{
using Clock = std::chrono::steady_clock;

int envNumber (const char* name, int fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : fallback;
}

// Names the calling thread, for the watchdog's list.
void nameThread (const char* name)
{
    ::pthread_setname_np (::pthread_self(), name);
}

struct StressCase
{
    const char* what;
    std::vector<int> hostIndexes;   // the host thread writes these in turn
    int hostPauseMicroseconds;      // between its writes (0: as fast as it can)
    bool hostToggles;               // values 0 and 1 in turn (solos); else snapshot numbers
    int audioIndex;                 // the audio thread writes this every 2 ms (-1: none)
};

const StressCase stressCases[] = {
    { "solos from a host thread flat out, a solo from the audio thread every 2 ms", { 140, 282, 424 }, 0, true, 566 },
    { "the global track snapshot 100 times a second while playing", { 1437 }, 10000, false, -1 },
    { "the track snapshot selectors 100 times a second while playing",
      { 141, 283, 425, 567, 709, 851, 993, 1135 }, 10000, false, -1 },
    { "solos about 770 times a second while playing", { 140, 282, 424, 566 }, 1300, true, -1 },
    { "two step values alternated flat out while playing", { 41, 42 }, 0, true, -1 },
};

// The process's resident memory in MiB.
double residentMiB()
{
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (double) resident * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// One run: a host thread and the audio thread for the given time, then both stopped.
void runOnce (const StressCase& c, int milliseconds, unsigned seed)
{
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.keepsRecords = false;
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    host.start (44100.0, 256);

    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        nameThread ("host writer");
        std::mt19937 random (seed);
        size_t n = 0;
        while (! stop.load())
        {
            const int index = c.hostIndexes[n % c.hostIndexes.size()];
            const float value = c.hostToggles ? (float) ((n / c.hostIndexes.size()) % 2) : (float) (random() % 8) / 7.0f;
            effect->setParameter (effect, index, value);
            ++n;
            if (c.hostPauseMicroseconds > 0)
                std::this_thread::sleep_for (std::chrono::microseconds (c.hostPauseMicroseconds));
        }
    });
    std::thread audio ([&]
    {
        nameThread ("host audio");
        auto nextWrite = Clock::now();
        int n = 0;
        while (! stop.load())
        {
            host.process (256);
            if (c.audioIndex >= 0 && Clock::now() >= nextWrite)
            {
                effect->setParameter (effect, c.audioIndex, (float) (++n % 2));
                nextWrite += std::chrono::milliseconds (2);
            }
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // Memory after the first quarter of the run and at its end: the writes' undo steps and
    // whatever else they leave must stay bounded.
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds / 4));
    const double early = residentMiB();
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds - milliseconds / 4));
    const double late = residentMiB();
    stop = true;
    writer.join();
    audio.join();
    std::printf ("%s: resident memory %.1f MiB after a quarter of the run, %.1f MiB at its end\n", c.what, early, late);
    EXPECT_LT (late - early, 64.0) << "memory grew while the writes went on";

    // The plugin still answers on every road.
    void* chunk = nullptr;
    EXPECT_GT (host.dispatch (effGetChunk, 0, 0, &chunk), 0);
}
} // namespace

TEST (VstStress, AHostThreadTheAudioThreadAndTheMessageThreadNeverHang)
{
    const int runs = envNumber ("KYZAN_STRESS_RUNS", 3);
    const int seconds = envNumber ("KYZAN_STRESS_SECONDS", 2);
    const int only = envNumber ("KYZAN_STRESS_CASE", 0); // 1-based; 0: every case

    for (size_t k = 0; k < std::size (stressCases); ++k)
        for (int run = 0; run < runs && (only == 0 || only == (int) k + 1); ++run)
        {
            const auto& c = stressCases[k];
            SCOPED_TRACE (c.what);
            const auto started = Clock::now();
            {
                const kytest::HangWatchdog watchdog (std::string (c.what) + ", run " + std::to_string (run + 1),
                                                     seconds * 1000 + 20000);
                runOnce (c, seconds * 1000, (unsigned) (run + 1));
            }
            std::printf ("%s, run %d: %.1f s, no hang\n", c.what, run + 1,
                         std::chrono::duration<double> (Clock::now() - started).count());
        }
}
