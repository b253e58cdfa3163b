/*
 * Runs onWake_ on its own thread once per semaphore post; stop() raises the flag before posting,
 * so the woken loop sees it and returns before the join.
 */
#include "KyThreadWaker.h"

#include <cerrno>

KyThreadWaker::KyThreadWaker (std::function<void()> onWake) : onWake_ (std::move (onWake))
{
    ::sem_init (&semaphore_, 0, 0);
    thread_ = std::thread ([this] { run(); });
}

KyThreadWaker::~KyThreadWaker()
{
    stop();
    ::sem_destroy (&semaphore_);
}

void KyThreadWaker::stop()
{
    if (stopping_.exchange (true))
        return;
    ::sem_post (&semaphore_);
    thread_.join();
}

void KyThreadWaker::wake() noexcept
{
    ::sem_post (&semaphore_);
}

void KyThreadWaker::run()
{
    for (;;)
    {
        // Retries a wait that a signal interrupted.
        while (::sem_wait (&semaphore_) != 0 && errno == EINTR) {}

        if (stopping_.load())
            return;

        onWake_();
    }
}
