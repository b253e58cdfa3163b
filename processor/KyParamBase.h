#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "KyHostWriteTarget.h"
#include "KyMidiLearnHandler.h"
#include "KyParameter.h"
#include "KyPatternSnapshotHandler.h"
#include "KyParam_RndRstShift_Utils.h"
#include "KyZAN_ParamProfile.h"

// The parameter and pattern-state model: the framework parameter state holding the 1439
// parameters, the undo manager, the parameter table and the snapshot trees.
//
// Threads: the processor's header (PluginProcessor.h) gives the whole thread contract. The
// model (values, snapshot trees and current snapshots, names, copy/paste pairs, the undo
// history, the solo guard, step-editing scratch) belongs to the thread holding the model lock.
class KyParamBase : public KyMidiLearnHandler,
                    public juce::MultiTimer,
                    public KyParameter::Listener,
                    public KyPatternSnapshotHandler,
                    public KyParam_RndRstShift_Utils
{
public:
    KyParamBase();
    ~KyParamBase() override;

    using KyMidiLearnHandler::timerCallback;
    void timerCallback (int timerID) override;

    void changeTrkSnapshot (int track, int snapshot) override;
    void changeBcSnapshot (int chainer, int snapshot) override;
    void handleCopyPasteTrkSnapshot() override;
    void handleCopyPasteBcSnapshot() override;
    void initializeSnapshot() override {}
    void snapshotValTreeToXml (juce::XmlElement& parent) override;

    // Registers the 1439 parameters in table order, feeding each default to the
    // listener, then builds the three snapshot trees.
    void makeMyParamState();

    // The one road by which the program writes a parameter (any thread but an audio
    // thread; takes the model lock): the parameter takes normalised x range end (the host
    // is told), then the model takes it into its copy and the undo history, and the change's
    // handler runs before this returns, outside the framework's callbacks. A value the model
    // holds already changes nothing more. Indexes outside the table are ignored.
    void setValueToValueTree (int paramIndex, float normalised);

    // Normalised value (0..1) of the parameter at a table index; 0 for a bad index.
    float getNormalisedValue (int paramIndex) const;

    // Step editing of the shown lanes (message thread). op: 0 rotate left, 1 rotate
    // right, 2 up, 3 down, 4 random, 5 reset, 6 set to value. The writes of one call
    // follow one another without a pause, so they make one undo step.
    void shiftStepValues (const int& trk, const int& blk, const int& op, const float& value);
    void rndRstMSliders (const int& mode);
    void setAllStepVal (const float& value);

    // Exclusive solo, the handler of "trk" T "_sl" (model lock held). The guard counts 50 ms
    // from the time the change was written (changeTime_), however late it is taken in.
    void soloHandler (int track, float value);
    // True while the last acting solo change's guard holds at the time given (the
    // millisecond counter; by default now).
    bool soloGuardHolds (std::uint32_t atTime) const noexcept;
    bool soloGuardHolds() const noexcept { return soloGuardHolds (juce::Time::getMillisecondCounter()); }
    // Ends the guard now, as its timer would (takes the model lock).
    void endSoloGuard();

    // The global track snapshot switch, the handler of "g_trk_snap" (model lock held).
    void changeGlobalTrkSnapshot (float value);

    // Stores the live values of every track and chainer into the snapshot each is on and
    // the eight track selections into the current global snapshot (never undoable).
    void storeLiveValuesInSnapshots();

    // Writes the snapshot values of a loaded state (its children "snapshot_trk",
    // "snapshot_bc", "snapshot_gtrk" and their nodes, each found by its name) into the
    // model's own trees, in place and outside the undo history: the undo steps recorded
    // before and after a load keep acting on the trees the model holds. Every node gets
    // exactly its own parameters' values, as numbers; a value, node or unit the loaded
    // tree lacks reads 0, a tree it lacks stays as it is. Nothing else of the loaded
    // trees (other names, more nodes or values) is taken.
    void loadSnapshotTrees (const juce::ValueTree& state);

    // A snapshot-tree value as a number in 0..1: numbers and texts read alike; a missing
    // node or property, a non-numeric or non-finite value reads 0.
    static float readSnapshotValue (const juce::ValueTree& node, const juce::Identifier& property);

    // A snapshot number from a selector's value in range units: truncated, never outside
    // 0..7 (a value that is not a number reads 0).
    static int snapshotNumber (float value) noexcept;
    // The name of a unit's snapshot node ("snap1".."snap8"); clamped to 0..7.
    static const juce::Identifier& snapshotNodeName (int snapshot) noexcept;

    // True while the undo manager performs an undo or redo (holder): the handlers then store
    // and recall nothing, since the history already holds every write of the step (the
    // stores into the node a switch leaves included).
    bool isUndoingOrRedoing() const;

    // The model's copy of a parameter's normalised value (holder): what the writes taken in
    // so far left. A switch stores this copy into the snapshot it leaves.
    float modelValue (int paramIndex) const;

    // The next change recorded into the undo history opens a new step (any thread: a press
    // on the message thread asks for it without the model lock).
    void requestNewUndoStep() noexcept { newUndoStepRequested_.store (true); }

    // A step closes undoGroupMs after its last change (by the times the changes were
    // written); a stream of recorded writes that never pauses is cut into steps of about
    // maxActionsPerStep actions, so the history (its newest 30 steps) stays bounded.
    static constexpr std::uint32_t undoGroupMs = 60;
    static constexpr int maxActionsPerStep = 1000;

    // Wrap-safe order of two readings of the millisecond counter.
    static constexpr bool isAtOrAfter (std::uint32_t value, std::uint32_t reference) noexcept
    {
        return (std::int32_t) (value - reference) >= 0;
    }

    // Parameter ids as identifiers, in table order (property and attribute names).
    std::vector<juce::Identifier> paramIdentifiers_;

    // Table index of a parameter id (whole string, letter case included); -1 for none.
    int paramIndexOf (const juce::String& id) const;

    std::unique_ptr<juce::AudioProcessorValueTreeState> apvts_;
    std::unique_ptr<juce::UndoManager> undoManager_;
    std::unique_ptr<KyZAN_ParamProfile> paramProfile_;
    juce::StringArray paramIds_;
    std::atomic<bool> isLoadingState_ { false };
    std::atomic<bool> isReady_ { false };
    std::unordered_map<int, int> muteParamIndex_;
    std::unordered_map<int, int> soloParamIndex_;
    int trkOutNoteParamIndex_[8];
    juce::String instrumentNames_[8];

    // The engine is to be realigned with the model (a switch taken in, an undo or redo
    // that moved a selection, a loaded state).
    std::atomic<bool> engineResyncPending_ { false };

    // The model lock, held for the lifetime of the object. Recursive. tryOnly gives up at
    // once when another thread holds it (see isLocked).
    class ScopedModelLock
    {
    public:
        explicit ScopedModelLock (KyParamBase& model, bool tryOnly = false);
        ~ScopedModelLock();
        bool isLocked() const noexcept { return locked_; }

    private:
        KyParamBase& model_;
        bool locked_ = false;
        JUCE_DECLARE_NON_COPYABLE (ScopedModelLock)
    };

    // True on the thread that holds the model lock.
    bool holdsModelLock() const noexcept;
    static bool isMessageThread() noexcept;

protected:
    // The holder writes a parameter, then the model takes the value (takeValue).
    void writeAsHolder (int paramIndex, float normalised);
    // The holder sets a parameter to a snapped value (see the processor).
    virtual void setParameterAsHolder (int paramIndex, float value) = 0;
    // The model takes a parameter's value (holder): a value it holds already does nothing;
    // otherwise the undo history records the change (when recording), the model's copy
    // moves and the processor runs what the change triggers (valueTaken).
    void takeValue (int paramIndex, float normalised);
    virtual void valueTaken (int paramIndex, float rangeValue) = 0;

    // A value in range units as the parameter's normalised value, and back.
    float normalisedOf (int paramIndex, float rangeValue) const;
    float rangeValueOf (int paramIndex, float normalised) const;
    KyParameter* parameter (int paramIndex) const noexcept;

    // When the change being taken in was written (holder; the millisecond counter): the
    // recorded time of a write taken from the queue, else the time the lock was taken.
    std::uint32_t changeTime_ = 0;

    // Undo steps. A change opens a new step when one is asked for, when it was written
    // undoGroupMs or more after the step's last change (or after the last press let go),
    // unless a press is held.
    std::atomic<bool> stepHeld_ { false };          // set on the message thread
    std::atomic<std::uint32_t> stepReleasedAt_ { 0 }; // set on the message thread
    std::uint32_t stepLastChange_ = 0;               // holder
    int valueDepth_ = 0; // holder: handlers running inside a change
    // True while the current step is still open for the next change (holder).
    bool isUndoStepOpen (std::uint32_t now) const noexcept;

    // The snapshot units: tracks 0..7 and chainers 8..15, each a node of its tree with its
    // run of parameters, and 16, the global tree itself with the eight track selectors.
    static constexpr int numSnapshotUnits = 17, globalSnapshotUnit = 16;
    // The parameters whose values a unit's snapshots hold.
    std::vector<int> snapshotUnitIndexes (int unit) const;

private:
    class ParamChange;

    // The undo manager while changes are recorded (ready, no load, no undo or redo running),
    // with a requested new step opened; else null.
    juce::UndoManager* recordingUndoManager();

    const juce::ValueTree& snapshotTreeOf (int unit) const noexcept;
    juce::ValueTree snapshotUnitNode (int unit) const;
    int& currentSnapshotOf (int unit) noexcept;
    // Switches a unit to a snapshot: stores the live values into the node of the snapshot it
    // leaves and recalls the node of the one it goes to.
    void switchSnapshot (int unit, int snapshot);
    // Copies a track's or a chainer's snapshot into another of the same kind.
    void copyPasteSnapshot (int copyUnit, int copySnapshot, int pasteUnit, int pasteSnapshot);

    // The parameters in table order, for reads and writes without an id lookup.
    std::vector<KyParameter*> paramPtrs_;
    std::vector<float> modelValues_; // holder
    std::unordered_map<juce::String, int> paramIndexById_;
    std::atomic<bool> newUndoStepRequested_ { false };

    // The solo guard (holder): set by a solo change that acts; its 50 ms timer runs from
    // the first solo change after it ran out, and ends the guard.
    bool soloGuard_ = false;
    bool soloTimerRunning_ = false;
    std::uint32_t soloTimerEnds_ = 0;

    juce::CriticalSection modelLock_;
    std::atomic<juce::Thread::ThreadID> modelLockOwner_ { nullptr };
    int modelLockDepth_ = 0; // owner only

    JUCE_DECLARE_NON_COPYABLE (KyParamBase)
};
