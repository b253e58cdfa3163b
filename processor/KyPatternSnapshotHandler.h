#pragma once

#include <JuceHeader.h>
#include <unordered_map>

// The snapshot part of the parameter model: the three snapshot trees, the snapshot each
// track and chainer is on, the copy/paste pairs and the index tables of the snapshot
// value groups. Written and read on the message thread and the host's parameter and
// state threads; never touched by the audio thread.
class KyPatternSnapshotHandler
{
public:
    KyPatternSnapshotHandler();
    virtual ~KyPatternSnapshotHandler() = default;

    virtual void changeTrkSnapshot (int track, int snapshot) = 0;
    virtual void handleCopyPasteTrkSnapshot() = 0;
    virtual void changeBcSnapshot (int chainer, int snapshot) = 0;
    virtual void handleCopyPasteBcSnapshot() = 0;
    virtual void initializeSnapshot() = 0;
    virtual void snapshotValTreeToXml (juce::XmlElement& parent) = 0;

    std::unordered_map<int, float> paramRangeEnds_;

    int currentTrkSnapshot_[8] {};
    juce::ValueTree snapshotTrkTree_;
    int copyTrkIndex_ = -1, copyTrkSnapshot_ = -1, pasteTrkIndex_ = -1, pasteTrkSnapshot_ = -1;
    int numTrkSnapshotParams_ = 137;
    int trkSnapshotBaseIndex_[8];
    int trkSnapshotParamIndex_[8];

    int currentBcSnapshot_[8] {};
    juce::ValueTree snapshotBcTree_;
    int copyBcIndex_ = -1, copyBcSnapshot_ = -1, pasteBcIndex_ = -1, pasteBcSnapshot_ = -1;
    int numBcSnapshotParams_ = 35;
    int bcSnapshotBaseIndex_[8];
    int bcSnapshotParamIndex_[8];

    int currentGtrkSnapshot_ = 0;
    juce::ValueTree snapshotGtrkTree_;
};

inline KyPatternSnapshotHandler::KyPatternSnapshotHandler()
{
    for (int i = 0; i < 8; ++i)
    {
        trkSnapshotBaseIndex_[i] = 142 * i;
        trkSnapshotParamIndex_[i] = 141 + 142 * i;
        bcSnapshotBaseIndex_[i] = 1140 + 36 * i;
        bcSnapshotParamIndex_[i] = 1175 + 36 * i;
    }
}
