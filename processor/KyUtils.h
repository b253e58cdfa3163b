#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

// Shared value-scaling curves: map a normalised control value onto a logarithmic,
// bipolar, decibel, rate or time scale. Stateless; callable from any thread.
namespace kyutils
{
namespace
{
// (20^x - 1) / 19: a logarithmic taper from 0 to 1.
const std::function<float (const float&)> getLogScaledLin = [] (const float& x)
{
    return (std::exp (x * 2.9957323f) - 1.0f) / 19.0f;
};

// The mirror image of getLogScaledLin: 1 - (20^(1 - x) - 1) / 19.
const std::function<float (const float&)> getInvedLogScaledLin = [] (const float& x)
{
    return (std::exp ((1.0f - x) * 2.9957323f) - 1.0f) / -19.0f + 1.0f;
};

// 200^x / 10: a rate from 0.1 to 20.
const std::function<float (const float&)> getLogScaledLfoRate = [] (const float& x)
{
    return std::exp (x * 5.2983174f - 2.3025851f);
};

// (2x - 1)^3: -1 to 1 with a flat middle.
const std::function<float (const float&)> getLogScaledBipolarLin = [] (const float& x)
{
    float y = x - 0.5f;
    y = y + y;
    return y * y * y;
};

// The decibel value of getLogScaledLin, floored at -60.
const std::function<float (const float&)> getLogScaledThreshVal = [] (const float& x)
{
    const float v = (std::exp (x * 2.9957323f) - 1.0f) / 19.0f;
    return v <= 0.0f ? -60.0f : 20.0f * std::log10 (v);
};

// (100/3)^(x - 1): a time from 0.03 to 1.
const std::function<float (const float&)> getLogScaledDelayTime = [] (const float& x)
{
    return std::exp (x * 3.5065579f - 3.5065579f);
};

// Bit-level square-root estimate: exact for even powers of two, linear in between.
const std::function<float (const float&)> sqrt3 = [] (const float& x)
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    bits = (bits >> 1) + 0x1fc00000;
    float result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
};

// Three terms of the tangent series: x + x^3/3 + 2x^5/15.
const std::function<float (const float&)> tnA = [] (const float& x)
{
    const float x2 = x * x;
    const float x3 = x * x2;
    const float x5 = x2 * x3;
    return x5 * 0.133333f + x3 * 0.333333f + x;
};

// Squared triangle (1 - |2x - 1|)^2, folding 2x at 1.
const std::function<void (float&)> hyperTri1 = [] (float& x)
{
    float a = x * 16.0f * 0.0625f;
    a = a + a;
    const float t = a > 1.0f ? 2.0f - a : a;
    x = t * t;
};

// Squared triangle (1 - |2x - 1|)^2, formed directly.
const std::function<void (float&)> hyperTri2 = [] (float& x)
{
    const float t = std::abs (x - 0.5f) * -2.0f + 1.0f;
    x = t * t;
};
} // namespace
} // namespace kyutils
