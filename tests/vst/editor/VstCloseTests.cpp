// A host closing one instance on a worker thread while another instance's editor is open:
// the close may wait for the shared settings file, the other editor must not wait with it.
// A host that holds a lock of its own across effClose or the editor's opening, and takes it
// in its handler of the plugin's reports, never hangs.
#include <gtest/gtest.h>
#include "ShownEditor.h"
#include "../../common/HangWatchdog.h"

#include <dlfcn.h>
#include <mutex>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

TEST (VstClose, AnInstanceWaitingForTheSettingsFileAtItsCloseStallsNoOtherEditor)
{
    vsthost::ShownEditor shown;
    auto other = std::make_unique<vsthost::Host> (vsthost::moduleUnderTest (KYZAN_VST_MODULE));

    // Another process writes the settings meanwhile: it holds the settings folder's lock,
    // which a closing instance waits for (about two seconds at most) before it writes.
    const char* config = std::getenv ("XDG_CONFIG_HOME");
    ASSERT_NE (config, nullptr);
    const auto folder = std::filesystem::path (config) / "Tesmaro";
    std::filesystem::create_directories (folder);
    const int lockFd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (lockFd, 0);
    ASSERT_EQ (::flock (lockFd, LOCK_EX | LOCK_NB), 0);

    // The host closes the other instance on a worker thread; its GUI thread keeps idling
    // the open editor.
    std::atomic<bool> closed { false };
    const auto closing = std::chrono::steady_clock::now();
    std::thread closer ([&]
    {
        other.reset();
        closed = true;
    });
    // The close waits at least two seconds for the lock (400 tries 5 ms apart), from a moment
    // after it starts; it then deletes the instance under the message manager's lock, which
    // the other editor's idle calls wait for, longer on a busy machine. Idle calls made within
    // the wait return within it.
    double longestIdle = 0.0;
    int idlesWithinTheWait = 0;
    while (! closed.load())
    {
        const auto before = std::chrono::steady_clock::now();
        shown.host.dispatch (effEditIdle);
        longestIdle = std::max (longestIdle, vsthost::msSince (before));
        const double startedMs = std::chrono::duration<double, std::milli> (before - closing).count();
        idlesWithinTheWait += startedMs >= 100.0 && vsthost::msSince (closing) <= 1800.0 ? 1 : 0;
        shown.window->pumpEvents();
        std::this_thread::sleep_for (std::chrono::milliseconds (15));
    }
    closer.join();
    const double closeMs = vsthost::msSince (closing);
    ::close (lockFd);

    std::printf ("the close took %.0f ms, the other editor's longest idle call %.1f ms, %d idle calls within the wait\n",
                 closeMs, longestIdle, idlesWithinTheWait);
    EXPECT_GT (idlesWithinTheWait, 0) << "the other editor's idle calls waited for the close";
}

namespace
{
enum class Closer { hostThread, guiThread, guiThreadWithEditor, editorReopenedOnGuiThread };

struct LockedCloseCase
{
    const char* what;
    Closer closer;
    bool audioThread; // plays (and hears reports) while the host thread switches snapshots
};

const LockedCloseCase lockedCloseCases[] = {
    { "effClose on a host thread", Closer::hostThread, true },
    { "effClose on the GUI thread", Closer::guiThread, true },
    { "effClose on the GUI thread with the editor open", Closer::guiThreadWithEditor, false },
    { "the editor closed and reopened on the GUI thread", Closer::editorReopenedOnGuiThread, true },
};
} // namespace

// Each round: a host thread switches track 1's snapshots (the plugin then has reports for the
// host), the host's audio thread plays or its GUI thread idles the editor, and the host takes
// its lock L, holds it a moment and closes the effect (or closes and reopens its editor)
// under it; its handler of the plugin's reports takes L. A hang fails the run with the
// threads' wait channels.
TEST (VstClose, ACloseOrAnEditorOpenedUnderTheHostsOwnLockNeverHangs)
{
    constexpr int rounds = 20;
    // One load of the module for the whole test: each round's host opens and closes it.
    void* module = dlopen (vsthost::moduleUnderTest (KYZAN_VST_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr);

    for (const auto& c : lockedCloseCases)
    {
        SCOPED_TRACE (c.what);
        kytest::HangWatchdog watchdog (c.what, 30000);
        std::mutex hostLock;
        int reportsHeard = 0;
        for (int round = 0; round < rounds; ++round)
        {
            vsthost::Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
            host.onAutomate = [&] (int, float) { const std::lock_guard<std::mutex> hold (hostLock); };
            host.start (44100.0, 256);
            // Track 1's first value differs between its snapshots 1 and 3.
            host.effect->setParameter (host.effect, 0, 0.5f);
            vsthost::chunkOf (host);
            std::unique_ptr<hostwindow::Window> window;
            const auto openEditor = [&]
            {
                ERect* rect = nullptr;
                host.dispatch (effEditGetRect, 0, 0, &rect);
                if (window == nullptr && rect != nullptr)
                    window = std::make_unique<hostwindow::Window> (120, 140, rect->right - rect->left, rect->bottom - rect->top);
                host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window->id()));
            };
            if (c.closer == Closer::guiThreadWithEditor || c.closer == Closer::editorReopenedOnGuiThread)
                openEditor();

            std::atomic<bool> switched { false };
            std::thread switcher ([&]
            {
                for (int n = 0; n < 10; ++n)
                {
                    host.effect->setParameter (host.effect, 141, (float) (n % 2) * 2.0f / 7.0f); // trk1_ss
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
                switched = true;
            });
            std::atomic<bool> stopAudio { false };
            std::thread audio ([&]
            {
                while (c.audioThread && ! stopAudio.load())
                {
                    host.process (256);
                    std::this_thread::sleep_for (std::chrono::milliseconds (3));
                }
            });
            while (! switched.load() || host.automated().empty())
            {
                if (window != nullptr)
                {
                    host.dispatch (effEditIdle);
                    window->pumpEvents();
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
                if (! c.audioThread && window == nullptr)
                    break; // nothing of the host's to hear reports in
            }
            switcher.join();
            reportsHeard += host.automated().empty() ? 0 : 1;

            // The host holds L a moment: whatever the plugin's threads tell it meanwhile
            // waits in its handler.
            std::unique_lock<std::mutex> locked (hostLock);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            if (c.closer == Closer::editorReopenedOnGuiThread)
            {
                host.dispatch (effEditClose);
                openEditor();
                locked.unlock();
                for (int n = 0; n < 5; ++n)
                {
                    host.dispatch (effEditIdle);
                    window->pumpEvents();
                }
                stopAudio = true;
                audio.join();
                host.dispatch (effEditClose);
            }
            else
            {
                // The host stops its audio thread (it holds L, which that thread's handler
                // may be waiting for: it does not wait for the thread), then closes.
                stopAudio = true;
                const auto close = [&]
                {
                    host.dispatch (effMainsChanged, 0, 0);
                    host.dispatch (effClose);
                    host.effect = nullptr;
                };
                if (c.closer == Closer::hostThread)
                    vsthost::onHostThread (close);
                else
                    close();
                locked.unlock();
                audio.join();
            }
            watchdog.progress();
        }
        EXPECT_EQ (reportsHeard, rounds) << "the host heard no report in some rounds";
    }
    dlclose (module);
}
