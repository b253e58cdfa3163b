/*
 * Checks the kyutils shaping curves at fixed sample points, and checks that the two squared
 * triangle functions give the same values when they overwrite their argument.
 */
#include <gtest/gtest.h>
#include "KyUtils.h"

TEST (ValueCurves, GiveTheirValuesAtSamplePoints)
{
    using Curve = std::function<float (const float&)>;
    // Each case names the curve for the failure message and carries its own tolerance; a tolerance
    // of 0 demands the exact float.
    struct Case { const char* name; const Curve& curve; float x, expected, tolerance; };
    // The LFO rate samples run geometrically from 0.1 to 20, so the midpoint 1.41421 is the square
    // root of 0.1 × 20. The delay samples do the same from 0.03 to 1, with midpoint 0.173205. The
    // bipolar samples match (2x − 1)³, so 0.25 gives −0.125. sqrt3 is exact at 4 and 0.25 but
    // gives 1.5 at 2, 3.125 at 9, and a tiny positive value at 0.
    const Case cases[] = {
        { "getLogScaledLin", kyutils::getLogScaledLin, 0.0f, 0.0f, 0.0f },
        { "getLogScaledLin", kyutils::getLogScaledLin, 0.25f, 0.0586707f, 1e-6f },
        { "getLogScaledLin", kyutils::getLogScaledLin, 0.5f, 0.182744f, 1e-6f },
        { "getLogScaledLin", kyutils::getLogScaledLin, 1.0f, 1.0f, 1e-6f },
        { "getInvedLogScaledLin", kyutils::getInvedLogScaledLin, 0.0f, 0.0f, 1e-6f },
        { "getInvedLogScaledLin", kyutils::getInvedLogScaledLin, 0.25f, 0.554873f, 1e-6f },
        { "getInvedLogScaledLin", kyutils::getInvedLogScaledLin, 1.0f, 1.0f, 0.0f },
        { "getLogScaledLfoRate", kyutils::getLogScaledLfoRate, 0.0f, 0.1f, 1e-6f },
        { "getLogScaledLfoRate", kyutils::getLogScaledLfoRate, 0.5f, 1.41421f, 1e-5f },
        { "getLogScaledLfoRate", kyutils::getLogScaledLfoRate, 1.0f, 20.0f, 1e-4f },
        { "getLogScaledBipolarLin", kyutils::getLogScaledBipolarLin, 0.0f, -1.0f, 0.0f },
        { "getLogScaledBipolarLin", kyutils::getLogScaledBipolarLin, 0.25f, -0.125f, 0.0f },
        { "getLogScaledBipolarLin", kyutils::getLogScaledBipolarLin, 0.75f, 0.125f, 0.0f },
        { "getLogScaledThreshVal", kyutils::getLogScaledThreshVal, 0.0f, -60.0f, 0.0f },
        { "getLogScaledThreshVal", kyutils::getLogScaledThreshVal, 0.25f, -24.6316f, 1e-3f },
        { "getLogScaledThreshVal", kyutils::getLogScaledThreshVal, 1.0f, 0.0f, 1e-5f },
        { "getLogScaledDelayTime", kyutils::getLogScaledDelayTime, 0.0f, 0.03f, 1e-6f },
        { "getLogScaledDelayTime", kyutils::getLogScaledDelayTime, 0.5f, 0.173205f, 1e-6f },
        { "getLogScaledDelayTime", kyutils::getLogScaledDelayTime, 1.0f, 1.0f, 0.0f },
        { "sqrt3", kyutils::sqrt3, 0.0f, 8.13152e-20f, 1e-24f },
        { "sqrt3", kyutils::sqrt3, 2.0f, 1.5f, 0.0f },
        { "sqrt3", kyutils::sqrt3, 4.0f, 2.0f, 0.0f },
        { "sqrt3", kyutils::sqrt3, 9.0f, 3.125f, 0.0f },
        { "sqrt3", kyutils::sqrt3, 0.25f, 0.5f, 0.0f },
        { "tnA", kyutils::tnA, 0.5f, 0.545833f, 1e-6f },
        { "tnA", kyutils::tnA, 1.0f, 1.46667f, 1e-5f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.curve (c.x), c.expected, c.tolerance) << c.name << " at " << c.x;
}

TEST (ValueCurves, SquaredTrianglesWorkInPlace)
{
    // Samples of a triangle peaking at 0.5, squared: 0.25 lies halfway up, and 0.5² gives 0.25.
    // The points −0.5 and 1.5 give 1, so the shape repeats with a period of 1.
    const std::pair<float, float> points[] = { { 0.0f, 0.0f }, { 0.25f, 0.25f }, { 0.5f, 1.0f },
                                               { 0.75f, 0.25f }, { 1.0f, 0.0f }, { -0.5f, 1.0f }, { 1.5f, 1.0f } };
    for (const auto& [x, expected] : points)
    {
        // Both functions replace their argument in place, so each gets its own copy of x.
        float a = x, b = x;
        kyutils::hyperTri1 (a);
        kyutils::hyperTri2 (b);
        EXPECT_FLOAT_EQ (a, expected) << x;
        EXPECT_FLOAT_EQ (b, expected) << x;
    }
}
