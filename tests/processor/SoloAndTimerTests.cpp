#include <gtest/gtest.h>
#include "ModelTestHelpers.h"
#include "TestHelpers.h"

using namespace kymodel;

namespace
{
int muteIndex (int t) { return 139 + 142 * t; }
int soloIndex (int t) { return 140 + 142 * t; }

std::vector<float> mutes (const KyzanvellAudioProcessor& p)
{
    std::vector<float> v;
    for (int t = 0; t < 8; ++t)
        v.push_back (norm (p, muteIndex (t)));
    return v;
}

std::vector<float> solos (const KyzanvellAudioProcessor& p)
{
    std::vector<float> v;
    for (int t = 0; t < 8; ++t)
        v.push_back (norm (p, soloIndex (t)));
    return v;
}

// The editor's writes stamped with times of the test's choosing, as a write taken in late
// keeps the time it was made: the solo guard and the undo grouping are checked without
// waiting on a busy machine.
struct TimedWrites : KyzanvellAudioProcessor
{
    void writeAt (std::uint32_t time, int index, float value)
    {
        const ScopedModelLock lock (*this);
        changeTime_ = time; // the lock taken first stamped the real time; a nested one keeps this
        setValueToValueTree (index, value);
    }
};

// Waits until the solo guard of the previous change has ended.
void waitForGuard (KyzanvellAudioProcessor& p)
{
    ASSERT_TRUE (kytest::pumpUntil ([&] { return ! p.soloGuardHolds(); }, 2000));
}
} // namespace

TEST (Solo, SoloOnIsExclusiveAndSoloOffUnmutesAll)
{
    KyzanvellAudioProcessor p;
    p.setValueToValueTree (muteIndex (5), 1.0f); // muted by hand
    p.setValueToValueTree (soloIndex (6), 1.0f); // an earlier solo, guard follows
    waitForGuard (p);

    p.setValueToValueTree (soloIndex (2), 1.0f);
    EXPECT_EQ (mutes (p), (std::vector<float> { 1, 1, 0, 1, 1, 1, 1, 1 }));
    EXPECT_EQ (solos (p), (std::vector<float> { 0, 0, 1, 0, 0, 0, 0, 0 }));
    waitForGuard (p);

    p.setValueToValueTree (soloIndex (2), 0.0f);
    EXPECT_EQ (mutes (p), std::vector<float> (8, 0.0f));
    EXPECT_EQ (solos (p), std::vector<float> (8, 0.0f));
}

TEST (Solo, GuardIgnoresChangesForFiftyMilliseconds)
{
    // Track 1 solos at 0 ms, track 4 after it; the guard counts from the times the changes
    // were written.
    struct Case { const char* what; std::uint32_t after; bool acts; };
    const Case cases[] = {
        { "30 ms after", 30, false },
        { "49 ms after", 49, false },
        { "50 ms after", 50, true },
        { "a second after", 1000, true },
    };
    const std::vector<float> firstMutes { 0, 1, 1, 1, 1, 1, 1, 1 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TimedWrites p;
        // Well after the guard the solo defaults reported during construction started.
        const auto first = juce::Time::getMillisecondCounter() + 10000;
        p.writeAt (first, soloIndex (0), 1.0f);
        EXPECT_EQ (mutes (p), firstMutes);
        EXPECT_TRUE (p.soloGuardHolds (first + 49));
        EXPECT_FALSE (p.soloGuardHolds (first + 50)) << "a guard of 50 ms";

        p.writeAt (first + c.after, soloIndex (3), 1.0f);
        if (c.acts)
        {
            EXPECT_EQ (mutes (p), (std::vector<float> { 1, 1, 1, 0, 1, 1, 1, 1 }));
            EXPECT_EQ (solos (p), (std::vector<float> { 0, 0, 0, 1, 0, 0, 0, 0 }));
        }
        else
        {
            EXPECT_EQ (mutes (p), firstMutes) << "inside the guard: only its own parameter";
            EXPECT_EQ (solos (p), (std::vector<float> { 1, 0, 0, 1, 0, 0, 0, 0 }));
        }
    }

    // A change inside the guard does not restart it: one 55 ms after the acting change acts,
    // 25 ms after the ignored one.
    TimedWrites p;
    const auto first = juce::Time::getMillisecondCounter() + 10000;
    p.writeAt (first, soloIndex (0), 1.0f);
    p.writeAt (first + 30, soloIndex (3), 1.0f);
    EXPECT_FALSE (p.soloGuardHolds (first + 50));
    p.writeAt (first + 55, soloIndex (4), 1.0f);
    EXPECT_EQ (mutes (p), (std::vector<float> { 1, 1, 1, 1, 0, 1, 1, 1 }));
    EXPECT_EQ (solos (p), (std::vector<float> { 0, 0, 0, 0, 1, 0, 0, 0 }));
}

