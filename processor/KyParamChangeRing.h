#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// A fixed ring of recorded parameter writes, in the order they were made: any thread pushes
// (no lock, no allocation, no waiting; the audio thread included), the one thread holding
// the model lock pops. A bounded multi-producer queue: each cell carries a sequence number
// that tells producers and the consumer whose turn the cell is.
class KyParamChangeRing
{
public:
    struct Change
    {
        int index = -1;           // parameter table index
        float value = 0.0f;       // normalised value written
        std::uint64_t seq = 0;    // the write's place among all writes of the model
        std::uint32_t time = 0;   // when it was written (the millisecond counter)
        bool throughParameter = false; // written through the parameter, which holds it already
    };

    static constexpr std::size_t capacity = 8192;

    KyParamChangeRing();

    // Any thread. False (nothing kept) when the ring is full.
    bool push (const Change& change) noexcept;
    // The model lock's holder only: takes the change at the front. A change whose push has
    // begun is waited for (its writer is between two stores). False when there is none.
    bool pop (Change& change) noexcept;
    // The holder: the complete change at the front, if there is one (not taken).
    bool front (Change& change) const noexcept;
    // True while no change is pushed or being pushed.
    bool isEmpty() const noexcept;

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        Change change;
    };

    static constexpr std::size_t mask = capacity - 1;
    static_assert ((capacity & mask) == 0, "capacity is a power of two");

    std::unique_ptr<Cell[]> cells_;
    alignas (64) std::atomic<std::size_t> pushPosition_ { 0 };
    alignas (64) std::atomic<std::size_t> popPosition_ { 0 };

    KyParamChangeRing (const KyParamChangeRing&) = delete;
    KyParamChangeRing& operator= (const KyParamChangeRing&) = delete;
};
