#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <memory>

#include "KyHostWriteScope.h"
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
// - Threads. The message thread (editor, timers, the async apply); host threads (any
//   thread a host calls setParameter, state or dispatcher calls on, one or many); audio
//   threads (processBlock or processBlockBypassed, any number, changing; a host may also
//   write parameters there); the waker's thread (wakes the message thread); the solo
//   guard's high-resolution timer thread. No thread needs to know which thread is the
//   audio thread: no code path below depends on it.
// - Locks, in the order they may be taken: the model lock (ScopedModelLock, recursive),
//   then the framework's locks: a parameter's listener lock, inside it the tree state's
//   adapter listener list and the processor's listener list, the callback lock, the
//   message queue's lock. Nothing takes the model lock while it holds a framework lock:
//   inside a listener callback (parameterChanged) the model lock is never waited for; it
//   is only tried, for an undo's or redo's work that writes no parameter. A thread never
//   writes one parameter inside another's listener callback: a parameter's handler runs
//   after the write that caused it has returned, so no two listener locks are ever held
//   at once. The audio thread takes no lock of ours, never waits, never allocates here.
// - A parameter change (parameterChanged, any thread, inside the framework's locks): the
//   engine takes the value at once. The model lock's holder (its own writes: handler
//   recalls, loads, editor operations, undo and redo) then takes the change into the model
//   itself and queues the parameter's handler (runQueuedHandlers, after the write). Any
//   other thread pushes {index, value} onto changes_ (lock-free ring, in order) and
//   makes sure someone applies it: inside a host's write on the message thread, right
//   after that write (KyHostWriteScope); otherwise the message thread's async apply,
//   woken from other threads through the waker (a semaphore post), once per batch.
// - Applying (applyPendingChanges): only the model lock's holder, outside framework
//   callbacks: the message thread's async apply (tries the lock; a busy lock's holder
//   wakes it again after its release), the outermost acquisition of the model lock by any
//   thread (state calls on host threads, editor operations, undo and redo) before its own
//   work, and state saves. Each change in turn: the model's view of the value, the
//   handler with the change's value, the node (message thread: through the undo manager,
//   joining the current step; elsewhere marked for the message thread). A history clear
//   left by a load off the message thread, the node work, the undo and preset-modified
//   timers and the engine's realignment are the message thread's. Nothing is applied
//   while an undo or redo is performed. So writes from one thread take effect in the
//   order made, and a state saved right after them holds them.
// - While nothing changes, the message thread does no model work (no polling).
// - The state calls take the model lock (waiting for it) on any thread and are complete
//   when they return; the editor's operations take it on the message thread.
// - processBlock calls the engine without a lock of its own: the framework's callback
//   lock keeps two blocks of one instance apart, and nothing else calls it.
class KyzanvellAudioProcessor : public juce::AudioProcessor,
                                public KyParamBase,
                                public PluginSettingState,
                                public KyHostWriteTarget,
                                private juce::AsyncUpdater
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
    // A host's write the model may not have heard (see
    // KyHostWriteTarget): it joins the changes in order when it can matter.
    void hostWriteNotTakenIn (int index, float value) noexcept override;
    // Applies stored output-note set 0..7 to the eight tracks' output notes.
    void loadTrkOutNoteSet (const int& set);

    using KyParamBase::timerCallback;
    void timerCallback (int timerID) override;

    // Takes in the changes made on threads without the model lock (see the contract
    // above). Runs by itself after each change; call it before an operation that must see
    // them. On the message thread the lock is only tried: false (nothing done) while
    // another thread holds it. Elsewhere it waits for the lock.
    bool applyPendingChanges();
    // True while changes, node work, a history clear or an engine realignment wait.
    bool hasPendingModelWork() const noexcept;

    // True from a state load until the engine's snapshot reload has run.
    bool isEngineReloadPending() { return juce::MultiTimer::isTimerRunning (engineReloadTimerId); }

    // The processor's timer ids.
    static constexpr int undoTimerId = 0;
    static constexpr int presetModifiedTimerId = 3;
    static constexpr int engineReloadTimerId = 4;
    static constexpr int applyTimerId = 5;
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
    // A change taken into the model by the lock's holder: its view, its node sync and its
    // handler queued (the handler run at once during an undo or redo: it writes nothing).
    void takeInHoldersChange (int index, float normalised, float rangeValue);
    // A change from a thread without the model lock: into the ring, and an apply asked for.
    void recordChange (int index, float normalised, std::uint8_t flags) noexcept;
    // Wakes the message thread's apply (once until it runs); safe on any thread.
    void requestApply() noexcept;
    void handleAsyncUpdate() override;
    static void applyAfterHostWrite (void* processor);
    // The apply itself (model lock held, outside framework callbacks).
    void applyPendingChangesLocked();
    void applyChange (int index, float normalised, std::uint8_t flags, bool onMessageThread);
    void modelLockTaken() override;
    void modelLockReleasing() override;
    void modelLockReleased() override;
    void runQueuedHandlers() override;
    // The handler of a parameter, if it has one, with its value in range units; true for
    // a snapshot selector.
    bool runHandler (int index, float rangeValue);
    bool hasHandler (int index) const noexcept;

    // What a parameter's change triggers, by table index (filled at construction).
    enum class ParamRoute : std::uint8_t { none, solo, trkSnapshot, bcSnapshot, randomRange, globalSnapshot };
    struct RouteEntry
    {
        ParamRoute route = ParamRoute::none;
        int unit = 0;
    };
    std::vector<RouteEntry> routes_;

    KyParamChangeRing changes_;
    // A change the ring had no room for: the parameter is marked, and its handler runs
    // with the value it holds when the mark is taken in (any thread writes, holder takes).
    std::array<std::atomic<bool>, KyZAN_ParamProfile::numParams> overflowed_ {};
    std::atomic<bool> anyOverflow_ { false };
    std::atomic<bool> applyRequested_ { false };
    // The message thread's apply of changes from other threads takes at most half of its
    // time: the next one waits until as long after the last one ended as it took (message
    // thread only). With the editor open the message loop runs inside the host's idle call,
    // which returns only once no message waits: a host writing faster than its changes can
    // be applied (a slow machine, a debug build) would otherwise keep it there.
    double nextApplyAllowedMs_ = 0.0;
    void runMessageThreadApply();
    std::unique_ptr<KyThreadWaker> waker_;
    // Handlers queued by the holder's own writes, run after the write (holder only).
    std::vector<std::pair<int, float>> queuedHandlers_;
    // Nodes of the holder's own writes on the message thread, brought up after the write
    // ({index, outside the history}; holder only).
    std::vector<std::pair<int, bool>> pendingNodeSyncs_;
    bool runningHandlers_ = false; // holder only
    bool applying_ = false;        // holder only
    std::atomic<bool> applyingNow_ { false }; // written by the holder, read by host threads

    // Applies a state element under the model lock, its writes outside the undo history;
    // false (nothing applied) for null or another tag.
    bool applyStateFromXML (juce::XmlElement* xml);
    class StateLoadAction;
    // The preset path a loaded state may name: only a preset file inside the preset folder.
    juce::String acceptedPresetPath (const juce::String& path) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessor)
};
