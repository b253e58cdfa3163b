#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "KyHostWriteTarget.h"
#include "KyParamBase.h"
#include "KyParamChangeRing.h"
#include "KyThreadWaker.h"
#include "KyUndoStepHold.h"
#include "PluginSettingState.h"
#include "KyZAN_MainEngine.h"

// The host-facing processor: at once the framework processor, the parameter model and
// the settings part. Owns the sequencer engine.
//
// Thread contract (the one place it is written):
// - The model lock (ScopedModelLock, recursive) guards the whole model: values, snapshot
//   trees, names, the undo history. Its holder may be any thread but an audio thread.
// - Every parameter write the holder does not make (a host's, at the module's entry; a
//   control's, by the parameter) is recorded in order with its value and time, without
//   waiting, locking or allocating; the engine takes the value at once.
// - The holder applies recorded writes in order: at each outermost acquisition that waits
//   and on the message thread in 10 ms slices at least 10 ms apart (also right after a
//   host's write there). A run of one parameter's writes keeps its last; a value within
//   1e-6 of the model's does nothing. Nothing is applied inside a listener call of the
//   framework's; a handler runs after the write that caused it has returned.
// - The holder's own writes set the parameter, the model and the undo history at once;
//   the host is told, unless a write of that parameter waits to be taken in.
// - A host's values (its writes, a state it restores) reach the parameters through the
//   client's own write, never reported back; getParameter answers a write not yet applied.
// - The queue holds 8192 writes. When full, a host's write that is no audio thread's waits
//   for room (up to a second, taking writes in itself when it gets the lock). Otherwise,
//   and for a control's write, it waits apart (its parameter's newest such write) and is
//   applied after the writes queued before it, out of order among the writes waiting so:
//   snapshot selections first.
// - Audio threads only record and play; while nothing changes the message thread does no
//   model work.
class KyzanvellAudioProcessor : public juce::AudioProcessor,
                                public KyParamBase,
                                public PluginSettingState,
                                public KyHostWriteTarget
{
public:
    KyzanvellAudioProcessor();
    ~KyzanvellAudioProcessor() override;

    const juce::String getName() const override { return "KY-ZAN_vell"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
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

    // Every write of a parameter, on the writer's thread inside the framework's call: the
    // engine takes the value; a write the model lock's holder does not make is recorded.
    void parameterChanged (int index, float normalised) override;

    // The module's entry (see KyHostWriteTarget).
    void hostWrite (int index, float value) override;
    bool hostWriteText (int index, const char* text) override;
    bool hostReadBack (int index, float& value) const noexcept override;
    void setQuietWrite (QuietWrite write, void* context) noexcept override;
    void effectClosing() override;

    // Applies stored output-note set 0..7 to the eight tracks' output notes.
    void loadTrkOutNoteSet (const int& set);

    using KyParamBase::timerCallback;
    void timerCallback (int timerID) override;

    // Takes in every write recorded so far, if the model lock can be had at once (false
    // otherwise: nothing done).
    bool applyPendingChanges();
    // True while recorded writes or the engine's realignment wait.
    bool hasPendingModelWork() const noexcept;

    // True from a state load until the engine's snapshot reload has run.
    bool isEngineReloadPending() { return juce::MultiTimer::isTimerRunning (engineReloadTimerId); }

    // The processor's timer ids.
    static constexpr int undoTimerId = 0;
    static constexpr int presetModifiedTimerId = 3;
    static constexpr int engineReloadTimerId = 4;
    static constexpr int applyTimerId = 5;
    static constexpr int retryIntervalMs = 5;
    // The longest the message thread's apply runs at once.
    static constexpr double applySliceMs = 10.0;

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
    KyUndoStepHold undoStepHold_ { *this, [this] { requestNewUndoStep(); },
                                   [this] { juce::MultiTimer::startTimer (undoTimerId, 60); } };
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

    // Records a write the holder does not make (any thread; see the contract); atEntry for
    // a host's write at the module's entry.
    void recordWrite (int index, float normalised, bool atEntry);
    // A host's write that found the queue full waits for room, taking writes in itself
    // when it gets the model lock, unless it is an audio thread (one that ran a block here,
    // or of real-time priority); true once the write is queued, false after
    // fullQueueWaitMs.
    bool waitForRoom (const KyParamChangeRing::Change& change);
    static constexpr juce::uint32 fullQueueWaitMs = 1000;
    // True while a write of the parameter is recorded and not yet taken in.
    bool hasWriteToTakeIn (int index) const noexcept override;
    // Holder: takes in the writes recorded before the call, in order (for at most budgetMs
    // when above 0), then those that waited apart. True when all were taken in.
    bool takeInRecordedWrites (double budgetMs);
    void takeInRecordedWrite (const KyParamChangeRing::Change& change);
    // Wakes the message thread's apply timer (once until it runs); safe on any thread.
    void requestApply() noexcept;
    // The engine is realigned with the model on the message thread, soon.
    void realignEngine() noexcept;
    void runApplyTimer();
    void modelLockTaken() override;
    void valueTaken (int index, float rangeValue) override;
    // The handler of a parameter, if it has one, with its value in range units; true for
    // a snapshot selector.
    bool runHandler (int index, float rangeValue);

    // The threads that ran a block lately, and the thread last seen running the message
    // loop: lock-free checks for the writer's own facts.
    void noteAudioThread() noexcept;
    bool isAudioThread() const noexcept;
    bool isKnownMessageThread() const noexcept;
    void noteMessageThread() noexcept;

    // What a parameter's change triggers, by table index (filled at construction).
    enum class ParamRoute : std::uint8_t { none, solo, trkSnapshot, bcSnapshot, randomRange, globalSnapshot };
    struct RouteEntry
    {
        ParamRoute route = ParamRoute::none;
        int unit = 0;
    };
    std::vector<RouteEntry> routes_;

    // The recorded writes. Per parameter: written_ holds its last recorded write (ordinal
    // and value, see recordWrite; the recorder), applied_ the ordinal taken in last (the
    // holder). A parameter whose two ordinals differ has a write still to take in.
    KyParamChangeRing changes_;
    std::array<std::atomic<std::uint64_t>, KyZAN_ParamProfile::numParams> written_ {};
    std::array<std::atomic<std::uint32_t>, KyZAN_ParamProfile::numParams> applied_ {};
    // Per parameter, its newest write that found the queue full (ordinal and value as in
    // written_; 0 for none), and whether any waits so.
    std::array<std::atomic<std::uint64_t>, KyZAN_ParamProfile::numParams> apart_ {};
    std::atomic<bool> writesWaitApart_ { false };
    std::atomic<bool> applyRequested_ { false };
    std::unique_ptr<KyThreadWaker> waker_;
    bool applying_ = false; // holder
    double nextSliceAt_ = 0.0; // message thread: the apply timer's next slice, not before

    std::array<std::atomic<juce::Thread::ThreadID>, 16> audioThreads_ {};
    std::atomic<unsigned> nextAudioThreadSlot_ { 0 };
    std::atomic<juce::Thread::ThreadID> messageThread_ { nullptr };

    bool settingsSaved_ = false;

    // Applies a state element under the model lock, its writes outside the undo history;
    // false (nothing applied) for null or another tag.
    bool applyStateFromXML (juce::XmlElement* xml);
    class StateLoadAction;
    // The preset path a loaded state may name: only a preset file inside the preset folder.
    juce::String acceptedPresetPath (const juce::String& path) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessor)
};
