#pragma once

// Counts the allocations and lock acquisitions a call makes on the calling thread, the
// loaded module's included: this executable defines malloc, calloc, realloc, the aligned
// allocators and the pthread mutex and rwlock acquisitions, which take precedence over the
// C library's for every library it loads, and forwards each to the real one.

#include <string>

namespace callcounter
{
struct Counts
{
    long allocations = 0;
    long locks = 0;
};

// False in sanitizer builds: the sanitizer's runtime owns those functions and the counting
// definitions are left out.
bool built();

// The names whose global definition is not this executable's counting one (empty when
// every call from a loaded module reaches the counters).
std::string namesNotInterposed();

// Counting on this thread from begin() to end(); begin() clears the thread's counts.
// Neither allocates nor locks.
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
