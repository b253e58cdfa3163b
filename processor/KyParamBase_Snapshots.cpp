#include "KyParamBase.h"
#include "KyStateFormat.h"

#include <memory>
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

void KyParamBase::storeLiveValues (const juce::ValueTree& node, int baseIndex, int numValues)
{
    if (! node.isValid())
        return;

    auto target = node;
    for (int k = 0; k < numValues; ++k)
    {
        const int index = baseIndex + k;
        target.setProperty (paramIdentifiers_[(size_t) index], (double) modelValue (index), nullptr);
    }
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
    if (snapshotTrkTree_.isValid() && snapshotBcTree_.isValid())
    {
        const int numTrk = juce::jlimit (0, KyZAN_ParamProfile::paramsPerTrack, numTrkSnapshotParams_);
        const int numBc = juce::jlimit (0, KyZAN_ParamProfile::paramsPerChainer, numBcSnapshotParams_);

        for (int t = 0; t < 8; ++t)
            storeLiveValues (snapshotTrkTree_.getChild (t).getChildWithName (snapshotNodeName (currentTrkSnapshot_[t])),
                             trkSnapshotBaseIndex_[t], numTrk);

        for (int c = 0; c < 8; ++c)
            storeLiveValues (snapshotBcTree_.getChild (c).getChildWithName (snapshotNodeName (currentBcSnapshot_[c])),
                             bcSnapshotBaseIndex_[c], numBc);

        auto globalNode = snapshotGtrkTree_.getChildWithName (snapshotNodeName (currentGtrkSnapshot_));
        if (globalNode.isValid())
            for (int t = 0; t < 8; ++t)
                globalNode.setProperty (paramIdentifiers_[(size_t) trkSnapshotParamIndex_[t]],
                                        (double) modelValue (trkSnapshotParamIndex_[t]), nullptr);
    }
}

void KyParamBase::loadUnitTree (const juce::ValueTree& unit, const juce::ValueTree& loadedUnit, int baseIndex,
                                int numValues)
{
    for (auto node : unit)
    {
        const auto loadedNode = loadedUnit.getChildWithName (node.getType());

        for (int k = 0; k < numValues; ++k)
        {
            const auto& id = paramIdentifiers_[(size_t) (baseIndex + k)];
            node.setProperty (id, (double) readSnapshotValue (loadedNode, id), nullptr);
        }
    }
}

void KyParamBase::loadSnapshotTrees (const juce::ValueTree& state)
{
    const ScopedModelLock lock (*this);
    const int numTrk = juce::jlimit (0, KyZAN_ParamProfile::paramsPerTrack, numTrkSnapshotParams_);
    const int numBc = juce::jlimit (0, KyZAN_ParamProfile::paramsPerChainer, numBcSnapshotParams_);

    if (const auto loaded = state.getChildWithName (snapshotTrkTree_.getType()); loaded.isValid())
        for (int t = 0; t < snapshotTrkTree_.getNumChildren() && t < 8; ++t)
        {
            const auto unit = snapshotTrkTree_.getChild (t);
            loadUnitTree (unit, loaded.getChildWithName (unit.getType()), trkSnapshotBaseIndex_[t], numTrk);
        }

    if (const auto loaded = state.getChildWithName (snapshotBcTree_.getType()); loaded.isValid())
        for (int c = 0; c < snapshotBcTree_.getNumChildren() && c < 8; ++c)
        {
            const auto unit = snapshotBcTree_.getChild (c);
            loadUnitTree (unit, loaded.getChildWithName (unit.getType()), bcSnapshotBaseIndex_[c], numBc);
        }

    if (const auto loaded = state.getChildWithName (snapshotGtrkTree_.getType()); loaded.isValid())
        for (auto node : snapshotGtrkTree_)
        {
            const auto loadedNode = loaded.getChildWithName (node.getType());

            for (int t = 0; t < 8; ++t)
            {
                const auto& id = paramIdentifiers_[(size_t) trkSnapshotParamIndex_[t]];
                node.setProperty (id, (double) readSnapshotValue (loadedNode, id), nullptr);
            }
        }
}

void KyParamBase::snapshotValTreeToXml (juce::XmlElement& parent)
{
    const ScopedModelLock lock (*this);
    storeLiveValuesInSnapshots();

    for (const auto* tree : { &snapshotTrkTree_, &snapshotBcTree_, &snapshotGtrkTree_ })
        if (auto xml = KyStateFormat::treeToXml (*tree))
            parent.addChildElement (xml.release());
}
