#pragma once

#include <JuceHeader.h>
#include <algorithm>
#include <vector>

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

    // Rotates a lane by one place: left moves the first value to the end, right the
    // last value to the front. A lane of one value (or none) stays as it is.
    void shiftArray (std::vector<float>& lane, const bool& left)
    {
        if (lane.size() < 2)
            return;

        if (left)
            std::rotate (lane.begin(), lane.begin() + 1, lane.end());
        else
            std::rotate (lane.rbegin(), lane.rbegin() + 1, lane.rend());
    }

    // Scratch lanes of the rotate operations: gate, velocity, probability, shift.
    std::vector<float> shiftBuffers_[4];
    bool isShifting_ = false;
    juce::Random random_;
    float rndRange_ = 1.0f;
    int blkSizeParamIndex_[8];
    int blkVeloParamIndex_[8];
};
