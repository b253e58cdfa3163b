#pragma once

#include <cmath>

// Small helpers the engine units share: turning stored values into safe indexes and
// remainders that stay inside a range also for negative inputs.
namespace kyzan
{
// A value in range units truncated to an index in 0..maxIndex; non-finite values give 0.
// A value a rounding error below a whole number (a stored 2/7 times 7 read back as
// 1.9999998) counts as that number.
inline int toIndex (float value, int maxIndex) noexcept
{
    if (! (value > 0.0f))
        return 0;
    if (value >= (float) maxIndex)
        return maxIndex;
    return (int) (value + 1.0e-4f);
}

inline int clampIndex (int value, int maxIndex) noexcept
{
    return value < 0 ? 0 : (value > maxIndex ? maxIndex : value);
}

// A value limited to lo..hi; non-finite values give lo.
inline float clampFinite (float value, float lo, float hi) noexcept
{
    if (! (value > lo))
        return lo;
    return value > hi ? hi : value;
}

// Remainder with the sign of the divisor (divisor > 0): always 0..divisor-1.
inline int floorMod (int value, int divisor) noexcept
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

// floor and ceil for values well inside the range of long long, without a library call
// (the audio thread's per-block arithmetic).
inline double fastFloor (double x) noexcept
{
    const auto t = (double) (long long) x;
    return t > x ? t - 1.0 : t;
}

inline double fastCeil (double x) noexcept
{
    const auto t = (double) (long long) x;
    return t < x ? t + 1.0 : t;
}

inline double floorMod (double value, double divisor) noexcept
{
    const double r = std::fmod (value, divisor);
    return r < 0.0 ? r + divisor : r;
}
} // namespace kyzan
