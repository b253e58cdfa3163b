// A host closing one instance on a worker thread while another instance's editor is open:
// the close may wait for the shared settings file, the other editor must not wait with it.
#include <gtest/gtest.h>
#include "ShownEditor.h"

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
    double longestIdle = 0.0;
    while (! closed.load())
    {
        const auto before = std::chrono::steady_clock::now();
        shown.host.dispatch (effEditIdle);
        longestIdle = std::max (longestIdle, vsthost::msSince (before));
        shown.window->pumpEvents();
        std::this_thread::sleep_for (std::chrono::milliseconds (15));
    }
    closer.join();
    const double closeMs = vsthost::msSince (closing);
    ::close (lockFd);

    std::printf ("the close took %.0f ms, the other editor's longest idle call %.1f ms\n", closeMs, longestIdle);
    // The close waits about two seconds for the lock; the other editor must not wait with it.
    EXPECT_LT (longestIdle, closeMs / 2.0) << "the other editor's idle call waited for the close";
}
