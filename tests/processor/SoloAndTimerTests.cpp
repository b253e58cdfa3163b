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
    // The guard counts from the times the changes were made. A busy machine may stretch
    // the pause between two changes: what is asserted follows from the times measured.
    const auto now = [] { return juce::Time::getMillisecondCounter(); };
    KyzanvellAudioProcessor p;
    // The solo defaults reported during construction started the guard's timer.
    juce::Thread::sleep (60);

    const auto firstAt = now();
    p.setValueToValueTree (soloIndex (0), 1.0f); // acts and starts the guard
    EXPECT_EQ (mutes (p), (std::vector<float> { 0, 1, 1, 1, 1, 1, 1, 1 }));
    EXPECT_TRUE (p.soloGuardHolds (firstAt));
    EXPECT_TRUE (p.soloGuardHolds (firstAt + 49));
    EXPECT_FALSE (p.soloGuardHolds (firstAt + 51)) << "a guard of 50 ms";

    juce::Thread::sleep (30);
    const auto secondAt = now();
    p.setValueToValueTree (soloIndex (3), 1.0f);
    if (secondAt - firstAt < 49)
    {
        EXPECT_EQ (mutes (p), (std::vector<float> { 0, 1, 1, 1, 1, 1, 1, 1 })) << "inside the guard: only its own parameter";
        EXPECT_EQ (solos (p), (std::vector<float> { 1, 0, 0, 1, 0, 0, 0, 0 }));
        EXPECT_FALSE (p.soloGuardHolds (firstAt + 51)) << "a change inside the guard does not restart it";
    }

    while (now() - firstAt < 60)
        juce::Thread::sleep (1);
    p.setValueToValueTree (soloIndex (4), 1.0f); // after the guard: acts again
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

TEST (ProcessorTimers, EditsWithinSixtyMillisecondsAreOneUndoStep)
{
    // A loaded machine can stretch a 10 ms pause past the 60 ms window; such a run proves
    // nothing either way, so it is repeated.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        KyzanvellAudioProcessor p;
        kytest::pumpMessages (100);
        p.undoManager_->clearUndoHistory();
        const auto before = allValues (p);

        double longestGap = 0.0;
        auto last = juce::Time::getMillisecondCounterHiRes();
        for (int i = 0; i < 20; ++i)
        {
            p.setValueToValueTree (41 + (i % 8), 0.05f * (float) i);
            const auto now = juce::Time::getMillisecondCounterHiRes();
            longestGap = std::max (longestGap, now - last);
            last = now;
            kytest::pumpMessages (10);
        }
        if (longestGap >= 45.0)
            continue;

        kytest::pumpMessages (150);
        const auto afterBurst = allValues (p);

        p.setValueToValueTree (60, 0.5f);
        kytest::pumpMessages (100);
        p.setValueToValueTree (61, 0.5f);
        kytest::pumpMessages (100);

        ASSERT_TRUE (p.undoManager_->undo());
        ASSERT_TRUE (p.undoManager_->undo());
        EXPECT_EQ (allValues (p), afterBurst) << "two edits 100 ms apart are two steps";
        ASSERT_TRUE (p.undoManager_->undo());
        EXPECT_EQ (allValues (p), before) << "the burst is one step";
        EXPECT_FALSE (p.undoManager_->canUndo());
        return;
    }
    GTEST_SKIP() << "the machine was too busy to keep edits 10 ms apart";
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
