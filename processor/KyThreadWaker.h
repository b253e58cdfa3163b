#pragma once

#include <atomic>
#include <functional>
#include <semaphore.h>
#include <thread>

// Runs a callback on a thread of its own each time someone wakes it. wake() is safe on any
// thread, the audio thread included: a POSIX semaphore post takes no lock, allocates
// nothing and never waits. The callback may then do what the waking thread must not (post
// a message to the message thread).
class KyThreadWaker
{
public:
    explicit KyThreadWaker (std::function<void()> onWake);
    // Stops the thread; a wake still pending is dropped.
    ~KyThreadWaker();

    void wake() noexcept;
    // Stops the thread and waits for it (once; the destructor stops it too). Wakes after it
    // do nothing.
    void stop();

private:
    void run();

    std::function<void()> onWake_;
    sem_t semaphore_;
    std::atomic<bool> stopping_ { false };
    std::thread thread_;

    KyThreadWaker (const KyThreadWaker&) = delete;
    KyThreadWaker& operator= (const KyThreadWaker&) = delete;
};
