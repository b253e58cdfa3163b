// Host writes from a thread of the host's own while the editor is open: the host's GUI
// thread runs the plugin's message loop through effEditIdle, the audio thread plays. No
// case may hang; each run is guarded by a watchdog that fails a hang, an idle call that
// never returns included (KYZAN_STRESS_RUNS, KYZAN_STRESS_SECONDS lengthen the runs). The
// set-up and tear-down calls of a run report steps too: each gets a watchdog period of its
// own, so a slow module load or editor opening on a busy machine is not taken for a hang.
#include <gtest/gtest.h>
#include "../VstHost.h"
#include "HostWindow.h"
#include "../../common/HangWatchdog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
int envNumber (const char* name, int fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && std::atoi (text) > 0 ? std::atoi (text) : fallback;
}

struct EditorStressCase
{
    const char* what;
    std::vector<int> indexes;
    int pauseMicroseconds;
    bool toggles;
};

const EditorStressCase editorStressCases[] = {
    { "the global track snapshot 100 times a second", { 1437 }, 10000, false },
    { "the track snapshot selectors 100 times a second", { 141, 283, 425, 567, 709, 851, 993, 1135 }, 10000, false },
    { "solos about 770 times a second", { 140, 282, 424, 566 }, 1300, true },
};
} // namespace

TEST (VstEditorStress, HostWritesWhileTheEditorIsOpenAndPlayingNeverHang)
{
    const int runs = envNumber ("KYZAN_STRESS_RUNS", 1);
    const int seconds = envNumber ("KYZAN_STRESS_SECONDS", 3);

    for (const auto& c : editorStressCases)
        for (int run = 0; run < runs; ++run)
        {
            SCOPED_TRACE (c.what);
            kytest::HangWatchdog watchdog (std::string (c.what) + " with the editor open", seconds * 1000 + 30000);

            vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
            watchdog.progress ("module loaded, effect opened");
            auto* effect = host.effect;
            host.timeInfo.tempo = 120.0;
            host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
            host.start (44100.0, 256);
            watchdog.progress ("effect started");

            ERect* rect = nullptr;
            host.dispatch (effEditGetRect, 0, 0, &rect);
            ASSERT_NE (rect, nullptr);
            hostwindow::Window window (120, 140, rect->right - rect->left, rect->bottom - rect->top);
            ASSERT_TRUE (window.isOpen());
            watchdog.progress ("editor size asked, host window open");
            host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
            watchdog.progress ("editor opened");

            std::atomic<bool> stop { false };
            std::thread writer ([&]
            {
                ::pthread_setname_np (::pthread_self(), "host writer");
                std::mt19937 random ((unsigned) run + 1);
                for (size_t n = 0; ! stop.load(); ++n)
                {
                    const int index = c.indexes[n % c.indexes.size()];
                    const float value = c.toggles ? (float) ((n / c.indexes.size()) % 2) : (float) (random() % 8) / 7.0f;
                    effect->setParameter (effect, index, value);
                    std::this_thread::sleep_for (std::chrono::microseconds (c.pauseMicroseconds));
                }
            });
            std::thread audio ([&]
            {
                ::pthread_setname_np (::pthread_self(), "host audio");
                while (! stop.load())
                {
                    host.process (256);
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
                }
            });

            // The host's GUI thread.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
            while (std::chrono::steady_clock::now() < end)
            {
                host.dispatch (effEditIdle);
                watchdog.progress ("an idle call while writing and playing");
                window.pumpEvents();
                std::this_thread::sleep_for (std::chrono::milliseconds (15));
            }

            stop = true;
            writer.join();
            audio.join();
            watchdog.progress ("writer and audio threads stopped");
            host.dispatch (effEditClose);
            watchdog.progress ("editor closed");
            for (int i = 0; i < 5; ++i)
            {
                host.dispatch (effEditIdle);
                window.pumpEvents();
                watchdog.progress ("an idle call after the editor closed");
            }
            std::printf ("%s with the editor open, run %d: %d s, no hang\n", c.what, run + 1, seconds);
        }
}
