#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <vector>

// Copies step positions that the audio thread publishes in atomics into the juce::Values
// the editor binds, on the message thread (a juce::Value must not be set on the audio
// thread). Polls at display rate.
class KyZAN_StepPosPublisher : private juce::Timer
{
public:
    static constexpr int intervalMs = 30;

    KyZAN_StepPosPublisher() = default;
    ~KyZAN_StepPosPublisher() override { stopTimer(); }

    // Registers a pair before start(); the atomic holds -1 until first written.
    void add (const std::atomic<int>& source, juce::Value& target) { pairs_.push_back ({ &source, &target }); }
    void start() { startTimer (intervalMs); }
    void stop() { stopTimer(); }

    // Message thread: copies every changed position now.
    void publish();

private:
    void timerCallback() override { publish(); }

    struct Pair
    {
        const std::atomic<int>* source;
        juce::Value* target;
    };
    std::vector<Pair> pairs_;

    JUCE_DECLARE_NON_COPYABLE (KyZAN_StepPosPublisher)
};
