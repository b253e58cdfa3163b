#pragma once

#include <JuceHeader.h>

// Reserved MIDI-learn hook: nothing starts its timer or fills it yet; the callback only
// stops the timer and clears the learning flag.
class KyMidiLearnHandler : private juce::Timer
{
public:
    KyMidiLearnHandler() = default;
    ~KyMidiLearnHandler() override { stopTimer(); }

    using juce::Timer::timerCallback;
    void timerCallback() override
    {
        stopTimer();
        isLearning_ = false;
    }

protected:
    bool isLearning_ = false;

    JUCE_DECLARE_NON_COPYABLE (KyMidiLearnHandler)
};
