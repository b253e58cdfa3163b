// The module's VST2 entry points. Every effect is made by the framework's client
// (KyJuceVst2Client.cpp); the entry points stand between the host and the client, as the
// README's "Hosts, threads and editors" says, under the thread contract at the top of
// processor/PluginProcessor.h.

#include <pluginterfaces/fst/fst.h>

#include "KyHostWriteTarget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

extern "C" AEffect* kyJuceVSTPluginMain (audioMasterCallback audioMaster);

namespace
{
constexpr auto hostUpdateDisplay = static_cast<t_fstHostOpcode> (42); // audioMasterUpdateDisplay
static_assert ((int) KyHostWriteTarget::Notice::value == audioMasterAutomate
               && (int) KyHostWriteTarget::Notice::gestureBegin == audioMasterBeginEdit
               && (int) KyHostWriteTarget::Notice::gestureEnd == audioMasterEndEdit);

// The client's own functions, the same for every effect it makes.
std::atomic<AEffectDispatcherProc> clientDispatcher { nullptr };
std::atomic<AEffectGetParameterProc> clientGetParameter { nullptr };
std::atomic<AEffectProcessProc> clientProcessReplacing { nullptr };

// An open effect: its model, the host that made it and what waits for that host. Found
// without a lock (the audio thread looks effects up too): a list that only grows, whose
// entries are reused once their effect is closed.
struct Effect
{
    std::atomic<AEffect*> effect { nullptr };
    std::atomic<KyHostWriteTarget*> target { nullptr };
    std::atomic<audioMasterCallback> host { nullptr };
    std::atomic<bool> editorOpen { false };
    std::atomic<bool> suspended { false }; // effMainsChanged 0 came last
    std::atomic<std::int64_t> lastIdle { 0 }; // when the host last idled the editor (steady clock, ms)
    std::atomic<bool> displayChanged { false };
    std::atomic<bool> telling { false }; // one thread tells the host at a time
    std::vector<KyHostWriteTarget::Told> told; // what one call tells, made with the entry
    std::mutex chunkLock;
    std::vector<char> chunk;
    Effect* next = nullptr;
};
std::atomic<Effect*> effects { nullptr };
std::mutex addLock; // effects are added one at a time

Effect* find (AEffect* effect) noexcept
{
    for (auto* e = effects.load(); e != nullptr && effect != nullptr; e = e->next)
        if (e->effect.load() == effect)
            return e;
    return nullptr;
}

void add (AEffect* effect, KyHostWriteTarget* target, audioMasterCallback host)
{
    const std::lock_guard<std::mutex> guard (addLock);
    auto* e = effects.load();
    while (e != nullptr && e->effect.load() != nullptr)
        e = e->next;
    if (e == nullptr)
    {
        e = new Effect;
        e->told.resize (4096);
        e->next = effects.load();
        effects = e;
    }
    e->host = host;
    e->target = target;
    e->editorOpen = false;
    e->suspended = false;
    e->lastIdle = 0;
    e->displayChanged = false;
    e->telling = false;
    e->effect = effect; // found from here on
}

// The host of the effect this thread is making or closing, while the client calls back
// for an effect it cannot find.
thread_local audioMasterCallback hostOfThisCall = nullptr;

std::int64_t nowMs() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A host's audio call tells only when no idle call ran within this time: a host that idles
// the editor hears everything on the thread it idles on, not on its real-time thread.
constexpr std::int64_t idleGapMs = 1000;

// Inside the host's idle or audio call: tells the host what waits for it, unless another
// of its threads is doing so (the marks it leaves wait for the next call).
void tellHost (AEffect* effect, bool displayToo) noexcept
{
    auto* e = find (effect);
    if (e == nullptr || e->telling.exchange (true))
        return;
    auto* target = e->target.load();
    const int count = target != nullptr ? target->takeTold (e->told.data(), (int) e->told.size()) : 0;
    // The model is not touched while the host handles a notice: a host may close the effect
    // while this thread waits in its handler, and then hears nothing more of it.
    const auto host = e->host.load();
    for (int k = 0; k < count && e->effect.load() == effect; ++k)
        host (effect, (int) e->told[(size_t) k].notice, e->told[(size_t) k].index, 0, nullptr, e->told[(size_t) k].value);
    if (displayToo && e->effect.load() == effect && e->displayChanged.exchange (false))
        host (effect, hostUpdateDisplay, 0, 0, nullptr, 0.0f);
    if (e->effect.load() == effect)
        e->telling = false;
}

// The host as the client sees it: its reports, gestures and display notice wait for the
// host's next idle or audio call.
t_fstPtrInt clientCallback (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
{
    const bool waits = opcode == audioMasterAutomate || opcode == audioMasterBeginEdit
                       || opcode == audioMasterEndEdit || opcode == hostUpdateDisplay;
    auto* e = find (effect);
    if (e == nullptr) // being made or closed: only its questions reach the host
        return ! waits && hostOfThisCall != nullptr ? hostOfThisCall (effect, opcode, index, value, ptr, opt) : 0;
    if (! waits)
        return e->host.load() (effect, opcode, index, value, ptr, opt);

    if (opcode == hostUpdateDisplay)
        e->displayChanged = true;
    else if (auto* target = e->target.load())
        target->markForHost (index, static_cast<KyHostWriteTarget::Notice> (opcode));
    return opcode == hostUpdateDisplay ? 1 : 0;
}

KyHostWriteTarget* targetOf (AEffect* effect) noexcept
{
    auto* e = find (effect);
    return e != nullptr ? e->target.load() : nullptr;
}

void setParameterEntry (AEffect* effect, int index, float value)
{
    if (auto* target = targetOf (effect))
        target->hostWrite (index, value);
}

float getParameterEntry (AEffect* effect, int index)
{
    auto* target = targetOf (effect);
    float value = 0.0f;
    return target != nullptr && target->hostReadBack (index, value) ? value : clientGetParameter.load() (effect, index);
}

void processReplacingEntry (AEffect* effect, float** inputs, float** outputs, int numSamples)
{
    // A host that processes a suspended effect gets silence: the client freed its buffers when
    // it was suspended and would write through them.
    auto* e = find (effect);
    if (e != nullptr && e->suspended.load())
    {
        for (int channel = 0; channel < effect->numOutputs; ++channel)
            std::fill (outputs[channel], outputs[channel] + numSamples, 0.0f);
        return;
    }
    clientProcessReplacing.load() (effect, inputs, outputs, numSamples);
    if (e != nullptr && nowMs() - e->lastIdle.load() >= idleGapMs)
        tellHost (effect, false);
}

t_fstPtrInt dispatcherEntry (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
{
    const auto client = clientDispatcher.load();
    auto* e = find (effect);
    auto* target = e != nullptr ? e->target.load() : nullptr;
    if (target == nullptr) // closed already
        return client (effect, opcode, index, value, ptr, opt);

    switch (opcode)
    {
        case effString2Parameter:
            return target->hostWriteText (index, static_cast<const char*> (ptr)) ? 1 : 0;

        case effGetChunk:
        {
            if (ptr == nullptr)
                return 0;
            const std::lock_guard<std::mutex> guard (e->chunkLock);
            target->writeState (e->chunk);
            *static_cast<void**> (ptr) = e->chunk.data();
            return (t_fstPtrInt) e->chunk.size();
        }

        case effEditIdle:
        {
            e->lastIdle = nowMs();
            const auto result = client (effect, opcode, index, value, ptr, opt);
            e->lastIdle = nowMs();
            tellHost (effect, true);
            return result;
        }

        case effMainsChanged:
            e->suspended = value == 0;
            return client (effect, opcode, index, value, ptr, opt);

        case effEditOpen:
            e->editorOpen = true;
            return client (effect, opcode, index, value, ptr, opt);

        case effEditClose:
            e->editorOpen = false;
            return client (effect, opcode, index, value, ptr, opt);

        case effClose:
        {
            if (e->editorOpen.exchange (false))
                client (effect, effEditClose, 0, 0, nullptr, 0.0f);
            target->effectClosing();
            // The entry is free for another effect; what the client still calls back while
            // it closes reaches this host.
            hostOfThisCall = e->host.load();
            e->target = nullptr;
            {
                const std::lock_guard<std::mutex> guard (e->chunkLock);
                std::vector<char>().swap (e->chunk);
            }
            e->effect = nullptr;
            const auto result = client (effect, opcode, index, value, ptr, opt);
            hostOfThisCall = nullptr;
            return result;
        }

        default:
            return client (effect, opcode, index, value, ptr, opt);
    }
}

AEffect* createEffect (audioMasterCallback audioMaster)
{
    KyHostWriteTarget::takeCreated();
    hostOfThisCall = audioMaster;
    auto* effect = kyJuceVSTPluginMain (&clientCallback);
    hostOfThisCall = nullptr;
    auto* target = KyHostWriteTarget::takeCreated();
    if (effect == nullptr)
        return nullptr;

    // Every effect the client makes holds a model; one without would keep the client's own
    // entry points.
    add (effect, target, audioMaster);
    clientDispatcher = effect->dispatcher;
    clientGetParameter = effect->getParameter;
    clientProcessReplacing = effect->processReplacing;
    if (target != nullptr)
    {
        effect->setParameter = setParameterEntry;
        effect->getParameter = getParameterEntry;
        effect->processReplacing = processReplacingEntry;
        effect->dispatcher = dispatcherEntry;
    }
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
