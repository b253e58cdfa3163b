#include "KyParamBase.h"
#include "KyStateFormat.h"

#include <memory>
#include <numeric>
#include <utility>
#include <vector>

juce::UndoManager* KyParamBase::storeUndoManager (int oldSnapshot, int newSnapshot)
{
    // Leaving a snapshot stores into its node as part of the switch's undo step: an undo
    // or redo then puts the node back with the live values, so no snapshot loses what it
    // held. Staying on a snapshot only refreshes the node of the one in use, whose
    // values the live parameters hold anyway.
    return oldSnapshot != newSnapshot ? recordingUndoManager() : nullptr;
}

float KyParamBase::readSnapshotValue (const juce::ValueTree& node, const juce::Identifier& property)
{
    if (const auto* value = node.getPropertyPointer (property))
        return KyStateFormat::toUnitValue (*value);

    return 0.0f;
}

void KyParamBase::forEachSnapshotUnit (const SnapshotUnitFn& fn)
{
    const int numTrk = juce::jlimit (0, KyZAN_ParamProfile::paramsPerTrack, numTrkSnapshotParams_);
    const int numBc = juce::jlimit (0, KyZAN_ParamProfile::paramsPerChainer, numBcSnapshotParams_);
    std::vector<int> indexes;
    for (int u = 0; u < 16; ++u)
    {
        const bool isTrack = u < 8;
        indexes.resize ((size_t) (isTrack ? numTrk : numBc));
        std::iota (indexes.begin(), indexes.end(), isTrack ? trkSnapshotBaseIndex_[u] : bcSnapshotBaseIndex_[u - 8]);
        const auto& tree = isTrack ? snapshotTrkTree_ : snapshotBcTree_;
        fn (tree, tree.getChild (u % 8), indexes, isTrack ? currentTrkSnapshot_[u] : currentBcSnapshot_[u - 8]);
    }
    indexes.assign (trkSnapshotParamIndex_, trkSnapshotParamIndex_ + 8);
    fn (snapshotGtrkTree_, snapshotGtrkTree_, indexes, currentGtrkSnapshot_);
}

namespace
{
// A switch's store of the live values into the node it leaves, as one step of the history.
// Recorded whether or not the node held those values already (a state save refreshes the
// node in use outside the history): its redo always puts back what the switch stored.
class NodeStore : public juce::UndoableAction
{
public:
    NodeStore (juce::ValueTree node, const juce::Identifier* ids, std::vector<float> before, std::vector<float> after)
        : node_ (std::move (node)), ids_ (ids), before_ (std::move (before)), after_ (std::move (after))
    {
    }

    bool perform() override { return set (after_); }
    bool undo() override { return set (before_); }
    int getSizeInUnits() override { return (int) after_.size(); }

private:
    bool set (const std::vector<float>& values)
    {
        for (size_t k = 0; k < values.size(); ++k)
            node_.setProperty (ids_[k], (double) values[k], nullptr);
        return true;
    }

    juce::ValueTree node_;
    const juce::Identifier* ids_; // the model's own identifiers, which outlive its history
    const std::vector<float> before_, after_;
};
} // namespace

void KyParamBase::switchSnapshot (const juce::ValueTree& tree, int* currentSnapshots, const int* baseIndexes,
                                  int numValues, int unit, int snapshot)
{
    const ScopedModelLock lock (*this);
    if (unit < 0 || unit >= 8)
        return;

    snapshot = juce::jlimit (0, 7, snapshot);
    const int oldSnapshot = std::exchange (currentSnapshots[unit], snapshot);

    // While loading, the loaded values and trees arrive by themselves; during an undo or
    // redo the history already holds the writes of the switch.
    if (! tree.isValid() || isLoadingState_ || numValues <= 0 || isUndoingOrRedoing())
        return;

    const auto oldNode = tree.getChild (unit).getChildWithName (snapshotNodeName (oldSnapshot));
    const auto newNode = tree.getChild (unit).getChildWithName (snapshotNodeName (snapshot));
    const int baseIndex = baseIndexes[unit];
    const auto* ids = paramIdentifiers_.data() + baseIndex;

    // The store reads the model's view: a host's write made after the switch is not in it
    // yet and belongs to the new snapshot.
    if (oldNode.isValid())
    {
        std::vector<float> before, after;
        before.reserve ((size_t) numValues);
        after.reserve ((size_t) numValues);
        for (int k = 0; k < numValues; ++k)
        {
            before.push_back (readSnapshotValue (oldNode, ids[k]));
            after.push_back (modelValue (baseIndex + k));
        }
        auto store = std::make_unique<NodeStore> (oldNode, ids, std::move (before), std::move (after));
        if (auto* history = storeUndoManager (oldSnapshot, snapshot))
            history->perform (store.release());
        else
            store->perform();
    }

    for (int k = 0; k < numValues; ++k)
        setValueToValueTree (baseIndex + k, readSnapshotValue (newNode, ids[k]));
}

