// The module's VST2 entry points. Every effect is made by the framework's client
// (KyJuceVst2Client.cpp); the entry points put the host's parameter calls and the close in
// front of the client's own:
// - setParameter and effString2Parameter go to the model (KyHostWriteTarget::hostWrite),
//   every write as the host made it, on whatever thread; the model writes the value into
//   its parameter through the client's own setParameter, which the host is not told of,
//   and tells the host of its own changes through the host's callback directly;
// - getParameter answers the host's last write while the model has not taken it in yet;
// - effClose closes an open editor the way effEditClose does (the client's effClose
//   deletes the editor without the guard it takes for effEditClose, and a host may close an
//   effect without closing its editor first), and lets the model do the work of its close
//   that may wait before the client deletes it under the message manager's lock.

#include <pluginterfaces/fst/fst.h>

#include "KyHostWriteTarget.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>

extern "C" AEffect* kyJuceVSTPluginMain (audioMasterCallback audioMaster);

namespace
{
// The client's own functions, the same for every effect it makes.
std::atomic<AEffectDispatcherProc> clientDispatcher { nullptr };
std::atomic<AEffectSetParameterProc> clientSetParameter { nullptr };
std::atomic<AEffectGetParameterProc> clientGetParameter { nullptr };

// Effects whose editor is open (message thread, the host's editor calls).
std::mutex openEditorsLock;
std::set<AEffect*> openEditors;

// Each effect's model and the callback of the host that made it, found without a lock
// (setParameter may come on the audio thread). Filled when an effect is made, emptied at
// effClose; an effect beyond the table's size keeps no target and its calls go to the
// client as they are.
struct EffectTarget
{
    std::atomic<AEffect*> effect { nullptr };
    std::atomic<KyHostWriteTarget*> target { nullptr };
    std::atomic<audioMasterCallback> host { nullptr };
};
std::array<EffectTarget, 256> effectTargets;

void addTarget (AEffect* effect, KyHostWriteTarget* target, audioMasterCallback host)
{
    if (target == nullptr)
        return;
    for (auto& slot : effectTargets)
    {
        AEffect* empty = nullptr;
        if (slot.effect.compare_exchange_strong (empty, effect))
        {
            slot.host = host;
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

EffectTarget* slotOf (AEffect* effect) noexcept
{
    for (auto& slot : effectTargets)
        if (slot.effect.load() == effect)
            return &slot;
    return nullptr;
}

KyHostWriteTarget* targetOf (AEffect* effect) noexcept
{
    auto* slot = slotOf (effect);
    return slot != nullptr ? slot->target.load() : nullptr;
}

void quietWrite (void* effect, int index, float value)
{
    clientSetParameter.load() (static_cast<AEffect*> (effect), index, value);
}

// The model's reports go to the callback of the host that made its effect.
void reportToHost (void* effect, int index, float value)
{
    if (auto* slot = slotOf (static_cast<AEffect*> (effect)); slot != nullptr && slot->host.load() != nullptr)
        slot->host.load() (static_cast<AEffect*> (effect), audioMasterAutomate, index, 0, nullptr, value);
}

void setParameterEntry (AEffect* effect, int index, float value)
{
    if (auto* target = targetOf (effect))
        target->hostWrite (index, value);
    else if (value == value) // not a number: dropped
        clientSetParameter.load() (effect, index, value);
}

float getParameterEntry (AEffect* effect, int index)
{
    float value = 0.0f;
    if (auto* target = targetOf (effect); target != nullptr && target->hostReadBack (index, value))
        return value;
    return clientGetParameter.load() (effect, index);
}

t_fstPtrInt dispatcherEntry (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
{
    const auto client = clientDispatcher.load();

    switch (opcode)
    {
        case effString2Parameter:
            if (auto* target = targetOf (effect))
                return target->hostWriteText (index, static_cast<const char*> (ptr)) ? 1 : 0;
            return client (effect, opcode, index, value, ptr, opt);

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
            if (auto* target = targetOf (effect))
                target->effectClosing();
            removeTarget (effect);
            return client (effect, opcode, index, value, ptr, opt);
        }

        default:
            return client (effect, opcode, index, value, ptr, opt);
    }
}

AEffect* createEffect (audioMasterCallback audioMaster)
{
    KyHostWriteTarget::takeCreated();
    auto* effect = kyJuceVSTPluginMain (audioMaster);
    auto* target = KyHostWriteTarget::takeCreated();
    if (effect == nullptr)
        return nullptr;

    clientDispatcher = effect->dispatcher;
    clientSetParameter = effect->setParameter;
    clientGetParameter = effect->getParameter;
    addTarget (effect, target, audioMaster);
    if (target != nullptr)
        target->setClient (&quietWrite, &reportToHost, effect);
    effect->dispatcher = dispatcherEntry;
    effect->setParameter = setParameterEntry;
    effect->getParameter = getParameterEntry;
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
