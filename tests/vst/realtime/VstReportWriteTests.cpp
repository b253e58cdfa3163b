// A host that writes a parameter inside its handler of the plugin's reports (a linked
// parameter, a value written back), on its GUI thread inside an idle call and on its audio
// thread inside a block: the write is only recorded there, for the plugin's own thread to
// take in later; inside the handler it takes no lock, allocates nothing and never waits.
#include <gtest/gtest.h>
#include "../VstHost.h"
#include "../editor/HostWindow.h"
#include "../../common/HangWatchdog.h"
#include "CallCounter.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

TEST (VstReportWrites, AWriteInsideTheHostsHandlerOfAReportNeitherLocksNorAllocates)
{
    if (! callcounter::built())
        GTEST_SKIP() << "sanitizer build: its runtime owns malloc and the lock functions, so nothing is measured";
    ASSERT_EQ (callcounter::namesNotInterposed(), "") << "these calls from the module would not be counted";
    ASSERT_TRUE (hostwindow::prepareDisplay()) << "no X display: run under Xvfb";
    const kytest::HangWatchdog watchdog ("writes inside the host's handler", 120000);

    vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* effect = host.effect;
    host.start (44100.0, 256);
    // Track 1's first value differs between its snapshots 1 and 3: each switch is reported.
    effect->setParameter (effect, 0, 0.5f);
    vsthost::chunkOf (host);

    ERect* rect = nullptr;
    host.dispatch (effEditGetRect, 0, 0, &rect);
    ASSERT_NE (rect, nullptr);
    hostwindow::Window window (120, 140, rect->right - rect->left, rect->bottom - rect->top);
    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));

    const auto guiThread = std::this_thread::get_id();
    std::atomic<long> locks { 0 }, allocations { 0 }, waits { 0 };
    std::atomic<int> onGuiThread { 0 }, onAudioThread { 0 };
    host.onAutomate = [&] (int index, float)
    {
        if (index != 0)
            return;
        // "t8_b4_s8": written back by the host's own linking.
        const auto counts = callcounter::during ([&] { effect->setParameter (effect, 1135, 0.5f); });
        locks += counts.locks;
        allocations += counts.allocations;
        waits += counts.waits;
        ++(std::this_thread::get_id() == guiThread ? onGuiThread : onAudioThread);
    };

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        while (! stop.load())
        {
            host.process (256);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });
    std::thread switcher ([&]
    {
        for (int n = 0; ! stop.load(); ++n)
        {
            host.write (141, (float) (n % 2) * 2.0f / 7.0f); // "trk1_ss": snapshots 1 and 3 in turn
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });
    // The reports go out in the idle calls while the host makes them, in blocks once it stops.
    const bool heardOnBoth = vsthost::eventually ([&]
    {
        host.dispatch (effEditIdle);
        window.pumpEvents();
        return onGuiThread.load() >= 5;
    }, 60000) && vsthost::eventually ([&] { return onAudioThread.load() >= 5; }, 60000);
    stop = true;
    switcher.join();
    audio.join();
    host.onAutomate = nullptr;
    host.dispatch (effEditClose);

    EXPECT_TRUE (heardOnBoth) << onGuiThread.load() << " reports in idle calls, " << onAudioThread.load() << " in blocks";
    std::printf ("writes inside reports: %d on the GUI thread, %d on the audio thread; %ld locks, %ld allocations, %ld waits\n",
                 onGuiThread.load(), onAudioThread.load(), locks.load(), allocations.load(), waits.load());
    EXPECT_EQ (locks.load(), 0);
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (waits.load(), 0);
    EXPECT_EQ (host.reportsInsideWrites.load(), 0) << "the plugin called the host back inside its write";
}
