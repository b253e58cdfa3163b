#pragma once

#include <JuceHeader.h>
#include <functional>
#include <map>

// Keeps what one press writes, from the press to its release, in one undo step. A press
// is a change gesture begun on the message thread (a stroke over sliders, a drag, a
// selector click) or a command button held down (its repeats). The first press of a burst
// opens a new step; while any press is held no step closes; the step closes 60 ms after
// the last release, as after any other change.
//
// Message thread only: gestures begun on other threads (none from a VST2 host) are not
// presses and are ignored.
class KyUndoStepHold : private juce::AudioProcessorListener
{
public:
    // Listens to the processor's change gestures until destroyed. firstPress is called on
    // the first press of a burst, lastRelease on the last release (neither may wait:
    // gestures arrive inside the framework's listener calls).
    KyUndoStepHold (juce::AudioProcessor& processor, std::function<void()> firstPress,
                    std::function<void()> lastRelease);
    ~KyUndoStepHold() override;

    void hold();
    void release();

    // True while a press is held: no step closes then.
    bool isHeld() const noexcept { return held_ > 0; }

    // Ends every change gesture begun on the message thread that is still open (the host is
    // told of each end). The framework's slider attachment ends none when it is deleted, so
    // an editor closed in the middle of a drag would hold the undo step open for good.
    void endOpenGestures();

    // Ends the open gestures when it goes: the editor holds one that goes after its panels.
    class EditorScope
    {
    public:
        explicit EditorScope (KyUndoStepHold& hold) : hold_ (hold) {}
        ~EditorScope() { hold_.endOpenGestures(); }

    private:
        KyUndoStepHold& hold_;
        JUCE_DECLARE_NON_COPYABLE (EditorScope)
    };

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override;

    juce::AudioProcessor& processor_;
    std::function<void()> firstPress_;
    std::function<void()> lastRelease_;
    int held_ = 0; // message thread
    // Gestures begun on the message thread and not ended yet: parameter index -> count
    // (message thread).
    std::map<int, int> openGestures_;

    JUCE_DECLARE_NON_COPYABLE (KyUndoStepHold)
};
