#pragma once

// A watchdog for tests that could hang for good (a deadlock): when the guarded work has
// neither finished nor reported a step within the time, it prints what hung and the names
// and kernel wait channels of the process's threads, and ends the process with a failure,
// so ctest reports the hang instead of waiting for its own timeout. Plain POSIX: the VST2
// harness links no JUCE.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace kytest
{
class HangWatchdog
{
public:
    HangWatchdog (std::string what, int timeoutMs) : description (std::move (what))
    {
        thread = std::thread ([this, timeoutMs]
        {
            std::unique_lock<std::mutex> lock (mutex);
            // A busy machine only slows the work: a step reported within a period earns it
            // another period, so a hang is reported within two periods of the last step.
            for (auto seen = steps;; seen = steps)
            {
                if (condition.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return done; }))
                    return;
                if (steps == seen)
                    break;
            }

            std::fflush (stdout); // what the runs before printed
            std::fprintf (stderr, "HANG: %s made no step within %d ms; threads:\n", description.c_str(), timeoutMs);
            printThreads();
            std::fflush (stderr);
            ::_exit (1);
        });
    }

    ~HangWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        condition.notify_all();
        thread.join();
    }

    // The guarded work has made a step (for example an idle call returned).
    void progress()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++steps;
    }

    HangWatchdog (const HangWatchdog&) = delete;
    HangWatchdog& operator= (const HangWatchdog&) = delete;

private:
    static std::string firstLine (const std::string& path)
    {
        std::ifstream in (path);
        std::string line;
        std::getline (in, line);
        return line;
    }

    static void printThreads()
    {
        if (DIR* tasks = ::opendir ("/proc/self/task"))
        {
            while (const auto* entry = ::readdir (tasks))
            {
                const std::string tid = entry->d_name;
                if (tid == "." || tid == "..")
                    continue;
                const auto base = "/proc/self/task/" + tid;
                std::fprintf (stderr, "  %s %s waiting in %s\n", tid.c_str(), firstLine (base + "/comm").c_str(),
                              firstLine (base + "/wchan").c_str());
            }
            ::closedir (tasks);
        }
    }

    std::string description;
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    unsigned long steps = 0;
    std::thread thread;
};
} // namespace kytest
