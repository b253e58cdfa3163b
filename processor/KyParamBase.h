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
// Threads: the processor's header (PluginProcessor.h) gives the whole thread contract.
// In short, the model's own data (snapshot trees, current snapshots, modelValues_,
// copy/paste pairs, names, step-editing scratch) belongs to the thread holding the model
// lock; the parameter state's tree and the undo manager to the message thread holding it.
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

    // The one road by which the program writes a parameter (model lock held): sets the
    // parameter's "value" property to normalised x range end through the undo manager.
    // Indexes outside the table are ignored. On the message thread a node the framework
    // has not yet brought up to the parameter's value is brought up first, so the write
    // lands whatever the node held. On another thread (a state call) the parameter itself
    // is set; its node follows on the message thread. The handlers the write caused run
    // before it returns, outside the framework's callbacks. A parameter another thread has
    // changed meanwhile (see mayWrite) keeps that later value: only the model's view takes
    // this one, so a snapshot switch after it stores what this write meant.
    void setValueToValueTree (int paramIndex, float normalised);

    // Normalised value (0..1) of the parameter at a table index; 0 for a bad index.
    float getNormalisedValue (int paramIndex) const;

    // Step editing of the shown lanes (message thread). op: 0 rotate left, 1 rotate
    // right, 2 up, 3 down, 4 random, 5 reset, 6 set to value. The writes of one call
    // follow one another without a pause, so the undo timer makes them one step.
    void shiftStepValues (const int& trk, const int& blk, const int& op, const float& value);
    void rndRstMSliders (const int& mode);
    void setAllStepVal (const float& value);

    // Exclusive solo, the handler of "trk" T "_sl" (model lock held).
    void soloHandler (int track, float value);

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

    // True while the undo manager performs an undo or redo: the handlers then store and
    // recall nothing, since the history already holds every write of the step (the
    // stores into the node a switch leaves included).
    bool isUndoingOrRedoing() const;

    // The model's view of a parameter's normalised value (model lock held): advanced by
    // the lock holder's own writes and by each change taken from the processor's ring,
    // in the order made. The parameter itself may already hold a later value the holder
    // has not taken in yet; what a switch stores into the snapshot it leaves is this view.
    float modelValue (int paramIndex) const;
    // True while a change of the parameter made on another thread waits in the ring: a
    // snapshot recall leaves the parameter alone, the waiting change applies next.
    bool hasLaterChange (int paramIndex) const noexcept;
    // True when the holder may write the parameter: no change of it waits in the ring,
    // and the parameter still holds the model's view (no other thread has just set it on
    // its way to the ring).
    bool mayWrite (int paramIndex) const;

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

    // Set by a handler when an undo or redo moved a snapshot selection, and when a switch
    // made on another thread was taken in; the message thread then realigns the engine
    // with the model.
    std::atomic<bool> engineResyncPending_ { false };

    // The model lock, held for the lifetime of the object. Recursive; tryOnly makes it
    // give up at once when another thread holds it (see isLocked). The outermost
    // acquisition takes in the changes made elsewhere before the holder's own work, and
    // the outermost release runs the handlers its writes queued; inPlace (used only inside
    // a framework callback, for work that writes no parameter) does neither.
    class ScopedModelLock
    {
    public:
        explicit ScopedModelLock (KyParamBase& model, bool tryOnly = false, bool inPlace = false);
        ~ScopedModelLock();
        bool isLocked() const noexcept { return locked_; }

    private:
        KyParamBase& model_;
        bool locked_ = false;
        bool outermost_ = false;
        bool inPlace_ = false;
        JUCE_DECLARE_NON_COPYABLE (ScopedModelLock)
    };

    // True on the thread that holds the model lock.
    bool holdsModelLock() const noexcept;
    static bool isMessageThread() noexcept;

    // Node work waiting for the message thread, per parameter index, marked by a lock
    // holder on another thread: nodeOutsideHistory (a state load made the change: bring
    // the node up outside the undo history), nodeInUndoStep (bring it up through the undo
    // manager, joining the current step). Written by the holder, taken by the message
    // thread (no lock, no allocation).
    enum NodeWork : std::uint8_t { nodeOutsideHistory = 1, nodeInUndoStep = 2 };
    void markNodeWork (int paramIndex, std::uint8_t kind) noexcept;
    std::array<std::atomic<std::uint8_t>, KyZAN_ParamProfile::numParams> nodeWork_ {};
    std::atomic<bool> anyNodeWork_ { false };
    // Set by a state load off the message thread: the message thread clears the undo
    // history (never while an undo or redo is performed).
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
    // Writes the parameter's normalised value (holder): setValueToValueTree's write
    // without its check that no other thread changed the parameter meanwhile.
    void writeParameter (int paramIndex, float normalisedValue);
    // A value in range units as the parameter's normalised value, and back.
    float normalisedOf (int paramIndex, float rangeValue) const;
    float rangeValueOf (int paramIndex, float normalised) const;
    // Sets the model's view of a parameter (model lock held).
    void setModelValue (int paramIndex, float normalised);

    // Changes of each parameter waiting in the processor's ring: incremented by the
    // thread that pushes one, decremented by the holder that takes it (any thread).
    std::array<std::atomic<int>, KyZAN_ParamProfile::numParams> pendingCount_ {};
    // Set by the lock holder while it runs the handler of a change an undo or redo made.
    bool replayingUndo_ = false;
    // The parameter whose node the holder is bringing up (-1: none; holder only).
    int syncingIndex_ = -1;

    // Hooks of the model lock for the processor. modelLockTaken: the outermost
    // acquisition, before the holder's own work (takes in the changes made elsewhere).
    // modelLockReleasing: the outermost release, still held (runs the handlers the
    // holder's writes queued). modelLockReleased: after the outermost release (wakes the
    // message thread for what is left). runQueuedHandlers: after each program write.
    virtual void modelLockTaken() {}
    virtual void modelLockReleasing() {}
    virtual void modelLockReleased() {}
    virtual void runQueuedHandlers() {}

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
    std::vector<float> modelValues_; // model lock's holder
    std::unordered_map<juce::String, int> paramIndexById_;

    juce::CriticalSection modelLock_;
    std::atomic<juce::Thread::ThreadID> modelLockOwner_ { nullptr };
    int modelLockDepth_ = 0; // owner only

    JUCE_DECLARE_NON_COPYABLE (KyParamBase)
};
