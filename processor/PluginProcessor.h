#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "KyHostWriteTarget.h"
#include "KyParamBase.h"
#include "KyParamChangeRing.h"
#include "KyParamRecord.h"
#include "KyThreadWaker.h"
#include "KyUndoStepHold.h"
#include "PluginSettingState.h"
#include "KyZAN_MainEngine.h"

// The host-facing processor: at once the framework processor, the parameter model and
// the settings part. Owns the sequencer engine.
//
// Thread contract (the one place it is written; other files and the README point here):
// - The model lock (ScopedModelLock, recursive) guards the model: values, snapshot trees,
//   track names, the undo history. Any thread but an audio thread may hold it. The preset
//   name has a lock of its own.
// - Each parameter has one record (KyParamRecord), read and written without a lock,
//   allocation or wait: its last write (any writer), the write taken in (the holder), what
//   waits to be told (any thread marks, the telling thread takes) and what the host holds (the
//   host's writes, the holder for a state the host restores, the telling thread). Every write
//   takes a place among all writes of the model (64 bits, never coming round).
// - A write the holder does not make (a host's, a control's) is recorded there with its place
//   and time and queued; the engine takes it at once. While the queue is full, each parameter
//   keeps only its last such write; the edits of a unit made while a lost switch of it was in
//   force land nowhere.
// - The processor's own thread takes recorded writes in, in the order of their places, then
//   realigns the engine; it frees the lock after the write that ends 10 ms of taking in. A
//   state save takes in, on its own thread and at once, every write made before it.
// - The holder's own write sets parameter and model together and replaces the recorded
//   writes of it made before; a handler's during a take-in leaves a parameter whose
//   recorded write waits to that write.
// - The host hears, inside its idle and audio calls only, each gesture in the order made and
//   each parameter's value once it differs from what the host holds: its own last write, a
//   state it gave, or the last value told. A host write that lands after a value's decision,
//   before the next such call, makes that call tell the value the plugin holds.
// - Audio threads only record, play and tell.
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
    // engine takes the value; a write that is not the holder's own is recorded.
    void parameterChanged (int index, float normalised) override;

    // The module's entry (see KyHostWriteTarget).
    void hostWrite (int index, float value) override;
    bool hostWriteText (int index, const char* text) override;
    bool hostReadBack (int index, float& value) const noexcept override;
    void markForHost (int index, Notice notice) noexcept override;
    int takeTold (Told* into, int room) noexcept override;
    void writeState (std::vector<char>& into) override;
    void effectClosing() override;

    // Applies stored output-note set 0..7 to the eight tracks' output notes.
    void loadTrkOutNoteSet (const int& set);

    using KyParamBase::timerCallback;
    void timerCallback (int timerID) override;

    // True while recorded writes or the engine's realignment wait.
    bool hasPendingModelWork() const noexcept;

    // Moves the place of the next write on by count, as if so many writes had been made
    // (tests of a long lifetime; any thread).
    void skipWritePlaces (std::uint64_t count) noexcept { nextSeq_.fetch_add (count); }

    // The processor's timer ids (message thread).
    static constexpr int presetModifiedTimerId = 3;
    static constexpr int retryIntervalMs = 5;
    // The longest the processor's own thread takes writes in at once.
    static constexpr double takeInSliceMs = 10.0;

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
    KyUndoStepHold undoStepHold_ { *this,
                                   [this] { stepHeld_ = true; requestNewUndoStep(); },
                                   [this] { stepReleasedAt_ = juce::Time::getMillisecondCounter(); stepHeld_ = false; } };
    // The current undo step is still open: a press holds it or its last change (or
    // release) is less than 60 ms old (holder).
    bool isUndoStepOpen() const noexcept { return KyParamBase::isUndoStepOpen (juce::Time::getMillisecondCounter()); }

