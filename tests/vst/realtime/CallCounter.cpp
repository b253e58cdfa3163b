/*
 * Replaces the C library's allocation, lock and wait entry points inside the executable, so each
 * call bumps a per-thread counter while counting is on and then forwards to the real function. The
 * allocators go straight to glibc's __libc_ entries. The lock and wait functions look up the next
 * definition through dlsym(RTLD_NEXT) once, cache it in an atomic slot, and resolve it in a
 * constructor before main. begin() zeroes the calling thread's counters and turns counting on;
 * end() turns it off and returns them, so the two must pair on the same thread. When a sanitizer
 * macro or feature is detected, every entry point becomes a stub: built() is false and end()
 * returns zeros.
 */
#include "CallCounter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KYZAN_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KYZAN_SANITIZED_BUILD 1
#endif
#endif

#ifdef KYZAN_SANITIZED_BUILD

namespace callcounter
{
// Here the counting definitions are compiled out, so callers learn from built() that nothing is
// measured, and end() returns zero counts.
bool built() { return false; }
std::string namesNotInterposed() { return {}; }
void begin() noexcept {}
Counts end() noexcept { return {}; }
} // namespace callcounter

#else

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

// The C library's own allocator entry points (glibc exports them for replacements).
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
// Constant-initialised thread locals of the executable: reaching them allocates nothing.
thread_local bool counting = false;
// Per-thread counters: calls made on other threads never enter this thread's counts.
thread_local long allocations = 0;
thread_local long locks = 0;
thread_local long waits = 0;

// Increments only between begin() and end() on this thread; calls outside that window are not
// counted.
inline void countAllocation() noexcept
{
    if (counting)
        ++allocations;
}

inline void countLock() noexcept
{
    if (counting)
        ++locks;
}

inline void countWait() noexcept
{
    if (counting)
        ++waits;
}

// The next definition after this executable's, looked up once. dlsym may allocate (the
// allocation definitions below call the C library directly) and takes the loader's lock
// through the C library's internal functions, not through these definitions.
template <typename Function>
Function realFunction (std::atomic<Function>& slot, const char* name) noexcept
{
    // Acquire pairs with the release store, so a thread that sees a non-null slot sees the pointer
    // dlsym produced. If two threads find it null, both look the name up and store the result.
    auto function = slot.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        function = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        slot.store (function, std::memory_order_release);
    }
    return function;
}
} // namespace

extern "C" void* malloc (size_t size) noexcept
{
    countAllocation();
    // Forwarding through dlsym here would recurse, since dlsym may call malloc before the slot is
    // filled; the __libc_ entry avoids that.
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size) noexcept
{
    countAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, size_t size) noexcept
{
    countAllocation();
    return __libc_realloc (block, size);
}

extern "C" void* memalign (size_t alignment, size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    countAllocation();
    // aligned_alloc shares __libc_memalign, so it is counted and served like memalign.
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** block, size_t alignment, size_t size) noexcept
{
    countAllocation();
    // The alignment must be a power of two and a multiple of the pointer size. With 8-byte
    // pointers, 24 fails the power test (24 & 23 = 16) and 4 fails the multiple test. The call is
    // counted even when it returns EINVAL or ENOMEM, and *block is then left untouched.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* made = __libc_memalign (alignment, size);
    if (made == nullptr)
        return ENOMEM;
    *block = made;
    return 0;
}

// Every lock acquisition counted, a failed try included.
#define KYZAN_LOCK_FUNCTIONS(X)                                                                \
    X (pthread_mutex_lock, pthread_mutex_t)                                                    \
    X (pthread_mutex_trylock, pthread_mutex_t)                                                 \
    X (pthread_rwlock_rdlock, pthread_rwlock_t)                                                \
    X (pthread_rwlock_wrlock, pthread_rwlock_t)                                                \
    X (pthread_rwlock_tryrdlock, pthread_rwlock_t)                                             \
    X (pthread_rwlock_trywrlock, pthread_rwlock_t)