void KyParamBase::changeTrkSnapshot (int track, int snapshot)
{
    switchSnapshot (snapshotTrkTree_, currentTrkSnapshot_, trkSnapshotBaseIndex_,
                    juce::jmin (numTrkSnapshotParams_, KyZAN_ParamProfile::paramsPerTrack), track, snapshot);
}

void KyParamBase::changeBcSnapshot (int chainer, int snapshot)
{
    switchSnapshot (snapshotBcTree_, currentBcSnapshot_, bcSnapshotBaseIndex_,
                    juce::jmin (numBcSnapshotParams_, KyZAN_ParamProfile::paramsPerChainer), chainer, snapshot);
}

void KyParamBase::changeGlobalTrkSnapshot (float value)
{
    const ScopedModelLock lock (*this);
    const int old = currentGtrkSnapshot_;
    // A value outside the range (or not a number) cannot pick a missing node.
    const int snapshot = snapshotNumber (value);
    currentGtrkSnapshot_ = snapshot;

    if (! snapshotGtrkTree_.isValid() || isLoadingState_ || isUndoingOrRedoing())
        return;

    auto oldNode = snapshotGtrkTree_.getChildWithName (snapshotNodeName (old));
    const auto newNode = snapshotGtrkTree_.getChildWithName (snapshotNodeName (snapshot));
    auto* storeUndo = storeUndoManager (old, snapshot);

    for (int t = 0; t < 8; ++t)
    {
        const int index = trkSnapshotParamIndex_[t];
        const auto& id = paramIdentifiers_[(size_t) index];

        if (oldNode.isValid())
            oldNode.setProperty (id, (double) modelValue (index), storeUndo);

        // Each track switches by its selector's write (its handler runs right after it).
        setValueToValueTree (index, readSnapshotValue (newNode, id));
    }
}

void KyParamBase::storeLiveValuesInSnapshots()
{
    const ScopedModelLock lock (*this);
    forEachSnapshotUnit ([this] (const juce::ValueTree&, const juce::ValueTree& unit, const std::vector<int>& indexes, int snapshot)
    {
        if (auto node = unit.getChildWithName (snapshotNodeName (snapshot)); node.isValid())
            for (const int index : indexes)
                node.setProperty (paramIdentifiers_[(size_t) index], (double) modelValue (index), nullptr);
    });
}

void KyParamBase::loadSnapshotTrees (const juce::ValueTree& state)
{
    const ScopedModelLock lock (*this);
    forEachSnapshotUnit ([&] (const juce::ValueTree& tree, const juce::ValueTree& unit, const std::vector<int>& indexes, int)
    {
        const auto loaded = state.getChildWithName (tree.getType());
        if (! loaded.isValid())
            return;

        const auto loadedUnit = unit == tree ? loaded : loaded.getChildWithName (unit.getType());
        for (auto node : unit)
        {
            const auto loadedNode = loadedUnit.getChildWithName (node.getType());
            for (const int index : indexes)
            {
                const auto& id = paramIdentifiers_[(size_t) index];
                node.setProperty (id, (double) readSnapshotValue (loadedNode, id), nullptr);
            }
        }
    });
}

void KyParamBase::snapshotValTreeToXml (juce::XmlElement& parent)
{
    const ScopedModelLock lock (*this);
    storeLiveValuesInSnapshots();

    for (const auto* tree : { &snapshotTrkTree_, &snapshotBcTree_, &snapshotGtrkTree_ })
        if (auto xml = KyStateFormat::treeToXml (*tree))
            parent.addChildElement (xml.release());
}
