#include "KyHostWriteScope.h"

#include <utility>

namespace
{
struct HostWriteState
{
    int depth = 0;
    void (*afterWrite) (void*) = nullptr;
    void* context = nullptr;
};

HostWriteState& state() noexcept
{
    static thread_local HostWriteState s;
    return s;
}
} // namespace

KyHostWriteScope::KyHostWriteScope() noexcept
{
    ++state().depth;
}

KyHostWriteScope::~KyHostWriteScope()
{
    auto& s = state();
    if (--s.depth > 0 || s.afterWrite == nullptr)
        return;

    const auto fn = s.afterWrite;
    const auto context = s.context;
    s.afterWrite = nullptr;
    s.context = nullptr;
    fn (context);
}

bool KyHostWriteScope::isActive() noexcept
{
    return state().depth > 0;
}

bool KyHostWriteScope::runAfterWrite (void (*fn) (void*), void* context) noexcept
{
    auto& s = state();
    if (s.depth == 0)
        return false;

    s.afterWrite = fn;
    s.context = context;
    return true;
}

namespace
{
KyHostWriteTarget*& createdTarget() noexcept
{
    static thread_local KyHostWriteTarget* target = nullptr;
    return target;
}
} // namespace

void KyHostWriteScope::noteTargetCreated (KyHostWriteTarget* target) noexcept
{
    createdTarget() = target;
}

KyHostWriteTarget* KyHostWriteScope::takeCreatedTarget() noexcept
{
    return std::exchange (createdTarget(), nullptr);
}
