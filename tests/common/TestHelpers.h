#pragma once

#include <JuceHeader.h>
#include <functional>

namespace kytest
{
// Runs the message loop for the given time, so timers and async updates fire.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Pumps the message loop until the condition holds or the time runs out.
inline bool pumpUntil (std::function<bool()> condition, int timeoutMs = 2000)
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
} // namespace kytest