TEST (Solo, ChangesNothingBeforeReadyOrWhileLoading)
{
    KyzanvellAudioProcessor p;
    for (auto* flag : { &p.isReady_, &p.isLoadingState_ })
    {
        waitForGuard (p);
        const bool normal = flag->load();
        *flag = ! normal;
        p.setValueToValueTree (soloIndex (1), 1.0f);
        *flag = normal;
        EXPECT_EQ (mutes (p), std::vector<float> (8, 0.0f));
        p.setValueToValueTree (soloIndex (1), 0.0f);
    }
}

TEST (Solo, TeardownRightAfterASoloChangeIsClean)
{
    {
        KyzanvellAudioProcessor first;
        first.setValueToValueTree (41, 0.5f);
        kytest::pumpMessages (20); // the framework's shared timer thread starts here
    }
    const int threadsBefore = kytest::threadCount();

    // Five teardowns that meet the guard before it ends (a busy machine may let a guard run
    // out before the teardown: that one does not count).
    int metTheGuard = 0;
    for (int i = 0; metTheGuard < 5 && i < 500; ++i)
    {
        auto p = std::make_unique<KyzanvellAudioProcessor>();
        p->setValueToValueTree (soloIndex (i % 8), 1.0f);
        metTheGuard += p->soloGuardHolds() ? 1 : 0;
        p.reset();
    }
    ASSERT_EQ (metTheGuard, 5);

    // Past the guard's end: a late callback into a freed instance would run inside this
    // test (the sanitizer pass reports it), and no thread is left behind.
    kytest::pumpMessages (100);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return kytest::threadCount() <= threadsBefore; }, 2000))
        << kytest::threadCount() << " threads, " << threadsBefore << " before";
}

namespace
{
// Undoes every step; returns how many there were.
int undoAll (KyzanvellAudioProcessor& p)
{
    int steps = 0;
    while (p.undoManager_->undo())
        ++steps;
    return steps;
}
} // namespace

TEST (ProcessorTimers, EditsWithinSixtyMillisecondsAreOneUndoStep)
{
    struct Case { const char* what; std::uint32_t gap; int writes; int steps; };
    const Case cases[] = {
        { "twenty edits 10 ms apart", 10, 20, 1 },
        { "59 ms apart", 59, 3, 1 },
        { "60 ms apart", 60, 3, 3 },
        { "a second apart", 1000, 2, 2 },
    };

    TimedWrites p;
    kytest::pumpMessages (100);
    const auto before = allValues (p);
    auto time = juce::Time::getMillisecondCounter();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        p.undoManager_->clearUndoHistory();
        time += 10000; // well after the last case's step
        for (int i = 0; i < c.writes; ++i, time += c.gap)
            p.writeAt (time, 41 + (i % 8), 0.05f * (float) (i + 1));
        EXPECT_EQ (undoAll (p), c.steps);
        EXPECT_EQ (allValues (p), before);
    }

    // The real clock: two edits 100 ms or more apart, however busy the machine, are two steps.
    p.undoManager_->clearUndoHistory();
    p.setValueToValueTree (60, 0.5f);
    kytest::pumpMessages (100);
    p.setValueToValueTree (61, 0.5f);
    EXPECT_EQ (undoAll (p), 2);
    EXPECT_EQ (allValues (p), before);
}

TEST (ProcessorTimers, PresetNameGetsAStarOnceAfterAnEdit)
{
    struct Case { const char* name; const char* expected; };
    const Case cases[] = {
        { "Preset", "Preset*" },
        { "", "*" },
        { "My*Preset", "My*Preset" },
        { "Beat*", "Beat*" },
    };

    KyzanvellAudioProcessor p;
    for (const auto& c : cases)
    {
        p.presetName_ = juce::String (c.name);
        p.timerCallback (3);
        EXPECT_EQ (p.presetName_.toString(), juce::String (c.expected)) << c.name;
    }

    // The real timer: 300 ms after the last edit, and not for writes while loading.
    p.presetName_ = juce::String ("Live");
    p.setValueToValueTree (41, 0.2f);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return p.presetName_.toString() == "Live*"; }, 2000));

    p.presetName_ = juce::String ("Loaded");
    p.isLoadingState_ = true;
    p.setValueToValueTree (41, 0.4f);
    p.isLoadingState_ = false;
    kytest::pumpMessages (400);
    EXPECT_EQ (p.presetName_.toString(), "Loaded");
}
