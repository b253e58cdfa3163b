/*
 * Each producer claims a position by compare-exchange on the push counter, fills that cell, then
 * publishes it by storing position + 1 as its sequence. The one consumer copies a cell whose
 * sequence is position + 1, then frees it for the next lap by storing position + capacity.
 */
#include "KyParamChangeRing.h"

#include <thread>

KyParamChangeRing::KyParamChangeRing() : cells_ (new Cell[capacity])
{
    for (std::size_t i = 0; i < capacity; ++i)
        cells_[i].sequence.store (i, std::memory_order_relaxed);
}

bool KyParamChangeRing::push (const Change& change) noexcept
{
    auto position = pushPosition_.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& cell = cells_[position & mask];
        const auto sequence = cell.sequence.load (std::memory_order_acquire);
        // Zero means the cell is free for this position. Negative means it is not yet popped from
        // the last lap: position 8192 finding cell 0 at sequence 1 gives -8191. Positive means
        // another producer took this position, so the counter is reloaded.
        const auto turn = (std::intptr_t) sequence - (std::intptr_t) position;

        if (turn == 0)
        {
            if (pushPosition_.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                cell.change = change;
                cell.sequence.store (position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (turn < 0)
        {
            return false; // full: the cell still holds a change not popped
        }
        else
        {
            position = pushPosition_.load (std::memory_order_relaxed);
        }
    }
}

bool KyParamChangeRing::pop (Change& change) noexcept
{
    const auto position = popPosition_.load (std::memory_order_relaxed);
    auto& cell = cells_[position & mask];

    if (position == pushPosition_.load (std::memory_order_acquire))
        return false;
    // The push counter has moved past this position, but its producer may not have stored the
    // change yet.
    while (cell.sequence.load (std::memory_order_acquire) != position + 1)
        std::this_thread::yield();

    change = cell.change;
    popPosition_.store (position + 1, std::memory_order_relaxed);
    cell.sequence.store (position + capacity, std::memory_order_release);
    return true;
}

bool KyParamChangeRing::front (Change& change) const noexcept
{
    const auto position = popPosition_.load (std::memory_order_relaxed);
    const auto& cell = cells_[position & mask];
    if (cell.sequence.load (std::memory_order_acquire) != position + 1)
        return false;

    change = cell.change;
    return true;
}

bool KyParamChangeRing::isEmpty() const noexcept
{
    return pushPosition_.load (std::memory_order_acquire) == popPosition_.load (std::memory_order_acquire);
}
