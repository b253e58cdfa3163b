#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// A fixed ring of parameter changes, in the order they were made: any thread pushes (no
// lock, no allocation, no waiting; the audio thread included), the one thread holding the
// model lock pops. A bounded multi-producer queue: each cell carries a sequence number
// that tells producers and the consumer whose turn the cell is.
class KyParamChangeRing
{
public:
    struct Change
    {
        int index = -1;           // parameter table index
        float value = 0.0f;       // normalised value the change set
        std::uint8_t flags = 0;   // KyParamChangeRing::Flags
    };

    // The change was made by an undo or redo (its handler stores and recalls nothing).
    enum Flags : std::uint8_t { madeByUndoRedo = 1 };

    static constexpr std::size_t capacity = 8192;

    KyParamChangeRing();

    // Any thread. False (nothing kept) when the ring is full.
    bool push (const Change& change) noexcept;
    // The model lock's holder only. False when no complete change is waiting.
    bool pop (Change& change) noexcept;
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
