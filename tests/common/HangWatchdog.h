#pragma once

// A watchdog for tests that could hang for good (a deadlock): when the guarded work has
// neither finished nor reported a step within the time, it prints what hung, its last step,
// the names and kernel wait channels of the process's threads and every thread's stack (gdb
// attached to the process, when gdb is installed), and ends the process with a failure, so
// ctest reports the hang instead of waiting for its own timeout. Plain POSIX: the VST2
// harness links no JUCE.

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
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
            const char* step = lastStep;
            lock.unlock(); // a step reported meanwhile does not wait: the stacks show where each thread is

            std::fflush (stdout); // what the runs before printed
            std::fprintf (stderr, "HANG: %s made no step within %d ms (last step: %s); threads:\n", description.c_str(),
                          timeoutMs, step);
            printThreads();
            printStacks();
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

    // The guarded work has made a step (for example an idle call returned); a hang report
    // names the last step (a string literal) after it.
    void progress (const char* step = "a step")
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++steps;
        lastStep = step;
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

    // Every thread's stack, from gdb attached to this process (its output goes to stderr);
    // a gdb that has not finished within two minutes is killed, which lets the process go.
    static void printStacks()
    {
        static constexpr const char* gdb = "/usr/bin/gdb";
        if (::access (gdb, X_OK) != 0)
            return;

        // Under Yama's ptrace scope 1 only a tracer the process names may attach.
        ::prctl (PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        const auto pid = std::to_string (::getpid());
        const char* argv[] = { gdb, "-nx", "-batch", "-iex", "set debuginfod enabled off", "-p", pid.c_str(),
                               "-ex", "thread apply all bt", nullptr };
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init (&actions);
        ::posix_spawn_file_actions_adddup2 (&actions, STDERR_FILENO, STDOUT_FILENO);
        ::posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", 0, 0);
        std::fprintf (stderr, "Stacks (gdb):\n");
        std::fflush (stderr);
        pid_t child = 0;
        if (::posix_spawn (&child, gdb, &actions, nullptr, const_cast<char* const*> (argv), environ) == 0)
        {
            const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::minutes (2);
            int status = 0;
            while (::waitpid (child, &status, WNOHANG) == 0)
            {
                if (std::chrono::steady_clock::now() > giveUpAt)
                {
                    ::kill (child, SIGKILL);
                    ::waitpid (child, &status, 0);
                    std::fprintf (stderr, "gdb did not finish within two minutes\n");
                    break;
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (50));
            }
        }
        ::posix_spawn_file_actions_destroy (&actions);
    }

    std::string description;
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    unsigned long steps = 0;
    const char* lastStep = "none";
    std::thread thread;
};
} // namespace kytest
