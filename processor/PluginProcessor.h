#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <memory>

#include "KyParamBase.h"
#include "KyUndoStepHold.h"
#include "PluginSettingState.h"
#include "KyZAN_MainEngine.h"

// The host-facing processor: at once the framework processor, the parameter model and
// the settings part. Owns the sequencer engine.
//
// Threads: processBlock runs on the audio thread and calls the engine without a lock of its
// own: the framework's callback lock already keeps two blocks of one instance apart, and
// nothing else calls the engine's processBlock. A parameter change reaches the engine on
// the thread that made it. Its model work runs on that thread when it holds the model lock
// (a state call, the message thread), and on a host thread other than the audio thread for
// a parameter with a handler (snapshot selectors, solo, random range), which waits for the
// lock as a state call does; otherwise the deferred-change timer does it on the message
// thread (KyParamBase gives the model's thread contract). So a host's writes from one
// thread take effect in the order it made them. The state calls take the model lock on any
// thread and are complete when they return. Timers run on the message thread, the solo
// guard on its own high-resolution thread. audioThreads_: written by processBlock's
// threads, read by any thread in the listener.
class KyzanvellAudioProcessor : public juce::AudioProcessor,
                                public KyParamBase,
                                public PluginSettingState
{
public:
    KyzanvellAudioProcessor();
    ~KyzanvellAudioProcessor() override;

    const juce::String getName() const override { return "KY-ZAN_vell"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool silenceInProducesSilenceOut() const override { return false; }

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Applies stored output-note set 0..7 to the eight tracks' output notes.
    void loadTrkOutNoteSet (const int& set);

    using KyParamBase::timerCallback;
    void timerCallback (int timerID) override;

    // Message thread: the model work of parameter changes made on other threads (node
    // copies, handlers with the values the parameters hold now, a pending clear of the
    // undo history), then the engine realigned if a snapshot moved. Runs by itself every
    // few milliseconds; call it before an operation that must see those changes. Returns
    // false (doing nothing) while a host thread is in a state call.
    bool applyDeferredChanges();
    // A host thread inside a state call (model lock held): runs the handlers of changes
    // deferred from other threads here, so the state it saves holds them; the nodes still
    // follow on the message thread.
    void runDeferredHandlersHere();

    // True from a state load until the engine's snapshot reload has run.
    bool isEngineReloadPending() { return juce::MultiTimer::isTimerRunning (engineReloadTimerId); }

    // The processor's timer ids.
    static constexpr int undoTimerId = 0;
    static constexpr int presetModifiedTimerId = 3;
    static constexpr int engineReloadTimerId = 4;
    static constexpr int deferredChangeTimerId = 5;
    static constexpr int deferredChangeIntervalMs = 10;
    static constexpr int retryIntervalMs = 5;

    // The state XML (host chunk, preset files, clipboard). saveStateToXML writes the
    // attributes into the given element and appends the three snapshot trees; it also
    // stores the live values into the snapshots in use. loadStateFromXML applies an
    // element (null or another tag: nothing happens) and clears the undo history.
    void saveStateToXML (juce::XmlElement& xml);
    juce::XmlElement getXmlStateForSaveingPreset();
    void loadStateFromXML (juce::XmlElement* xml);
    // Message thread: loads a state element (a preset, a paste) as one undo step that
    // undoes the whole state, snapshots included; the history before it stays. False for
    // another tag (nothing happens).
    bool loadStateAsUndoStep (const juce::XmlElement& xml);

    // Counts the states loadStateFromXML applied (host restores, presets, pastes); written
    // by the loading thread when a load is complete, polled by the editor on the message
    // thread to show the loaded instrument names.
    std::atomic<juce::uint32> stateLoadCount_ { 0 };

    std::unique_ptr<KyZAN_MainEngine> engine_;
    juce::Value fallbackStepPos_;

    // One press, one undo step: the editor's change gestures hold the step open, and the
    // editor holds it for a repeat button held down (message thread).
    KyUndoStepHold undoStepHold_ { *this, *undoManager_, [this] { juce::MultiTimer::startTimer (undoTimerId, 60); } };
    // The current undo step is still open: a press holds it or the undo timer has not
    // closed it yet (message thread).
    bool isUndoStepOpen() { return undoStepHold_.isHeld() || juce::MultiTimer::isTimerRunning (undoTimerId); }

private:
    // Starts the one-shot engine reload (100 ms, restarted by a new start), which fills
    // every snapshot of every unit from the model.
    void handSnapshotTreesToEngine();
    // Message thread, model lock held: stores the live values into the current snapshots,
    // hands the engine numeric copies of the track and chainer snapshot trees made now
    // and reloads every snapshot of every unit from them.
    void reloadEngineFromModel();
    // The model's reaction to a change, on a thread holding the model lock.
    void applyModelChange (const juce::String& parameterID, int index, float newValue);
    // The handler an id selects, if any; true for a snapshot selector.
    bool runHandler (const juce::String& parameterID, float newValue);
    static bool hasHandler (const juce::String& parameterID);
    // The model lock for a host thread inside the framework's notification of a change
    // of the parameter at index; null when the change is superseded (see the definition).
    std::unique_ptr<ScopedModelLock> waitForModelLock (int index);
    // Remembers the calling thread as one the host runs processBlock on (a few slots,
    // filled without a lock); isAudioThread tells whether the caller is one of them.
    void noteAudioThread() noexcept;
    bool isAudioThread() const noexcept;
    std::array<std::atomic<juce::Thread::ThreadID>, 16> audioThreads_ {};
    // The handler of a change deferred from another thread, with the parameter's value now.
    void runDeferredHandler (int index);
    // Applies a state element under the model lock, its writes outside the undo history;
    // false (nothing applied) for null or another tag.
    bool applyStateFromXML (juce::XmlElement* xml);
    class StateLoadAction;
    // The preset path a loaded state may name: only a preset file inside the preset folder.
    juce::String acceptedPresetPath (const juce::String& path) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessor)
};
