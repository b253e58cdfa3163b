// The module's VST2 entry points. Every effect is made by the framework's client
// (KyJuceVst2Client.cpp); the entry points put two calls of its binary interface in front
// of the client's own:
// - setParameter opens a host-write scope around the client's call (the model then knows
//   the write is the host's own) and drops a value that is not a number, which no
//   parameter can hold; a value the parameter holds already, which the client drops, or
//   one another thread's write overtook, is handed to the model (KyHostWriteTarget) so it
//   keeps its place among the changes;
// - the dispatcher closes an open editor the way effEditClose does before effClose: the
//   client's effClose deletes the editor without the guard it takes for effEditClose,
//   and a host may close an effect without closing its editor first.

#include <pluginterfaces/fst/fst.h>

#include "KyHostWriteScope.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

extern "C" AEffect* kyJuceVSTPluginMain (audioMasterCallback audioMaster);

namespace
{
// The client's own functions, the same for every effect it makes.
std::atomic<AEffectDispatcherProc> clientDispatcher { nullptr };
std::atomic<AEffectSetParameterProc> clientSetParameter { nullptr };

// Effects whose editor is open (message thread, the host's editor calls).
std::mutex openEditorsLock;
std::set<AEffect*> openEditors;

// Each effect's model, found without a lock (setParameter may come on the audio thread).
// Filled when an effect is made, emptied at effClose; effects beyond the table's size keep
// no target and lose only the hand-over of unchanged values.
struct EffectTarget
{
    std::atomic<AEffect*> effect { nullptr };
    std::atomic<KyHostWriteTarget*> target { nullptr };
};
std::array<EffectTarget, 256> effectTargets;

void addTarget (AEffect* effect, KyHostWriteTarget* target)
{
    if (target == nullptr)
        return;
    for (auto& slot : effectTargets)
    {
        AEffect* empty = nullptr;
        if (slot.effect.compare_exchange_strong (empty, effect))
        {
            slot.target = target;
            return;
        }
    }
}

void removeTarget (AEffect* effect)
{
    for (auto& slot : effectTargets)
        if (slot.effect.load() == effect)
        {
            slot.target = nullptr;
            slot.effect = nullptr;
        }
}

KyHostWriteTarget* targetOf (AEffect* effect) noexcept
{
    for (auto& slot : effectTargets)
        if (slot.effect.load() == effect)
            return slot.target.load();
    return nullptr;
}

void setParameterEntry (AEffect* effect, int index, float value)
{
    if (std::isnan (value))
        return;

    const KyHostWriteScope hostWrite (index, value);

    auto* target = targetOf (effect);
    if (effect->getParameter (effect, index) == value)
    {
        if (target != nullptr)
            target->hostWriteNotTakenIn (index, value);
        return;
    }

    clientSetParameter.load() (effect, index, value);

    // Another thread's write may have come between the value and its notification.
    if (target != nullptr)
        target->hostWriteNotTakenIn (index, value);
}

t_fstPtrInt dispatcherEntry (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
{
    const auto client = clientDispatcher.load();

    switch (opcode)
    {
        case effEditOpen:
        {
            const auto result = client (effect, opcode, index, value, ptr, opt);
            const std::lock_guard<std::mutex> guard (openEditorsLock);
            openEditors.insert (effect);
            return result;
        }

        case effEditClose:
        {
            {
                const std::lock_guard<std::mutex> guard (openEditorsLock);
                openEditors.erase (effect);
            }
            return client (effect, opcode, index, value, ptr, opt);
        }

        case effClose:
        {
            bool editorOpen = false;
            {
                const std::lock_guard<std::mutex> guard (openEditorsLock);
                editorOpen = openEditors.erase (effect) != 0;
            }
            if (editorOpen)
                client (effect, effEditClose, 0, 0, nullptr, 0.0f);
            removeTarget (effect);
            return client (effect, opcode, index, value, ptr, opt);
        }

        default:
            return client (effect, opcode, index, value, ptr, opt);
    }
}

AEffect* createEffect (audioMasterCallback audioMaster)
{
    KyHostWriteScope::takeCreatedTarget();
    auto* effect = kyJuceVSTPluginMain (audioMaster);
    auto* target = KyHostWriteScope::takeCreatedTarget();
    if (effect == nullptr)
        return nullptr;

    addTarget (effect, target);
    clientDispatcher = effect->dispatcher;
    clientSetParameter = effect->setParameter;
    effect->dispatcher = dispatcherEntry;
    effect->setParameter = setParameterEntry;
    return effect;
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    return createEffect (audioMaster);
}

extern "C" __attribute__ ((visibility ("default"))) AEffect* kyMainEntry (audioMasterCallback audioMaster) asm ("main");
extern "C" __attribute__ ((visibility ("default"))) AEffect* kyMainEntry (audioMasterCallback audioMaster)
{
    return createEffect (audioMaster);
}
