#pragma once

// Counts the allocations, lock acquisitions and waits a call makes on the calling thread,
// the loaded module's included: this executable defines malloc, calloc, realloc, the
// aligned allocators, the pthread mutex and rwlock acquisitions and the sleeps, yields and
// condition and semaphore waits, which take precedence over the C library's for every
// library it loads, and forwards each to the real one.

#include <string>

namespace callcounter
{
struct Counts
{
    long allocations = 0;
    long locks = 0;
    long waits = 0; // sleeps, yields, condition and semaphore waits

    Counts& operator+= (const Counts& other) noexcept
    {
        allocations += other.allocations;
        locks += other.locks;
        waits += other.waits;
        return *this;
    }
};

// False in sanitizer builds: the sanitizer's runtime owns those functions and the counting
// definitions are left out.
bool built();

// The names whose global definition is not this executable's counting one (empty when
// every call from a loaded module reaches the counters).
std::string namesNotInterposed();

// Counting on this thread from begin() to end(); begin() clears the thread's counts.
// Neither allocates, locks nor waits.
void begin() noexcept;
Counts end() noexcept;

template <typename Call>
Counts during (Call&& call)
{
    begin();
    call();
    return end();
}
} // namespace callcounter
