#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>

// One parameter's record on the road between its writers, the model and the host: its last
// write and that write's place among all writes of the model, the write the model took in
// last, what waits to be told to the host and what the host holds. Any thread reads and writes
// it without a lock, allocation or wait; the processor's header says who writes which part.
//
// A place is 64 bits and only grows: no lifetime of a plugin comes round to an earlier one.
struct KyParamRecord
{
    // The place of the last write (recorded, or the holder's own); only a later one replaces it.
    std::atomic<std::uint64_t> place { 0 };
    // That write's value (the sign bit set for a write the host made; values are never
    // negative) and its time, each in the low half of a word whose high half holds the
    // low 32 bits of its place: a reader takes them as the last write's where they match.
    std::atomic<std::uint64_t> write { 0 }, time { 0 };
    // The place of the write the model took in last, or of the holder's own write.
    std::atomic<std::uint64_t> applied { 0 };
    // What waits to be told: bit 31 the value, below it the count of the gestures' begins and
    // ends, which alternate.
    std::atomic<std::uint32_t> toTell { 0 };
    // What the host holds: the value it last wrote, gave or was told in the low half (not a
    // number: the host may hold either of two), a count of the word's changes in the high half.
    std::atomic<std::uint64_t> heard { 0 };

    // The telling thread's: whether the host holds a gesture of it open, and the heard word its
    // last call's value notice stored (0: none), checked at the next call.
    bool gestureOpen = false;
    std::uint64_t toldAs = 0;

    static constexpr std::uint32_t valueMark = 0x80000000u;

    // A write at seq takes the place, unless a later write has it already (false); then it
    // stores its time and value, unless a later write took the place meanwhile (that one stores
    // its own). The time goes first: a reader that finds the value's place finds its time.
    bool claim (std::uint64_t seq) noexcept
    {
        auto last = place.load (std::memory_order_acquire);
        while (last < seq && ! place.compare_exchange_weak (last, seq, std::memory_order_acq_rel))
        {
        }
        return last <= seq;
    }
    void store (std::uint64_t seq, float value, bool byHost, std::uint32_t ms) noexcept
    {
        storeIfLast (time, seq, ms);
        storeIfLast (write, seq, (bitsOf (value) & 0x7fffffffu) | (byHost ? 0x80000000u : 0u));
    }

    // True while a write of it is not taken in yet.
    bool waits() const noexcept
    {
        return place.load (std::memory_order_acquire) != applied.load (std::memory_order_acquire);
    }

    // The last write whole: false while its writer has not stored it yet.
    struct Write
    {
        std::uint64_t seq;
        float value;
        bool byHost; // made at the module's entry; else through the parameter or by the holder
        std::uint32_t time;
    };
    bool lastWrite (Write& w) const noexcept
    {
        const auto seq = place.load (std::memory_order_acquire);
        const auto value = write.load (std::memory_order_acquire), at = time.load (std::memory_order_acquire);
        if ((value >> 32) != (std::uint32_t) seq || (at >> 32) != (std::uint32_t) seq)
            return false;
        w = { seq, valueOf (value), (value & 0x80000000u) != 0, (std::uint32_t) at };
        return true;
    }

    // The host holds the value: it wrote or gave it.
    void hear (float value) noexcept
    {
        auto seen = heard.load (std::memory_order_seq_cst);
        while (! heard.compare_exchange_weak (seen, heardAs (seen, value), std::memory_order_seq_cst))
        {
        }
    }

    static std::uint64_t heardAs (std::uint64_t previous, float value) noexcept
    {
        return (((previous >> 32) + 1) << 32) | bitsOf (value);
    }
    static float valueOf (std::uint64_t word) noexcept
    {
        const auto bits = (std::uint32_t) word & 0x7fffffffu;
        float value;
        std::memcpy (&value, &bits, sizeof value);
        return value;
    }
    static constexpr float unknown = std::numeric_limits<float>::quiet_NaN();

private:
    static std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    void storeIfLast (std::atomic<std::uint64_t>& word, std::uint64_t seq, std::uint32_t low) noexcept
    {
        const auto tagged = (seq << 32) | low;
        auto seen = word.load (std::memory_order_relaxed);
        while (place.load (std::memory_order_acquire) == seq
               && ! word.compare_exchange_weak (seen, tagged, std::memory_order_acq_rel, std::memory_order_relaxed))
        {
        }
    }
};
