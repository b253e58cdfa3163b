#pragma once

#include <array>
#include <atomic>

// One snapshot of a track: four blocks of up to eight steps. Written by parameter changes
// and the snapshot reload (any thread), read by the audio thread: every field is an
// atomic, every value already clamped into its range by the writer.
class KyZAN_SBV2_DataHandler
{
public:
    static constexpr int numBlocks = 4;
    static constexpr int numSteps = 8;

    template <typename T>
    using StepLanes = std::array<std::array<std::atomic<T>, numSteps>, numBlocks>;

    KyZAN_SBV2_DataHandler()
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        for (int b = 0; b < numBlocks; ++b)
        {
            blockDirections_[(size_t) b].store (0, relaxed);
            blockSizes_[(size_t) b].store (3, relaxed);
            for (int s = 0; s < numSteps; ++s)
            {
                stepGates_[(size_t) b][(size_t) s].store (false, relaxed);
                stepVelocities_[(size_t) b][(size_t) s].store (0.79f, relaxed);
                stepProbabilities_[(size_t) b][(size_t) s].store (1.0f, relaxed);
                stepShifts_[(size_t) b][(size_t) s].store (0.0f, relaxed);
            }
        }
    }

    std::array<std::atomic<int>, numBlocks> blockDirections_ {}; // 0 forward, 1 backward, 2 random
    std::array<std::atomic<int>, numBlocks> blockSizes_ {};      // step count - 1, 0..7
    StepLanes<bool> stepGates_ {};
    StepLanes<float> stepVelocities_ {};    // 0..1
    StepLanes<float> stepProbabilities_ {}; // 0..1
    StepLanes<float> stepShifts_ {};        // fraction of a step, 0..0.7
};
