#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "KyMidiLearnHandler.h"
#include "KyPatternSnapshotHandler.h"
#include "KyParam_RndRstShift_Utils.h"
#include "KyZAN_ParamProfile.h"

// The parameter and pattern-state model: the framework parameter state holding the 1439
// parameters, its undo manager, the parameter table and the snapshot trees.
//
// Threads:
// - The parameter state's tree and the undo manager are touched on the message thread
//   only (by this model and by the framework's own flush timer).
// - The model's own data (snapshot trees, current snapshots, copy/paste pairs, names,
//   step-editing scratch) is touched only by the thread holding the model lock
//   (ScopedModelLock, recursive). The message thread only ever tries it (listener,
//   timers) or takes it from a top-level call (editor operations, state calls); host
//   threads take it inside the state calls and for a change of a parameter with a
//   handler, and holding it wait for nothing on the message thread; the audio thread
//   never takes it.
// - Parameter values are the framework's atomics and may change on any thread. A change
//   on a thread that does not hold the model lock reaches the engine at once; its model
//   work is marked in pendingChanges_ and done on the message thread by the processor's
//   deferred-change timer.
// - Every program write goes through setValueToValueTree, which runs the whole listener
//   chain synchronously on the calling thread before it returns. The lookup tables
//   (paramIds_, paramIdentifiers_, the parameter pointers and their tree nodes) are
//   filled once by makeMyParamState on the constructing thread and only read afterwards.
class KyParamBase : public KyMidiLearnHandler,
                    public juce::MultiTimer,
                    public juce::HighResolutionTimer,
                    public juce::AudioProcessorValueTreeState::Listener,
                    public KyPatternSnapshotHandler,
                    public KyParam_RndRstShift_Utils
{
public:
    KyParamBase();
    ~KyParamBase() override;

    using KyMidiLearnHandler::timerCallback;
    void timerCallback (int timerID) override;
    void hiResTimerCallback() override;

    void changeTrkSnapshot (int track, int snapshot) override;
    void changeBcSnapshot (int chainer, int snapshot) override;
    void handleCopyPasteTrkSnapshot() override;
    void handleCopyPasteBcSnapshot() override;
    void initializeSnapshot() override {}
    void snapshotValTreeToXml (juce::XmlElement& parent) override;

    // Registers the 1439 parameters in table order, feeding each default to the
    // listener, then builds the three snapshot trees.
    void makeMyParamState();

    // The one road by which the program writes a parameter: sets the parameter's
    // "value" property to normalised x range end through the undo manager. Indexes
    // outside the table are ignored. On the message thread a node the framework has not
    // yet brought up to the parameter's value is brought up first, so the write lands
    // whatever the node held. On another thread (only inside a state call, under the
    // model lock: a state call or a host's handler) the parameter itself is set; its
    // node follows on the message thread.
    void setValueToValueTree (int paramIndex, float normalised);

    // Normalised value (0..1) of the parameter at a table index; 0 for a bad index.
    float getNormalisedValue (int paramIndex) const;

    // Step editing of the shown lanes (message thread). op: 0 rotate left, 1 rotate
    // right, 2 up, 3 down, 4 random, 5 reset, 6 set to value. The writes of one call
    // follow one another without a pause, so the undo timer makes them one step.
    void shiftStepValues (const int& trk, const int& blk, const int& op, const float& value);
    void rndRstMSliders (const int& mode);
    void setAllStepVal (const float& value);

    // Exclusive solo, run by the listener for "trk" T "_sl" on the thread of the change.
    void soloHandler (int track, float value);

    // The global track snapshot switch, run by the listener for "g_trk_snap".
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

    // True while the undo manager performs an undo or redo: the handlers then store and
    // recall nothing, since the history already holds every write of the step (the
    // stores into the node a switch leaves included).
    bool isUndoingOrRedoing() const;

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
    // Set by a solo change that acts, cleared by the high-resolution timer's thread.
    std::atomic<bool> soloGuard_ { false };
    int trkOutNoteParamIndex_[8];
    juce::String instrumentNames_[8];

    // Set by the listener when an undo or redo moved a snapshot selection, and by the
    // deferred-change pass when it switched a snapshot; the message thread then
    // realigns the engine with the model.
    std::atomic<bool> engineResyncPending_ { false };

    // The model lock, held for the lifetime of the object. Recursive; tryOnly makes it
    // give up at once when another thread holds it (see isLocked).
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

    // Model work waiting for the message thread, per parameter index. treeSync: bring
    // the node up to the parameter's value outside the undo history (a state load made
    // the change). hostChange: the change came from a thread without the model lock:
    // bring the node up through the undo manager and run the parameter's handler with
    // its value then. handledHostChange: the same, its handler already run on the host's
    // thread (a handler's own writes included). Written by any thread (no lock, no
    // allocation), taken by the message thread.
    enum PendingKind : std::uint8_t { treeSync = 1, hostChange = 2, handledHostChange = 4 };
    void deferChange (int paramIndex, std::uint8_t kind) noexcept;
    std::array<std::atomic<std::uint8_t>, KyZAN_ParamProfile::numParams> pendingChanges_ {};
    std::atomic<bool> anyPendingChange_ { false };
    // The parameter the model lock's holder is writing off the message thread, -1 for
    // none. Written by the holder, read by host threads waiting for the lock.
    std::atomic<int> writingIndex_ { -1 };
    // Set by a state load off the message thread: the undo history is cleared there.
    std::atomic<bool> undoClearPending_ { false };

protected:
    // Message thread: writes the parameter's current value into its tree node when the
    // node holds another, through the given undo manager (none while undoing or
    // redoing). The node then never lags behind the parameter, so the framework's flush
    // finds nothing to do and the change stays in the undo step it was made in.
    void syncTreeToParameter (int paramIndex, juce::UndoManager* undoManager);
    // The same through the model's undo manager: a change made by the host or a control
    // shares one undo step with the writes it causes.
    void joinCurrentTransaction (int paramIndex);
    // The parameter's current value in range units.
    float currentValueOf (int paramIndex) const;

private:
    // Stores the live values of one track or chainer into the node of the snapshot it
    // leaves and recalls the node of the snapshot it goes to.
    void switchSnapshot (const juce::ValueTree& unitNode, int oldSnapshot, int newSnapshot,
                         int baseIndex, int numValues);
    void copyPasteSnapshot (const juce::ValueTree& tree, const int* currentSnapshots, const int* baseIndexes,
                            int numValues, int copyIndex, int copySnapshot, int pasteIndex, int pasteSnapshot);
    void storeLiveValues (const juce::ValueTree& node, int baseIndex, int numValues);
    void loadUnitTree (const juce::ValueTree& unit, const juce::ValueTree& loadedUnit, int baseIndex, int numValues);
    juce::UndoManager* storeUndoManager (int oldSnapshot, int newSnapshot) const;

    // The framework parameters in table order, for reads without an id lookup, and
    // their nodes in the parameter state's tree.
    std::vector<juce::RangedAudioParameter*> paramPtrs_;
    std::vector<juce::ValueTree> paramNodes_;
    std::unordered_map<juce::String, int> paramIndexById_;

    juce::CriticalSection modelLock_;
    std::atomic<juce::Thread::ThreadID> modelLockOwner_ { nullptr };
    int modelLockDepth_ = 0; // owner only

    JUCE_DECLARE_NON_COPYABLE (KyParamBase)
};
