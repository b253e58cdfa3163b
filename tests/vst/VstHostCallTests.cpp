// Which of the host's calls tell it the plugin's own changes, and what the host then holds,
// through the module's binary interface with the host's calls made one at a time on the
// test's thread: while the host idles, its audio calls tell nothing; a host write that lands
// between a value's decision and its delivery is answered at the next call.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>

#include "VstHost.h"

namespace
{
using Clock = std::chrono::steady_clock;

// t1_b1_v1, trk1_ss.
constexpr int firstVelocity = 41, track1Selector = 141;

// Track 1's snapshot 2 made to differ from its snapshot 1, told: the values the host holds.
std::vector<float> makeSnapshot2Differ (vsthost::Host& host)
{
    auto* e = host.effect;
    vsthost::makeTrack1Snapshot2Differ (host);
    host.dispatch (effEditIdle);
    std::vector<float> held;
    for (int i = 0; i < e->numParams; ++i)
        held.push_back (e->getParameter (e, i));
    host.clearAutomation();
    return held;
}

// The host switches track 1's snapshot and waits, making no call, until the recall is in
// place: its values are then marked to be told at the host's next call.
bool switchTrack1AndWaitForTheRecall (vsthost::Host& host, int snapshot, int timeoutMs = 20000)
{
    auto* e = host.effect;
    host.write (track1Selector, (float) snapshot / 7.0f);
    const float recalled = snapshot == 1 ? 0.125f * 7.0f : 0.79f;
    return vsthost::eventually ([&] { return e->getParameter (e, firstVelocity + 7) == recalled; }, timeoutMs);
}
} // namespace

// While the host idles, it hears the plugin's changes in its idle calls only: blocks played
// between a change and the next idle call tell nothing, even with the change's values marked.
TEST (VstHostCalls, WhileTheHostIdlesItsAudioCallsTellNothing)
{
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    host.start (44100.0, 256);
    makeSnapshot2Differ (host);

    int rounds = 0;
    for (int attempt = 0; attempt < 40 && rounds < 4; ++attempt)
    {
        // A round counts only where the recall landed well within the second an idle call
        // keeps the audio calls from telling (a busy machine may take longer).
        host.dispatch (effEditIdle);
        host.clearAutomation();
        const auto idled = Clock::now();
        if (! switchTrack1AndWaitForTheRecall (host, (attempt + 1) % 2, 700))
            continue;
        for (int block = 0; block < 4 && Clock::now() - idled < std::chrono::milliseconds (800); ++block)
            host.process (256);
        if (Clock::now() - idled >= std::chrono::milliseconds (800))
            continue;
        ++rounds;
        for (const auto& r : host.reports())
            EXPECT_NE (r.inside, vsthost::HostCall::processReplacing) << "a report of " << r.index << " inside a block";
        host.dispatch (effEditIdle);
        EXPECT_FALSE (host.automated().empty()) << "the recall was not told in the next idle call";
    }
    EXPECT_GE (rounds, 4) << "the recall never landed within 700 ms of an idle call";
}

// The host idles; a report of the plugin's recall is decided for track 1's velocities 1 to 8,
// and inside the host's handler of velocity 1's report the host writes velocity 5 itself. The
// report of velocity 5 decided before that write then reaches the host, which holds the older
// value: the next call tells it the host's own write, which the plugin holds.
TEST (VstHostCalls, AHostWriteBetweenAValuesDecisionAndItsDeliveryIsAnsweredAtTheNextCall)
{
    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* e = host.effect;
    auto held = makeSnapshot2Differ (host);
    constexpr int written = firstVelocity + 4;
    constexpr float hostsValue = 0.9f;

    host.onAutomate = [&] (int index, float value)
    {
        held[(size_t) index] = value;
        if (index == firstVelocity && held[(size_t) written] != hostsValue)
        {
            held[(size_t) written] = hostsValue;
            host.write (written, hostsValue);
        }
    };
    ASSERT_TRUE (switchTrack1AndWaitForTheRecall (host, 1));
    held[(size_t) track1Selector] = 1.0f / 7.0f;
    host.dispatch (effEditIdle);
    ASSERT_EQ (held[(size_t) written], 0.5f) << "velocity 5's recall was told after the host's write";

    std::string missed;
    EXPECT_TRUE (vsthost::eventually ([&]
    {
        host.dispatch (effEditIdle);
        missed.clear();
        for (int i = 0; i < e->numParams; ++i)
            if (held[(size_t) i] != e->getParameter (e, i))
                missed += "parameter " + std::to_string (i) + ": the host holds " + std::to_string (held[(size_t) i])
                          + ", getParameter answers " + std::to_string (e->getParameter (e, i)) + "\n";
        return missed.empty();
    })) << missed;
    EXPECT_EQ (e->getParameter (e, written), hostsValue);
}
