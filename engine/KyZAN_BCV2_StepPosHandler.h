#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>

// Chain state and published chain step of a block chainer.
//
// Threads: publishedStepPos_ is written by the audio thread and copied into stepPos_ by
// the engine's step-position publisher on the message thread; stepPos_ is read by the
// editor. Everything else is touched by the audio thread only (the engine's stop handling
// runs on it too).
class KyZAN_BCV2_StepPosHandler
{
public:
    static constexpr int maxChainSteps = 32;
    static constexpr int notPublished = -1;

    KyZAN_BCV2_StepPosHandler();
    virtual ~KyZAN_BCV2_StepPosHandler() = default;

    juce::Value stepPos_;
    std::atomic<int> publishedStepPos_ { notPublished };

    bool resetPending_ = true;
    int chainCounter_ = 0;
    bool loopWrapPending_ = false;
    juce::Random chainRandom_;

    // Ping-pong orders per chain size s (0..31): 0..s..1 (length 2s, or 1 for s = 0) and
    // 0..s s..0 (length 2s + 2). Built once, then only read.
    std::array<std::array<int, 2 * maxChainSteps>, maxChainSteps> pingPong1Orders_ {};
    std::array<std::array<int, 2 * maxChainSteps>, maxChainSteps> pingPong2Orders_ {};
    // Speed 0..3 -> a chain step lasts 4 x factor beats.
    static constexpr std::array<float, 4> speedFactors_ { 0.125f, 0.25f, 0.5f, 1.0f };
};
