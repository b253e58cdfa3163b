/*
 * Builds the engine's eight chainers and eight sequencer blocks, and the id-to-slot map that
 * parameterChanged uses to route a changed parameter to a unit's current snapshot or to the swing,
 * mute or channel atomics. The constructor also registers each unit's step position with the
 * publisher and starts it; the destructor stops it. prepareToPlay passes the sample rate and block
 * size to every unit before the master rates are updated. updateSnapshotState reloads every
 * snapshot of every unit from the trees, scaling each stored 0..1 value by its parameter's range
 * end.
 */
#include "KyZAN_MainEngineBase.h"
#include "KyZAN_EngineMath.h"

#include <cmath>

KyZAN_MainEngineBase::KyZAN_MainEngineBase()
{
    for (int i = 0; i < numUnits; ++i)
    {
        // Requests and current values start equal (unmuted, channel 1), and the dirty flags start
        // true, so the first playing block copies them anyway.
        muteRequested_[(size_t) i].store (false);
        channelRequested_[(size_t) i].store (1);
        muteCurrent_[(size_t) i] = false;
        channelCurrent_[(size_t) i] = 1;
    }

    for (int c = 0; c < numUnits; ++c)
    {
        // Each unit gets its index c, and both arrays stay index-aligned, which the map below and
        // every per-unit loop rely on.
        blockChainers_.add (new KyZAN_BlockChainerV2 (c));
        seqBlocks_.add (new KyZAN_SeqBlockV2 (c));
    }

    // One slot per routed id, from the units' own maps and the engine's literal ids.
    slotById_.reserve (1200);
    for (int i = 0; i < numUnits; ++i)
    {
        const auto unit = (std::uint8_t) i;
        // emplace keeps the first entry for an id, so an id already in a chainer's map keeps its
        // chainer slot.
        for (const auto& [id, local] : blockChainers_[i]->localIndexById_)
            slotById_.emplace (id, ParamSlot { ParamSlot::chainer, unit, (std::int16_t) local });
        for (const auto& [id, local] : seqBlocks_[i]->localIndexById_)
            slotById_.emplace (id, ParamSlot { ParamSlot::block, unit, (std::int16_t) local });
        // Track ids count from 1: unit 0 gets "trk1_mt" and "trk1_ch".
        const juce::String stem = "trk" + juce::String (i + 1);
        slotById_.emplace (stem + "_mt", ParamSlot { ParamSlot::mute, unit, 0 });
        slotById_.emplace (stem + "_ch", ParamSlot { ParamSlot::channel, unit, 0 });
    }
    slotById_.emplace ("swg_amt", ParamSlot { ParamSlot::swing, 0, 0 });

    for (int i = 0; i < numUnits; ++i)
    {
        stepPosPublisher_.add (seqBlocks_[i]->publishedStepPos_, seqBlocks_[i]->stepPos_);
        stepPosPublisher_.add (blockChainers_[i]->publishedStepPos_, blockChainers_[i]->stepPos_);
    }
    stepPosPublisher_.start();
}

KyZAN_MainEngineBase::~KyZAN_MainEngineBase()
{
    // Stopped in the body, before any member (including the units whose positions it reads) is
    // destroyed.
    stepPosPublisher_.stop();
}

void KyZAN_MainEngineBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // An invalid rate or block size keeps the previous value, and the units are still updated with
    // it.
    if (sampleRate > 0.0 && std::isfinite (sampleRate))
        sampleRate_ = sampleRate;
    if (maximumExpectedSamplesPerBlock > 0)
        samplesPerBlock_ = maximumExpectedSamplesPerBlock;

    for (int i = 0; i < numUnits; ++i)
    {
        for (KyZAN_Phasor* unit : { (KyZAN_Phasor*) seqBlocks_[i], (KyZAN_Phasor*) blockChainers_[i] })
        {
            unit->sampleRate_ = sampleRate_;
            unit->samplesPerBlock_ = samplesPerBlock_;
            unit->updatePhaseStuff();
        }
    }

    updateMasterRates();
}

