#include "KyParamBase.h"
#include "KyStateFormat.h"

#include <memory>
#include <numeric>
#include <utility>
#include <vector>

float KyParamBase::readSnapshotValue (const juce::ValueTree& node, const juce::Identifier& property)
{
    if (const auto* value = node.getPropertyPointer (property))
        return KyStateFormat::toUnitValue (*value);

    return 0.0f;
}

const juce::ValueTree& KyParamBase::snapshotTreeOf (int unit) const noexcept
{
    return unit < 8 ? snapshotTrkTree_ : (unit < 16 ? snapshotBcTree_ : snapshotGtrkTree_);
}

juce::ValueTree KyParamBase::snapshotUnitNode (int unit) const
{
    return unit < 16 ? snapshotTreeOf (unit).getChild (unit % 8) : snapshotGtrkTree_;
}

std::vector<int> KyParamBase::snapshotUnitIndexes (int unit) const
{
    if (unit >= 16)
        return { trkSnapshotParamIndex_, trkSnapshotParamIndex_ + 8 };
    const bool isTrack = unit < 8;
    std::vector<int> indexes ((size_t) juce::jlimit (0, isTrack ? KyZAN_ParamProfile::paramsPerTrack : KyZAN_ParamProfile::paramsPerChainer,
                                                     isTrack ? numTrkSnapshotParams_ : numBcSnapshotParams_));
    std::iota (indexes.begin(), indexes.end(), isTrack ? trkSnapshotBaseIndex_[unit] : bcSnapshotBaseIndex_[unit - 8]);
    return indexes;
}

int& KyParamBase::currentSnapshotOf (int unit) noexcept
{
    return unit < 8 ? currentTrkSnapshot_[unit] : (unit < 16 ? currentBcSnapshot_[unit - 8] : currentGtrkSnapshot_);
}

namespace
{
// A switch's store of the live values into the node it leaves, as one step of the history.
// Recorded whether or not the node held those values already (a state save refreshes the
// node in use outside the history): its redo always puts back what the switch stored.
class NodeStore : public juce::UndoableAction
{
public:
    NodeStore (juce::ValueTree node, std::vector<juce::Identifier> ids, std::vector<float> before, std::vector<float> after)
        : node_ (std::move (node)), ids_ (std::move (ids)), before_ (std::move (before)), after_ (std::move (after))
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
    const std::vector<juce::Identifier> ids_;
    const std::vector<float> before_, after_;
};
} // namespace

void KyParamBase::switchSnapshot (int unit, int snapshot)
{
    const ScopedModelLock lock (*this);
    if (unit < 0 || unit >= numSnapshotUnits)
        return;

    snapshot = juce::jlimit (0, 7, snapshot);
    const int oldSnapshot = std::exchange (currentSnapshotOf (unit), snapshot);
    const auto node = snapshotUnitNode (unit);
    const auto indexes = snapshotUnitIndexes (unit);

    // While loading, the loaded values and trees arrive by themselves; during an undo or
    // redo the history already holds the writes of the switch.
    if (! node.isValid() || isLoadingState_ || indexes.empty() || isUndoingOrRedoing())
        return;

    const auto oldNode = node.getChildWithName (snapshotNodeName (oldSnapshot));
    const auto newNode = node.getChildWithName (snapshotNodeName (snapshot));

    // Leaving a snapshot stores into its node as part of the switch's undo step, so that an
    // undo or redo puts the node back with the live values. The store reads the model's
    // view: a host's write made after the switch is not in it yet and belongs to the new
    // snapshot. Staying only refreshes the node in use, outside the history.
    if (oldNode.isValid())
    {
        std::vector<juce::Identifier> ids;
        std::vector<float> before, after;
        for (const int index : indexes)
        {
            ids.push_back (paramIdentifiers_[(size_t) index]);
            before.push_back (readSnapshotValue (oldNode, ids.back()));
            after.push_back (modelValue (index));
        }
        auto store = std::make_unique<NodeStore> (oldNode, std::move (ids), std::move (before), std::move (after));
        if (auto* history = oldSnapshot != snapshot ? recordingUndoManager() : nullptr)
            history->perform (store.release());
        else
            store->perform();
    }

    for (const int index : indexes)
        setValueToValueTree (index, readSnapshotValue (newNode, paramIdentifiers_[(size_t) index]));
}

void KyParamBase::changeTrkSnapshot (int track, int snapshot)
{
    if (track >= 0 && track < 8)
        switchSnapshot (track, snapshot);
}

void KyParamBase::changeBcSnapshot (int chainer, int snapshot)
{
    if (chainer >= 0 && chainer < 8)
        switchSnapshot (8 + chainer, snapshot);
}

void KyParamBase::changeGlobalTrkSnapshot (float value)
{
    // A value outside the range (or not a number) cannot pick a missing node.
    switchSnapshot (16, snapshotNumber (value));
}

void KyParamBase::storeLiveValuesInSnapshots()
{
    const ScopedModelLock lock (*this);
    for (int unit = 0; unit < numSnapshotUnits; ++unit)
        if (auto node = snapshotUnitNode (unit).getChildWithName (snapshotNodeName (currentSnapshotOf (unit))); node.isValid())
            for (const int index : snapshotUnitIndexes (unit))
                node.setProperty (paramIdentifiers_[(size_t) index], (double) modelValue (index), nullptr);
}

void KyParamBase::loadSnapshotTrees (const juce::ValueTree& state)
{
    const ScopedModelLock lock (*this);
    for (int unit = 0; unit < numSnapshotUnits; ++unit)
    {
        const auto& tree = snapshotTreeOf (unit);
        const auto loaded = state.getChildWithName (tree.getType());
        if (! loaded.isValid())
            continue;

        const auto node = snapshotUnitNode (unit);
        const auto loadedUnit = node == tree ? loaded : loaded.getChildWithName (node.getType());
        for (auto snapshot : node)
        {
            const auto loadedNode = loadedUnit.getChildWithName (snapshot.getType());
            for (const int index : snapshotUnitIndexes (unit))
            {
                const auto& id = paramIdentifiers_[(size_t) index];
                snapshot.setProperty (id, (double) readSnapshotValue (loadedNode, id), nullptr);
            }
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
