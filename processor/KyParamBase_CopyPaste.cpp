/*
 * Copies one snapshot of a track or chainer into another of the same kind. Each handler takes the
 * model lock, checks the pending indexes (chainers map to units 8..15) and then clears the paste
 * selection. copyPasteSnapshot takes each value from either the live model or the stored node and
 * writes it into the target node and the live target parameter.
 */
#include "KyParamBase.h"

void KyParamBase::copyPasteSnapshot (int copyUnit, int copySnapshot, int pasteUnit, int pasteSnapshot)
{
    const auto isSnapshot = [] (int snapshot) { return snapshot >= 0 && snapshot < 8; };
    // Only the copy unit's tree is checked; a missing node reads 0 through readSnapshotValue.
    if (! isSnapshot (copySnapshot) || ! isSnapshot (pasteSnapshot) || ! snapshotTreeOf (copyUnit).isValid())
        return;

    auto sourceNode = snapshotUnitNode (copyUnit).getChildWithName (snapshotNodeName (copySnapshot));
    auto targetNode = snapshotUnitNode (pasteUnit).getChildWithName (snapshotNodeName (pasteSnapshot));

    // The source's live values belong to the copied snapshot only while the source is
    // still on it; otherwise (and always on the same unit) the stored node is the copy.
    const bool fromLiveValues = copyUnit != pasteUnit && currentSnapshotOf (copyUnit) == copySnapshot;
    const auto sources = snapshotUnitIndexes (copyUnit), targets = snapshotUnitIndexes (pasteUnit);

    for (size_t i = 0; i < sources.size(); ++i)
    {
        const auto& sourceId = paramIdentifiers_[(size_t) sources[i]];
        const float v = fromLiveValues ? modelValue (sources[i]) : readSnapshotValue (sourceNode, sourceId);
        // When live values are copied, the source node is refreshed with them as well.
        if (fromLiveValues && sourceNode.isValid())
            sourceNode.setProperty (sourceId, (double) v, nullptr);
        if (targetNode.isValid())
            targetNode.setProperty (paramIdentifiers_[(size_t) targets[i]], (double) v, nullptr);
        setValueToValueTree (targets[i], v);
    }
}

void KyParamBase::handleCopyPasteTrkSnapshot()
{
    const ScopedModelLock lock (*this);
    if (copyTrkIndex_ >= 0 && copyTrkIndex_ < 8 && pasteTrkIndex_ >= 0 && pasteTrkIndex_ < 8)
        copyPasteSnapshot (copyTrkIndex_, copyTrkSnapshot_, pasteTrkIndex_, pasteTrkSnapshot_);
    // The paste selection is cleared even when the indexes were invalid, so the same request is
    // not repeated.
    pasteTrkIndex_ = pasteTrkSnapshot_ = -1;
}

void KyParamBase::handleCopyPasteBcSnapshot()
{
    const ScopedModelLock lock (*this);
    if (copyBcIndex_ >= 0 && copyBcIndex_ < 8 && pasteBcIndex_ >= 0 && pasteBcIndex_ < 8)
        copyPasteSnapshot (8 + copyBcIndex_, copyBcSnapshot_, 8 + pasteBcIndex_, pasteBcSnapshot_);
    pasteBcIndex_ = pasteBcSnapshot_ = -1;
}
