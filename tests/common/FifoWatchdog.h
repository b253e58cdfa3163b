#pragma once

// A FIFO put where a file is expected, and a watchdog for code that might wait on it: when
// the guarded work has not finished within the time, the watchdog keeps opening the FIFO
// for writing, which lets a reader blocked in open() go on (it then reads end of file), and
// records that it had to. So a test of a fault that would hang fails instead. Plain POSIX:
// the VST2 harness links no JUCE.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kytest
{
class FifoWatchdog
{
public:
    FifoWatchdog (std::string fifoPath, int timeoutMs) : path (std::move (fifoPath))
    {
        made = ::mkfifo (path.c_str(), 0644) == 0;
        thread = std::thread ([this, timeoutMs]
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
            while (! done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));

            while (! done)
            {
                const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                {
                    fired = true;
                    ::close (fd);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            }
        });
    }

    ~FifoWatchdog()
    {
        finish();
        ::unlink (path.c_str());
    }

    FifoWatchdog (const FifoWatchdog&) = delete;
    FifoWatchdog& operator= (const FifoWatchdog&) = delete;

    // Ends the watch; true when someone was blocked on the FIFO and had to be freed.
    bool finish()
    {
        done = true;
        if (thread.joinable())
            thread.join();
        return fired;
    }

    bool wasMade() const { return made; }

    // True while the path is still a FIFO (nobody replaced it).
    bool stillAFifo() const
    {
        struct stat info {};
        return ::lstat (path.c_str(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

private:
    std::string path;
    bool made = false;
    std::atomic<bool> done { false }, fired { false };
    std::thread thread;
};
} // namespace kytest