// Defines a static slot real_<name> and an extern "C" function of that name. The function counts a
// lock, then forwards its one object pointer to the resolved function.
#define KYZAN_COUNTED_LOCK(name, Object)                                                       \
    static std::atomic<int (*) (Object*)> real_##name { nullptr };                            \
    extern "C" int name (Object* object) noexcept                                              \
    {                                                                                          \
        countLock();                                                                           \
        return realFunction (real_##name, #name) (object);                                     \
    }
// One definition for each of the six listed functions.
KYZAN_LOCK_FUNCTIONS (KYZAN_COUNTED_LOCK)

// Every way a thread gives up the processor for a while: a sleep, a yield, a wait on a
// condition or a semaphore (each forwarded with its own arguments).
#define KYZAN_WAIT_FUNCTIONS(X)                                                                \
    X (nanosleep, int, (const timespec* t, timespec* left), (t, left))                        \
    X (clock_nanosleep, int, (clockid_t c, int f, const timespec* t, timespec* left), (c, f, t, left)) \
    X (usleep, int, (useconds_t u), (u))                                                       \
    X (sched_yield, int, (), ())                                                               \
    X (pthread_cond_wait, int, (pthread_cond_t* c, pthread_mutex_t* m), (c, m))               \
    X (pthread_cond_timedwait, int, (pthread_cond_t* c, pthread_mutex_t* m, const timespec* t), (c, m, t)) \
    X (pthread_cond_clockwait, int, (pthread_cond_t* c, pthread_mutex_t* m, clockid_t k, const timespec* t), (c, m, k, t)) \
    X (sem_wait, int, (sem_t* s), (s))                                                         \
    X (sem_timedwait, int, (sem_t* s, const timespec* t), (s, t))                              \
    X (sem_clockwait, int, (sem_t* s, clockid_t k, const timespec* t), (s, k, t))

#define KYZAN_COUNTED_WAIT(name, Result, parameters, arguments)                               \
    static std::atomic<Result (*) parameters> real_##name { nullptr };                        \
    extern "C" Result name parameters noexcept                                                 \
    {                                                                                          \
        countWait();                                                                           \
        return realFunction (real_##name, #name) arguments;                                    \
    }
KYZAN_WAIT_FUNCTIONS (KYZAN_COUNTED_WAIT)

// Looked up before main, while one thread runs.
__attribute__ ((constructor (101))) static void resolveRealFunctions()
{
// Fills every slot before main, so a measured call never pays for a first dlsym lookup, which
// takes the loader's lock.
#define KYZAN_RESOLVE(name, Object) realFunction (real_##name, #name);
    KYZAN_LOCK_FUNCTIONS (KYZAN_RESOLVE)
#define KYZAN_RESOLVE_WAIT(name, Result, parameters, arguments) realFunction (real_##name, #name);
    KYZAN_WAIT_FUNCTIONS (KYZAN_RESOLVE_WAIT)
}

namespace callcounter
{
bool built() { return true; }

std::string namesNotInterposed()
{
    std::string missing;
    const auto check = [&] (const char* name, void* ours)
    {
        // If the process-wide binding of a name is not this executable's definition, a module's
        // call would reach another and go uncounted. Mismatches are joined with ", ", e.g.
        // "malloc, usleep".
        if (dlsym (RTLD_DEFAULT, name) != ours)
            missing += std::string (missing.empty() ? "" : ", ") + name;
    };
    check ("malloc", reinterpret_cast<void*> (&malloc));
    check ("calloc", reinterpret_cast<void*> (&calloc));
    check ("realloc", reinterpret_cast<void*> (&realloc));
    check ("memalign", reinterpret_cast<void*> (&memalign));
    check ("aligned_alloc", reinterpret_cast<void*> (&aligned_alloc));
    check ("posix_memalign", reinterpret_cast<void*> (&posix_memalign));
#define KYZAN_CHECK(name, Object) check (#name, reinterpret_cast<void*> (&name));
    KYZAN_LOCK_FUNCTIONS (KYZAN_CHECK)
#define KYZAN_CHECK_WAIT(name, Result, parameters, arguments) check (#name, reinterpret_cast<void*> (&name));
    KYZAN_WAIT_FUNCTIONS (KYZAN_CHECK_WAIT)
    return missing;
}

void begin() noexcept
{
    // Clears the counters before setting the flag, so a run starts from zero. Only thread locals
    // are touched, so nothing is allocated or locked.
    allocations = 0;
    locks = 0;
    waits = 0;
    counting = true;
}

Counts end() noexcept
{
    // Turns counting off before reading. For example, begin() followed by one malloc and one
    // pthread_mutex_lock returns {1, 1, 0}. Without begin(), end() returns whatever the thread
    // last left.
    counting = false;
    return { allocations, locks, waits };
}
} // namespace callcounter

#endif
