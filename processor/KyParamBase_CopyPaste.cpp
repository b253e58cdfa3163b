#include "KyParamBase.h"

namespace
{
bool isUnitAndSnapshot (int index, int snapshot)
{
    return index >= 0 && index < 8 && snapshot >= 0 && snapshot < 8;
}
} // namespace

void KyParamBase::copyPasteSnapshot (const juce::ValueTree& tree, const int* currentSnapshots, const int* baseIndexes,
                                     int numValues, int copyIndex, int copySnapshot, int pasteIndex, int pasteSnapshot)
{
    if (! tree.isValid() || ! isUnitAndSnapshot (copyIndex, copySnapshot) || ! isUnitAndSnapshot (pasteIndex, pasteSnapshot))
        return;

    auto sourceNode = tree.getChild (copyIndex).getChildWithName (snapshotNodeName (copySnapshot));
    auto targetNode = tree.getChild (pasteIndex).getChildWithName (snapshotNodeName (pasteSnapshot));

    // The source's live values belong to the copied snapshot only while the source is
    // still on it; otherwise (and always on the same unit) the stored node is the copy.
    const bool fromLiveValues = copyIndex != pasteIndex && currentSnapshots[copyIndex] == copySnapshot;

    const int sourceBase = baseIndexes[copyIndex];
    const int targetBase = baseIndexes[pasteIndex];

    for (int i = 0; i < numValues; ++i)
    {
        const auto& sourceId = paramIdentifiers_[(size_t) (sourceBase + i)];
        float v;

        if (fromLiveValues)
        {
            v = modelValue (sourceBase + i);
            if (sourceNode.isValid())
                sourceNode.setProperty (sourceId, (double) v, nullptr);
        }
        else
        {
            v = readSnapshotValue (sourceNode, sourceId);
        }

        if (targetNode.isValid())
            targetNode.setProperty (paramIdentifiers_[(size_t) (targetBase + i)], (double) v, nullptr);

        setValueToValueTree (targetBase + i, v);
    }
}

void KyParamBase::handleCopyPasteTrkSnapshot()
{
    const ScopedModelLock lock (*this);
    copyPasteSnapshot (snapshotTrkTree_, currentTrkSnapshot_, trkSnapshotBaseIndex_,
                       juce::jlimit (0, KyZAN_ParamProfile::paramsPerTrack, numTrkSnapshotParams_),
                       copyTrkIndex_, copyTrkSnapshot_, pasteTrkIndex_, pasteTrkSnapshot_);
    pasteTrkIndex_ = -1;
    pasteTrkSnapshot_ = -1;
}

void KyParamBase::handleCopyPasteBcSnapshot()
{
    const ScopedModelLock lock (*this);
    copyPasteSnapshot (snapshotBcTree_, currentBcSnapshot_, bcSnapshotBaseIndex_,
                       juce::jlimit (0, KyZAN_ParamProfile::paramsPerChainer, numBcSnapshotParams_),
                       copyBcIndex_, copyBcSnapshot_, pasteBcIndex_, pasteBcSnapshot_);
    pasteBcIndex_ = -1;
    pasteBcSnapshot_ = -1;
}
