#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "KyProcBase.h"
#include "KyZAN_BlockChainerV2.h"
#include "KyZAN_MasterPhasor.h"
#include "KyZAN_SeqBlockV2.h"
#include "KyZAN_StepPosPublisher.h"

// The sequencer engine's data and set-up: eight block chainers, eight sequencer blocks,
// tempo, transport and start-gate state, the tracks' mute and channel requests, the swing
// amount, and the copies of the snapshot trees it reloads from.
//
// Threads:
// - parameterChanged runs on the thread that changed the parameter (no lock), also the
//   audio thread for host automation: it finds the id's slot in one map built at
//   construction (no string is built, nothing allocates) and stores atomics only (unit
//   data, swing, mute and channel requests with their dirty flags).
// - The snapshot reload (updateSnapshotState, called by the processor under its model
//   lock) reads the trees and the set-up data and stores unit data
//   through the same atomics.
// - The audio thread (processBlock, without a lock of its own: the framework's callback
//   lock keeps two blocks apart) owns the phasor, the transport and gate state,
//   muteCurrent_ and channelCurrent_.
// - The set-up members (paramIds_, counts, paramRangeEnds_, hostIsCubase_,
//   useInternalBpm_) are written by the processor's constructor before any processing,
//   the trees by the processor's reload (same thread and lock) right before it reloads.
// The processor's header gives the whole thread contract.
class KyZAN_MainEngineBase : public KyProcBase,
                             public KyZAN_MasterPhasor
{
public:
    static constexpr int numUnits = 8;
    static constexpr int numRenderedUnits = 3;
    static constexpr int maxTrkSnapshotParams = 137; // values per track snapshot
    static constexpr int maxBcSnapshotParams = 35;   // values per chainer snapshot

    KyZAN_MainEngineBase();
    ~KyZAN_MainEngineBase() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void initialize() override {}
    void processBlock (juce::MidiBuffer&, int, bool) override {}
    using KyProcBase::processBlock;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Reloads every snapshot of every unit from the trees.
    void updateSnapshotState();

    // Message thread: copies the published step positions into the stepPos_ Values now
    // (a timer does it every few tens of milliseconds).
    void publishStepPositions() { stepPosPublisher_.publish(); }

    juce::OwnedArray<KyZAN_BlockChainerV2> blockChainers_;
    juce::OwnedArray<KyZAN_SeqBlockV2> seqBlocks_;
    bool firstBlockDone_ = false;
    bool hostIsCubase_ = false;
    bool syncLocked_ = false;
    bool restartPending_ = true;
    bool notesOffArmed_ = false;
    int notesOffCountdown_ = 0;
    std::atomic<float> swingAmount_ { 0.0f };
    std::array<std::atomic<bool>, numUnits> muteRequested_ {};
    std::array<bool, numUnits> muteCurrent_ {};
    std::atomic<bool> muteDirty_ { true };
    std::array<std::atomic<int>, numUnits> channelRequested_ {};
    std::array<int, numUnits> channelCurrent_ {};
    std::atomic<bool> channelDirty_ { true };
    bool useInternalBpm_ = false;
    juce::ValueTree snapshotTrkTree_;
    juce::ValueTree snapshotBcTree_;
    // Identifiers, so that a reload looks properties up without the framework's global
    // string-pool lock (every instance's reload would wait on it).
    std::vector<juce::Identifier> paramIds_;
    int numTrkSnapshotParams_ = 0;
    int numBcSnapshotParams_ = 0;
    std::array<int, numUnits> trkSnapshotBaseIndex_ { 0, 142, 284, 426, 568, 710, 852, 994 };
    std::array<int, numUnits> bcSnapshotBaseIndex_ { 1140, 1176, 1212, 1248, 1284, 1320, 1356, 1392 };
    std::unordered_map<int, float> paramRangeEnds_;

private:
    // Where a parameter id lands: a chainer's or block's local index, swing, or a track's
    // mute or channel request.
    struct ParamSlot
    {
        enum Kind : std::uint8_t { chainer, block, swing, mute, channel };
        Kind kind;
        std::uint8_t unit;
        std::int16_t local;
    };
    // Every routed id -> its slot; built at construction, never changed, only read.
    std::unordered_map<juce::String, ParamSlot> slotById_;

    // Normalised value of one snapshot property, clamped to 0..1 (0 when missing or not a number).
    static float readSnapshotValue (const juce::ValueTree& unitsTree, int unit, int snapshot, const juce::Identifier& id);
    float rangeEndOf (int paramIndex) const;

    KyZAN_StepPosPublisher stepPosPublisher_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_MainEngineBase)
};