void KyZAN_MainEngineBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto found = slotById_.find (parameterID);
    if (found == slotById_.end())
        return;

    const auto& slot = found->second;
    const auto t = (size_t) slot.unit;
    switch (slot.kind)
    {
        case ParamSlot::chainer:
        {
            auto* chainer = blockChainers_.getUnchecked (slot.unit);
            // The value goes to the snapshot the unit is on now; other snapshots change only
            // through updateSnapshotState.
            chainer->setParameter (slot.local, chainer->currentSnapshot_.load (std::memory_order_relaxed), newValue);
            break;
        }
        case ParamSlot::block:
        {
            auto* block = seqBlocks_.getUnchecked (slot.unit);
            block->setParameter (slot.local, block->currentSnapshot_.load (std::memory_order_relaxed), newValue);
            break;
        }
        case ParamSlot::swing:
            // The 0..1 parameter maps to 0..0.51: 0.5 gives 0.255, and NaN gives 0.
            swingAmount_.store (kyzan::clampFinite (newValue, 0.0f, 1.0f) * 0.51f, std::memory_order_relaxed);
            break;
        case ParamSlot::mute:
            // Only the request changes here; the release store pairs with the audio thread's
            // acquire exchange, which copies the requests into muteCurrent_ at the next playing
            // block.
            muteRequested_[t].store (newValue > 0.0f, std::memory_order_relaxed);
            muteDirty_.store (true, std::memory_order_release);
            break;
        case ParamSlot::channel:
            // 0..15 maps to channels 1..16: 7.0 gives channel 8, and a negative value or NaN gives
            // 1.
            channelRequested_[t].store (kyzan::toIndex (newValue, 15) + 1, std::memory_order_relaxed);
            channelDirty_.store (true, std::memory_order_release);
            break;
    }
}

float KyZAN_MainEngineBase::readSnapshotValue (const juce::ValueTree& unitsTree, int unit, int snapshot,
                                               const juce::Identifier& id)
{
    // snapshot must be 0..7; it is not checked here.
    static const juce::Identifier snapNames[] = { "snap1", "snap2", "snap3", "snap4",
                                                  "snap5", "snap6", "snap7", "snap8" };

    // A missing unit or snapshot child gives an invalid tree, so the value reads as 0.
    const auto node = unitsTree.getChild (unit).getChildWithName (snapNames[snapshot]);
    if (! node.isValid())
        return 0.0f;

    const auto* v = node.getPropertyPointer (id);
    if (v == nullptr)
        return 0.0f;

    // A string property is parsed as a number: "0.75" gives 0.75, and anything above 1 is clamped
    // to 1.
    const double n = v->isString() ? v->toString().getDoubleValue() : (double) *v;
    if (! std::isfinite (n))
        return 0.0f;
    return (float) juce::jlimit (0.0, 1.0, n);
}

float KyZAN_MainEngineBase::rangeEndOf (int paramIndex) const
{
    const auto it = paramRangeEnds_.find (paramIndex);
    // An index with no range end gives 0, so its reloaded value is 0.
    return it != paramRangeEnds_.end() ? it->second : 0.0f;
}

void KyZAN_MainEngineBase::updateSnapshotState()
{
    // Counts are clamped so that a count above 137 or 35 never loads more values than a snapshot
    // holds.
    const int numTrkParams = juce::jlimit (0, maxTrkSnapshotParams, numTrkSnapshotParams_);
    const int numBcParams = juce::jlimit (0, maxBcSnapshotParams, numBcSnapshotParams_);

    // One unit's values of one snapshot from its tree; skip tells which of them it keeps
    // elsewhere.
    const auto load = [this] (auto& unit, const juce::ValueTree& tree, int t, int s, int baseIndex, int numParams,
                              auto skip)
    {
        for (int j = 0; j < numParams; ++j)
        {
            const int index = baseIndex + j;
            // An index past paramIds_ ends this unit's loop, and the remaining parameters keep
            // their values.
            if (! juce::isPositiveAndBelow (index, (int) paramIds_.size()))
                break;

            const auto& id = paramIds_[(size_t) index];
            const auto local = unit.localIndexById_.find (id.toString());
            if (local != unit.localIndexById_.end() && ! skip (local->second))
                unit.setParameter (local->second, s, readSnapshotValue (tree, t, s, id) * rangeEndOf (index));
        }
    };

    for (int t = 0; t < numUnits; ++t)
    {
        auto& block = *seqBlocks_[t];
        for (int s = 0; s < KyZAN_SeqBlockV2::numSnapshots; ++s)
        {
            // The master chainer is kept once per track: the track keeps the one of the
            // snapshot it is on.
            const int current = block.currentSnapshot_.load (std::memory_order_relaxed);
            load (block, snapshotTrkTree_, t, s, trkSnapshotBaseIndex_[(size_t) t], numTrkParams,
                  [&] (int local) { return local == 138 && s != current; });
            // Every chainer value of every snapshot is loaded. With the default bases, unit 1's
            // third value (j = 2) is paramIds_[1178].
            load (*blockChainers_[t], snapshotBcTree_, t, s, bcSnapshotBaseIndex_[(size_t) t], numBcParams,
                  [] (int) { return false; });
        }
    }
}
