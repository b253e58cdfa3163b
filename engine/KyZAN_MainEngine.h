#pragma once

#include <JuceHeader.h>
#include <unordered_map>
#include "KyProcBase.h"

// The sequencer engine. Its chainers, blocks and routing are added on top of this
// set-up data, which the processor writes after parameter registration.
class KyZAN_MainEngine : public KyProcBase
{
public:
    KyZAN_MainEngine() = default;
    ~KyZAN_MainEngine() override = default;

    void initialize() override {}

    bool useInternalBpm_ = false;
    bool hostIsCubase_ = false;
    juce::StringArray paramIds_;
    int numTrkSnapshotParams_ = 0;
    int numBcSnapshotParams_ = 0;
    std::unordered_map<int, float> paramRangeEnds_;
    // Copies of the track and chainer snapshot trees, handed over by a state load.
    juce::ValueTree snapshotTrkTree_;
    juce::ValueTree snapshotBcTree_;
};
