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
// chain synchronously on the calling thread before it returns.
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

private:
    JUCE_DECLARE_NON_COPYABLE (KyParamBase)
};