private:
    // Holder: stores the live values into the current snapshots, hands the engine numeric
    // copies of the track and chainer snapshot trees made now and reloads every snapshot
    // of every unit from them.
    void reloadEngineFromModel();
    // The engine is realigned with the model on the processor's own thread, soon.
    void realignEngine() noexcept;

    // Records a write the holder does not make (any thread; see the contract), made at the
    // module's entry or through the parameter (which then holds the value already).
    enum class WriteRoad : bool { entry, parameter };
    void recordWrite (int index, float normalised, WriteRoad road);
    // Wakes the processor's thread to take writes in (once until it runs; any thread).
    void wakeTaker() noexcept;
    // The processor's own thread: takes recorded writes in, slice by slice, then realigns
    // the engine.
    void runTakeIn();
    // Holder: takes in recorded writes in order, for at most budgetMs (0: no limit), up to
    // the write at place until. True when none of those waits any more.
    bool takeInRecordedWrites (double budgetMs, std::uint64_t until);
    void takeInRecordedWrite (const KyParamChangeRing::Change& change);
    // Holder: sets the parameter; outside a handler the write replaces the recorded writes
    // of it made before.
    void setParameterAsHolder (int index, float value) override;
    // Holder: the parameter shows the value. The host is to be told it, unless it is the
    // host's own: a write of the host's taken in (heard when written), or a value of a state
    // the host restores (heard now).
    void showValue (int index, float value, bool hostsWrite = false);
    void valueTaken (int index, float rangeValue) override;
    // The handler of a parameter, if it has one, with its value in range units.
    void runHandler (int index, float rangeValue);

    // What a parameter's change triggers, by table index (filled at construction): its
    // handler with the handler's unit, the snapshot unit it switches (a selector) and the one
    // whose snapshot values it is, or -1.
    enum class ParamRoute : std::uint8_t { none, solo, trkSnapshot, bcSnapshot, randomRange, globalSnapshot };
    struct RouteEntry
    {
        ParamRoute route = ParamRoute::none;
        int unit = 0;
        int switches = -1;
        int valueOf = -1;
    };
    std::vector<RouteEntry> routes_;
    std::array<int, numSnapshotUnits> selectorOf_ {};
    bool isSelector (int index) const noexcept { return routes_[(size_t) index].switches >= 0; }

    // The records, the queue of recorded writes and the next place.
    std::array<KyParamRecord, KyZAN_ParamProfile::numParams> records_;
    KyParamChangeRing changes_;
    std::atomic<std::uint64_t> nextSeq_ { 0 };
    // Bit 0: the queue was found full; every write then keeps to its record alone until the
    // holder has taken those in. Above it, twice the writers deciding where a write goes.
    std::atomic<std::uint32_t> overflow_ { 0 };
    bool keptWritesWait_ = false; // holder: writes kept to their records alone are still to take in
    std::vector<std::pair<std::uint64_t, int>> overflowWrites_; // holder's scratch
    // Per snapshot unit: the place of its selector's last write kept out of the queue, and of
    // a kept switch that a later write replaced before it was taken in (0: none). The edits of
    // the unit made after such a lost switch land nowhere, up to the place of the selector's
    // write that ends it: the next one taken in, or the holder's own (holder: lostSwitchUntil_).
    std::array<std::atomic<std::uint64_t>, numSnapshotUnits> lastKeptSwitch_ {}, lostSwitchFrom_ {};
    std::array<std::uint64_t, numSnapshotUnits> lostSwitchUntil_ {};
    void noteLostSwitch (int unit) noexcept;
    // Holder: the write of the parameter at seq is taken in, or replaced by the holder's own.
    void markApplied (int index, std::uint64_t seq) noexcept;
    bool madeInLostSnapshot (int index, std::uint64_t seq) const noexcept;
    bool lostSwitchInForce (int unit, std::uint64_t seq) const noexcept;

    // What waits to be told: some record's toTell is set (any thread); the telling thread's:
    // some record's toldAs is set.
    std::atomic<bool> tellWaiting_ { false };
    bool toldValuesToCheck_ = false;
    std::atomic<bool> takeInRequested_ { false };
    std::atomic<bool> takingIn_ { false };
    std::unique_ptr<KyThreadWaker> taker_;
    bool insideTakeIn_ = false;    // holder: taking recorded writes in
    bool writingAsHolder_ = false; // holder: its own write of a parameter is under way
    bool hostGaveValue_ = false;   // holder: it writes the values of a state the host restores

    bool settingsSaved_ = false;

    // Applies a state element under the model lock, its writes outside the undo history;
    // false (nothing applied) for null or another tag.
    bool applyStateFromXML (juce::XmlElement* xml);
    class StateLoadAction;
    // The preset path a loaded state may name: only a preset file inside the preset folder.
    juce::String acceptedPresetPath (const juce::String& path) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyzanvellAudioProcessor)
};
