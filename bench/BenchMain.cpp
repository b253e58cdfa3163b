// Renders minutes of music with every track and chainer busy through a VST2 module's
// processReplacing and reports the cost per 512-sample block: wall time (median and
// worst), the share of the real-time budget, and, run under callgrind, the instructions
// per block. The same run measures the empty reference instrument side by side.
//
// It also times a snapshot switch made in many instances at once.
//
//   kyzan_bench <plugin.so> <empty.so>             timing of both, then callgrind counts
//   kyzan_bench --switch <plugin.so>               the snapshot switch in many instances only
//   kyzan_bench --count <module.so> <blocks> <busy> (internal: one module under callgrind)

#include "VstHost.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr double tempo = 120.0;

// Every step of every block on for tracks 1 to 3, with shift, probability and swing in
// use, and the three chainers at their fastest speed in different directions.
void makeBusy (vsthost::Host& host)
{
    auto* e = host.effect;
    auto set = [e] (int index, float normalised) { e->setParameter (e, index, normalised); };

    for (int t = 0; t < 3; ++t)
    {
        const int base = 142 * t;
        for (int b = 0; b < 4; ++b)
        {
            const int blockBase = base + 10 * b;
            set (blockBase + 1, (float) (b % 3) / 2.0f); // direction
            set (blockBase + 2, 1.0f);                   // eight steps
            for (int s = 0; s < 8; ++s)
            {
                set (blockBase + 3 + s, 1.0f);               // gate
                const int lane = base + 41 + 24 * b + s;
                set (lane + 8, 0.75f);                       // probability
                set (lane + 16, (float) (s % 3) * 0.3f);     // shift
            }
        }
        set (1428 + 1 + t, 1.0f); // swing on
    }
    set (1428, 0.6f); // swing amount

    for (int c = 0; c < 3; ++c)
    {
        const int base = 1140 + 36 * c;
        set (base, (float) c / 4.0f);     // direction
        set (base + 1, 0.0f);             // speed: half a beat per chain step
        set (base + 2, 7.0f / 31.0f);     // eight chain steps
    }
}

void startPlaying (vsthost::Host& host)
{
    host.start (sampleRate, blockSize);
    host.timeInfo.tempo = tempo;
    host.timeInfo.ppqPos = 0.0;
    host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
}

struct Timing
{
    double medianUs, worstUs, budgetShare;
    size_t events;
};

// One module loaded, its pattern set, the transport playing; renders block after block.
struct Session
{
    Session (const std::string& path, bool busy) : host (path)
    {
        if (busy)
            makeBusy (host);
        startPlaying (host);
    }

    void renderBlock()
    {
        float* outs[2] = { left.data(), right.data() };
        host.effect->processReplacing (host.effect, nullptr, outs, blockSize);
    }

    void advance()
    {
        host.timeInfo.samplePos += blockSize;
        host.timeInfo.ppqPos += blockSize * tempo / 60.0 / sampleRate;
    }

    vsthost::Host host;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
};

