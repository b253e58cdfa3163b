#pragma once

#include <array>
#include <atomic>

// One snapshot of a block chainer. Written by parameter changes and the snapshot reload
// (any thread), read by the audio thread: every field is an atomic, every value already
// clamped into its range by the writer.
class KyZAN_BCV2_DataHandler
{
public:
    static constexpr int numChainSteps = 32;

    KyZAN_BCV2_DataHandler()
    {
        for (int i = 0; i < numChainSteps; ++i)
            stepBlocks_[(size_t) i].store (i % 4, std::memory_order_relaxed);
    }
    virtual ~KyZAN_BCV2_DataHandler() = default;

    std::atomic<int> direction_ { 0 }; // 0 forward, 1 backward, 2 ping-pong, 3 ping-pong doubled ends, 4 random
    std::atomic<int> speed_ { 1 };     // 0..3
    std::atomic<int> size_ { 3 };      // chain length - 1, 0..31
    std::array<std::atomic<int>, numChainSteps> stepBlocks_ {}; // chain step -> block 0..3
};
