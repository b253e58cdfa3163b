#include "KyThreadWaker.h"

#include <cerrno>

KyThreadWaker::KyThreadWaker (std::function<void()> onWake) : onWake_ (std::move (onWake))
{
    ::sem_init (&semaphore_, 0, 0);
    thread_ = std::thread ([this] { run(); });
}

KyThreadWaker::~KyThreadWaker()
{
    stopping_ = true;
    ::sem_post (&semaphore_);
    thread_.join();
    ::sem_destroy (&semaphore_);
}

void KyThreadWaker::wake() noexcept
{
    ::sem_post (&semaphore_);
}

void KyThreadWaker::run()
{
    for (;;)
    {
        while (::sem_wait (&semaphore_) != 0 && errno == EINTR) {}

        if (stopping_.load())
            return;

        onWake_();
    }
}