Timing timeModule (const std::string& path, int blocks, bool busy)
{
    Session session (path, busy);
    std::vector<double> us;
    us.reserve ((size_t) blocks);

    for (int i = 0; i < blocks; ++i)
    {
        const auto t0 = std::chrono::steady_clock::now();
        session.renderBlock();
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back (std::chrono::duration<double, std::micro> (t1 - t0).count());
        session.advance();
    }

    std::vector<double> sorted = us;
    std::sort (sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double budgetUs = 1.0e6 * blockSize / sampleRate;
    return { median, sorted.back(), median / budgetUs, session.host.received.size() };
}

// Runs under callgrind with collection off; only the processReplacing calls are counted.
int countModule (const std::string& path, int blocks, bool busy)
{
    Session session (path, busy);

    // Warm-up blocks outside the count (first-block set-up, lazy allocations).
    for (int i = 0; i < 16; ++i)
    {
        session.renderBlock();
        session.advance();
    }

    for (int i = 0; i < blocks; ++i)
    {
        CALLGRIND_TOGGLE_COLLECT;
        session.renderBlock();
        CALLGRIND_TOGGLE_COLLECT;
        session.advance();
        session.host.received.clear();
    }
    return 0;
}

// Instructions counted by a callgrind run of this program on one module, per block.
double instructionsPerBlock (const std::string& self, const std::string& path, int blocks, bool busy)
{
    const std::string out = "/tmp/kyzan-bench-callgrind." + std::to_string (::getpid()) + ".out";
    const std::string cmd = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out
                          + " '" + self + "' --count '" + path + "' " + std::to_string (blocks) + " "
                          + (busy ? "1" : "0") + " > /dev/null 2>&1";
    if (std::system (cmd.c_str()) != 0)
        return -1.0;

    std::ifstream in (out);
    std::string line;
    double total = -1.0;
    while (std::getline (in, line))
        if (line.rfind ("summary:", 0) == 0 || line.rfind ("totals:", 0) == 0)
            total = std::stod (line.substr (line.find (':') + 1));
    std::remove (out.c_str());
    return total < 0 ? -1.0 : total / blocks;
}

// Every instance switches track 1 to another snapshot at once, as a host's automation
// does at a bar line, and plays 64-sample blocks meanwhile. Returns the milliseconds until
// each instance has told its host of the value the recall changed (its own reload of the
// snapshots comes before that), in one of the host's audio calls.
double switchInAllInstancesMs (const std::string& plugin, int instances)
{
    std::vector<std::unique_ptr<vsthost::Host>> hosts;
    for (int i = 0; i < instances; ++i)
    {
        hosts.push_back (std::make_unique<vsthost::Host> (plugin));
        hosts.back()->start (sampleRate, 64);
        auto* e = hosts.back()->effect;
        e->setParameter (e, 0, 0.5f); // track 1's master chainer; snapshot 3 holds its default
        vsthost::chunkOf (*hosts.back()); // taken in
        hosts.back()->clearAutomation();
    }

    const auto started = std::chrono::steady_clock::now();
    for (auto& host : hosts)
        host->effect->setParameter (host->effect, 141, 2.0f / 7.0f); // "trk1_ss": snapshot 3

    const bool told = vsthost::eventually ([&]
    {
        return std::all_of (hosts.begin(), hosts.end(), [] (auto& host)
        {
            host->process (64);
            const auto reports = host->automated();
            return std::any_of (reports.begin(), reports.end(), [] (const auto& r) { return r.first == 0; });
        });
    }, 120000);
    const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
    return told ? ms : -1.0;
}

void printSwitchTimes (const std::string& plugin)
{
    std::printf ("Track 1's snapshot switched in every instance at once, until each host is told:\n");
    for (const int instances : { 1, 8, 32 })
        std::printf ("%6d instances %10.1f ms\n", instances, switchInAllInstancesMs (plugin, instances));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 5 && std::string (argv[1]) == "--count")
        return countModule (argv[2], std::atoi (argv[3]), std::string (argv[4]) == "1");

    if (argc == 3 && std::string (argv[1]) == "--switch")
    {
        printSwitchTimes (argv[2]);
        return 0;
    }

    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <plugin.so> <empty.so>\n", argv[0]);
        return 2;
    }

    const std::string plugin = argv[1], empty = argv[2];
    const int minutes = 3;
    const int blocks = (int) (minutes * 60 * sampleRate / blockSize);
    const int countedBlocks = 4000;

    std::printf ("Rendering %d minutes at %.0f BPM, %.0f Hz, %d-sample blocks (%d blocks)\n",
                 minutes, tempo, sampleRate, blockSize, blocks);

    const auto busyTime = timeModule (plugin, blocks, true);
    const auto emptyTime = timeModule (empty, blocks, false);
    std::printf ("%-34s %10s %10s %10s %10s\n", "", "median us", "worst us", "budget", "MIDI evts");
    std::printf ("%-34s %10.2f %10.2f %9.3f%% %10zu\n", "KY-ZAN_vell, three tracks busy",
                 busyTime.medianUs, busyTime.worstUs, 100.0 * busyTime.budgetShare, busyTime.events);
    std::printf ("%-34s %10.2f %10.2f %9.3f%% %10zu\n", "empty JUCE VST2 instrument",
                 emptyTime.medianUs, emptyTime.worstUs, 100.0 * emptyTime.budgetShare, emptyTime.events);

    printSwitchTimes (plugin);

    std::printf ("Counting instructions under callgrind over %d blocks ...\n", countedBlocks);
    const double busyIr = instructionsPerBlock (argv[0], plugin, countedBlocks, true);
    const double idleIr = instructionsPerBlock (argv[0], plugin, countedBlocks, false);
    const double emptyIr = instructionsPerBlock (argv[0], empty, countedBlocks, false);
    if (busyIr < 0 || emptyIr < 0 || idleIr < 0)
    {
        std::printf ("callgrind run failed: instruction counts not available\n");
        return 1;
    }

    std::printf ("%-34s %12.0f instructions per block\n", "KY-ZAN_vell, three tracks busy", busyIr);
    std::printf ("%-34s %12.0f instructions per block\n", "KY-ZAN_vell, empty pattern", idleIr);
    std::printf ("%-34s %12.0f instructions per block\n", "empty JUCE VST2 instrument", emptyIr);
    std::printf ("ratio busy / empty: %.2f (target at most 2.5)\n", busyIr / emptyIr);
    return 0;
}
