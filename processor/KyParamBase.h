#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>
#include <unordered_map>

#include "KyMidiLearnHandler.h"
#include "KyPatternSnapshotHandler.h"
#include "KyParam_RndRstShift_Utils.h"
#include "KyZAN_ParamProfile.h"

// The parameter and pattern-state model: the framework parameter state holding the 1439
// parameters, its undo manager, the parameter table and the snapshot trees.
//
// Threads: the model is written on the message thread (editor, timers) and on whatever
// thread the host uses for parameters and state; the audio thread never touches it.
// Every program write goes through setValueToValueTree, which runs the whole listener
// chain synchronously on the calling thread before it returns. The lookup tables
// (paramIds_, paramIdentifiers_ and the parameter pointers) are filled once by
// makeMyParamState on the constructing thread and only read afterwards.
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
    // outside the table are ignored.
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

    // Set by the listener (any thread) when an undo or redo moved a snapshot selection;
    // the undo timer (message thread) then realigns the engine with the model.
    std::atomic<bool> engineResyncPending_ { false };

protected:
    // Writes the parameter's current value into its tree property through the undo
    // manager, so a change made by the host or a control (which the parameter state
    // flushes to its tree later) shares one undo step with the writes it causes.
    void joinCurrentTransaction (int paramIndex);

private:
    // Stores the live values of one track or chainer into the node of the snapshot it
    // leaves and recalls the node of the snapshot it goes to.
    void switchSnapshot (const juce::ValueTree& unitNode, int oldSnapshot, int newSnapshot,
                         int baseIndex, int numValues);
    void copyPasteSnapshot (const juce::ValueTree& tree, const int* currentSnapshots, const int* baseIndexes,
                            int numValues, int copyIndex, int copySnapshot, int pasteIndex, int pasteSnapshot);
    void storeLiveValues (const juce::ValueTree& node, int baseIndex, int numValues);
    juce::UndoManager* storeUndoManager (int oldSnapshot, int newSnapshot) const;

    // The framework parameters in table order, for reads without an id lookup.
    std::vector<juce::RangedAudioParameter*> paramPtrs_;
    std::unordered_map<juce::String, int> paramIndexById_;

    JUCE_DECLARE_NON_COPYABLE (KyParamBase)
};
