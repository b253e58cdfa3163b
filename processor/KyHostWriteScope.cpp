/*
 * Keeps per-thread state for host parameter writes. Each scope saves the enclosing write's index,
 * value and taken flag, installs its own and restores them when it closes, so nested scopes stack.
 * The depth counter tells whether any scope is open, and the single deferred callback runs only
 * when the outermost scope closes.
 */
#include "KyHostWriteScope.h"

#include <utility>

namespace
{
struct HostWriteState
{
    int depth = 0;
    int index = -1;
    float value = 0.0f;
    bool taken = false;
    void (*afterWrite) (void*) = nullptr;
    void* context = nullptr;
};

HostWriteState& state() noexcept
{
    static thread_local HostWriteState s;
    return s;
}
} // namespace

// Index -1 marks a scope that matches no parameter, so hostValueFor and wasTakenIn stay false
// inside it.
KyHostWriteScope::KyHostWriteScope() noexcept : KyHostWriteScope (-1, 0.0f)
{
}

KyHostWriteScope::KyHostWriteScope (int index, float value) noexcept
{
    auto& s = state();
    outerIndex_ = s.index;
    outerValue_ = s.value;
    outerTaken_ = s.taken;
    s.index = index;
    s.value = value;
    s.taken = false;
    ++s.depth;
}

KyHostWriteScope::~KyHostWriteScope()
{
    auto& s = state();
    s.index = outerIndex_;
    s.value = outerValue_;
    s.taken = outerTaken_;
    if (--s.depth > 0 || s.afterWrite == nullptr)
        return;

    // The slot is emptied before fn runs, so it runs once; with depth back at 0, a runAfterWrite
    // call made from fn returns false.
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

bool KyHostWriteScope::hostValueFor (int index, float& value) noexcept
{
    const auto& s = state();
    if (s.depth == 0 || s.index < 0 || s.index != index)
        return false;

    value = s.value;
    return true;
}

void KyHostWriteScope::noteTakenIn (int index) noexcept
{
    auto& s = state();
    if (s.depth > 0 && s.index >= 0 && s.index == index)
        s.taken = true;
}

bool KyHostWriteScope::wasTakenIn (int index) noexcept
{
    const auto& s = state();
    return s.depth > 0 && s.index >= 0 && s.index == index && s.taken;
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
    // Hands the target over once: a second call returns null until another target is noted.
    return std::exchange (createdTarget(), nullptr);
}
