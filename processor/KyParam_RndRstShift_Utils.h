#pragma once

#include <JuceHeader.h>

// The step-editing part of the parameter model: scratch lanes for rotation, the random
// source and range, and the index tables of block sizes and lanes.
class KyParam_RndRstShift_Utils
{
public:
    KyParam_RndRstShift_Utils()
    {
        for (int t = 0; t < 8; ++t)
        {
            blkSizeParamIndex_[t] = 2 + 142 * t;
            blkVeloParamIndex_[t] = 41 + 142 * t;
        }
    }

    virtual ~KyParam_RndRstShift_Utils() = default;

    // Scratch lanes of the rotate operations: gate, velocity, probability, shift.
    std::vector<float> shiftBuffers_[4];
    bool isShifting_ = false;
    juce::Random random_;
    float rndRange_ = 1.0f;
    int blkSizeParamIndex_[8];
    int blkVeloParamIndex_[8];
};
