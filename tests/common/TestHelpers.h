#pragma once

#include <JuceHeader.h>
#include <filesystem>
#include <functional>

namespace kytest
{
// Runs the message loop for the given time, so timers and async updates fire.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// How long a wait for another thread or the message loop polls: generous, since a sanitizer
// build beside busy processes runs many times slower than an idle machine.
constexpr int waitDeadlineMs = 20000;

// Pumps the message loop until the condition holds or the time runs out.
inline bool pumpUntil (std::function<bool()> condition, int timeoutMs = waitDeadlineMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pumpMessages (5);
    }
    return true;
}

// Waits until the processor has taken in every write recorded so far and done what follows
// (the engine's realignment, the reports to the host), running the message loop meanwhile.
template <typename Processor>
bool settle (Processor& p, int timeoutMs = waitDeadlineMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (p.hasPendingModelWork())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

// The threads this process runs now.
inline int threadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
        ++count;
    return count;
}
} // namespace kytest
