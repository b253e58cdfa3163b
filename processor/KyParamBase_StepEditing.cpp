#include "KyParamBase.h"

namespace
{
float clampUnit (float y)
{
    return y < 0.0f ? 0.0f : juce::jmin (y, 1.0f);
}

// A selector's index from its normalised value: value x range end, truncated.
int selectorIndex (float normalised, int rangeEnd)
{
    return juce::jlimit (0, rangeEnd, (int) (normalised * (float) rangeEnd));
}

// The table defaults of the velocity, probability and shift lanes.
constexpr float laneResetValues[3] = { 0.79f, 1.0f, 0.0f };

// "msldr_trk" (the track the multi-slider editor shows) and "msldr_wndw" (its lane).
constexpr int shownTrackIndex = KyZAN_ParamProfile::firstViewSelectorIndex;
constexpr int shownLaneIndex = KyZAN_ParamProfile::firstViewSelectorIndex + 1;
} // namespace

void KyParamBase::shiftStepValues (const int& trk, const int& blk, const int& op, const float& value)
{
    const ScopedModelLock lock (*this);
    if (trk < 0 || trk >= 8 || blk < 0 || blk >= 4)
        return;

    isShifting_ = true;

    const int sizeIndex = blkSizeParamIndex_[trk] + 10 * blk;
    const int veloIndex = blkVeloParamIndex_[trk] + 24 * blk;
    const int numSteps = selectorIndex (modelValue (sizeIndex), 7) + 1;

    if (op == 0 || op == 1)
    {
        if (numSteps >= 2)
        {
            const int laneStarts[4] = { sizeIndex + 1, veloIndex, veloIndex + 8, veloIndex + 16 };

            for (int lane = 0; lane < 4; ++lane)
            {
                shiftBuffers_[lane].resize ((size_t) numSteps);
                for (int j = 0; j < numSteps; ++j)
                    shiftBuffers_[lane][(size_t) j] = modelValue (laneStarts[lane] + j);

                shiftArray (shiftBuffers_[lane], op == 0);
            }

            for (int j = 0; j < numSteps; ++j)
                for (int lane = 0; lane < 4; ++lane)
                    setValueToValueTree (laneStarts[lane] + j, shiftBuffers_[lane][(size_t) j]);
        }
    }
    else if (op >= 2 && op <= 6)
    {
        const int shownLane = selectorIndex (modelValue (shownLaneIndex), 2);
        const int laneStart = veloIndex + 8 * shownLane;

        for (int j = 0; j < numSteps; ++j)
        {
            const float x = modelValue (laneStart + j);
            float y = x;

            switch (op)
            {
                case 2: y = clampUnit (x + 0.01f); break;
                case 3: y = clampUnit (x - 0.01f); break;
                case 4:
                {
                    const float r = random_.nextFloat();

                    if (rndRange_ < 1.0f)
                    {
                        const float sign = random_.nextInt (2) == 1 ? 1.0f : -1.0f;
                        y = clampUnit (x + r * rndRange_ * rndRange_ * sign);
                    }
                    else
                    {
                        y = r;
                    }
                    break;
                }
                case 5: y = laneResetValues[shownLane]; break;
                default: y = value; break;
            }

            setValueToValueTree (laneStart + j, y);
        }
    }

    isShifting_ = false;
}

void KyParamBase::rndRstMSliders (const int& mode)
{
    const ScopedModelLock lock (*this);
    const int track = selectorIndex (modelValue (shownTrackIndex), 7);

    for (int b = 0; b < 4; ++b)
        shiftStepValues (track, b, mode == 0 ? 4 : 5, 0.0f);
}

void KyParamBase::setAllStepVal (const float& value)
{
    const ScopedModelLock lock (*this);
    const int track = selectorIndex (modelValue (shownTrackIndex), 7);

    for (int b = 0; b < 4; ++b)
        shiftStepValues (track, b, 6, value);
}

void KyParamBase::soloHandler (int track, float value)
{
    const ScopedModelLock lock (*this);
    if (track < 0 || track >= 8)
        return;

    // The guard's timer, counted from the writes: it ran out at its end, which ends the guard.
    const auto time = changeTime_;
    if (soloTimerRunning_ && isAtOrAfter (time, soloTimerEnds_))
        soloTimerRunning_ = soloGuard_ = false;

    // The guard is taken before any write: the solo writes below run this handler again
    // and must change only their own parameter. A loading state already carries its saved
    // mutes; an undo or redo already holds the writes.
    if (isReady_ && ! isLoadingState_ && ! isUndoingOrRedoing() && ! soloGuard_)
    {
        soloGuard_ = true;

        if (value > 0.0f)
        {
            for (int t = 0; t < 8; ++t)
            {
                if (t == track)
                {
                    setValueToValueTree (muteParamIndex_[t], 0.0f);
                }
                else
                {
                    setValueToValueTree (soloParamIndex_[t], 0.0f);
                    setValueToValueTree (muteParamIndex_[t], 1.0f);
                }
            }
        }
        else
        {
            for (int t = 0; t < 8; ++t)
                setValueToValueTree (muteParamIndex_[t], 0.0f);
        }
    }

    // Every call starts the 50 ms timer; a start while it runs keeps its running interval.
    if (! soloTimerRunning_)
    {
        soloTimerRunning_ = true;
        soloTimerEnds_ = time + 50;
    }
}

bool KyParamBase::soloGuardHolds (std::uint32_t atTime) const noexcept
{
    return soloGuard_ && soloTimerRunning_ && ! isAtOrAfter (atTime, soloTimerEnds_);
}

void KyParamBase::endSoloGuard()
{
    const ScopedModelLock lock (*this);
    soloGuard_ = soloTimerRunning_ = false;
}
