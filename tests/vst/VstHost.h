#pragma once

// A small VST2 host over the fst headers: loads a module with dlopen, creates the
// effect through VSTPluginMain and talks to it only through the binary interface.

#include <pluginterfaces/fst/fst.h>

#include <dlfcn.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <cstring>
#include <mutex>
#include <utility>
#include <stdexcept>
#include <string>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

namespace vsthost
{
// Values hosts use that the fst headers leave unknown (0, or a placeholder opcode).
constexpr int opcodeGetTailSize = 52;
constexpr int opcodeUpdateDisplay = 42; // audioMasterUpdateDisplay
constexpr int pinIsActive = 1 << 0;
constexpr int pinIsStereo = 1 << 1;

struct MidiEventRecord
{
    int deltaFrames;
    unsigned char bytes[3];
};

// The host's call a report of the plugin's came inside, on the reporting thread.
enum class HostCall { none, editIdle, processReplacing, other };

// One report of the plugin's as the host received it: a value (audioMasterAutomate), a
// gesture's begin or end (audioMasterBeginEdit, audioMasterEndEdit) or the display notice
// (opcodeUpdateDisplay).
struct Report
{
    int opcode = 0;
    int index = 0;
    float value = 0.0f;
    std::thread::id thread;
    HostCall inside = HostCall::none;
};

// The module a test loads: the one built with the tests, unless KYZAN_VST_MODULE_UNDER_TEST
// names another build (to see a test fail against an older module).
inline std::string moduleUnderTest (const char* builtModule)
{
    const char* other = std::getenv ("KYZAN_VST_MODULE_UNDER_TEST");
    return other != nullptr && *other != '\0' ? other : builtModule;
}

class Host
{
public:
    explicit Host (const std::string& modulePath)
    {
        handle = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            throw std::runtime_error (std::string ("dlopen failed: ") + dlerror());

        using Entry = AEffect* (*) (audioMasterCallback);
        auto entry = reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain"));
        if (entry == nullptr)
            entry = reinterpret_cast<Entry> (dlsym (handle, "main"));
        if (entry == nullptr)
            throw std::runtime_error ("no VSTPluginMain");

        current() = this;
        effect = entry (&Host::callback);
        if (effect == nullptr || effect->magic != kEffectMagic)
            throw std::runtime_error ("the module made no effect");
        effect->user = this;
        dispatch (effOpen);
    }

    ~Host()
    {
        if (effect != nullptr)
        {
            dispatch (effMainsChanged, 0, 0);
            dispatch (effClose);
        }
        if (handle != nullptr)
            dlclose (handle);
    }

    Host (const Host&) = delete;
    Host& operator= (const Host&) = delete;

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        const CallScope scope (opcode == effEditIdle ? HostCall::editIdle : HostCall::other);
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string getString (int opcode, int index = 0, size_t size = 256)
    {
        std::vector<char> text (size, 0);
        dispatch (opcode, index, 0, text.data());
        return std::string (text.data());
    }

    int canDo (const char* what) { return (int) dispatch (effCanDo, 0, 0, const_cast<char*> (what)); }

    void start (double sampleRate, int blockSize)
    {
        dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
        dispatch (effSetBlockSize, 0, blockSize);
        dispatch (effMainsChanged, 0, 1);
        dispatch (effStartProcess);
        timeInfo.sampleRate = sampleRate;
    }

    // Sends MIDI into the plugin for the next block.
    void sendMidi (const std::vector<MidiEventRecord>& events)
    {
        inEvents.assign (events.size(), VstMidiEvent {});
        inEventPointers.resize (events.size() + 2);
        for (size_t i = 0; i < events.size(); ++i)
        {
            auto& e = inEvents[i];
            e.type = kVstMidiType;
            e.byteSize = sizeof (VstMidiEvent);
            e.deltaFrames = events[i].deltaFrames;
            std::memcpy (e.midiData, events[i].bytes, 3);
            inEventPointers[i] = reinterpret_cast<VstEvent*> (&e);
        }
        eventsStorage.assign (sizeof (VstEvents) + sizeof (VstEvent*) * (events.size() + 2), 0);
        auto* list = reinterpret_cast<VstEvents*> (eventsStorage.data());
        list->numEvents = (int) events.size();
        for (size_t i = 0; i < events.size(); ++i)
            list->events[i] = inEventPointers[i];
        dispatch (effProcessEvents, 0, 0, list);
    }

    // Runs one block of processReplacing; returns the output channels.
    std::vector<std::vector<float>> process (int numSamples, float fill = 0.25f)
    {
        std::vector<std::vector<float>> outs ((size_t) effect->numOutputs, std::vector<float> ((size_t) numSamples, fill));
        std::vector<float*> outPtrs;
        for (auto& o : outs)
            outPtrs.push_back (o.data());
        {
            const CallScope scope (HostCall::processReplacing);
            effect->processReplacing (effect, nullptr, outPtrs.data(), numSamples);
        }
        if (timeInfo.flags & kVstTransportPlaying)
        {
            timeInfo.samplePos += numSamples;
            timeInfo.ppqPos += numSamples * timeInfo.tempo / 60.0 / timeInfo.sampleRate;
        }
        return outs;
    }

    // The host's setParameter, counting the plugin's reports inside it (reportsInsideWrites):
    // a host may hold its own locks there, so the plugin must not call it back.
    void write (int index, float value)
    {
        const CallScope scope (HostCall::other);
        insideWrite() = true;
        effect->setParameter (effect, index, value);
        insideWrite() = false;
    }
    std::atomic<int> reportsInsideWrites { 0 };

    AEffect* effect = nullptr;
    VstTimeInfo timeInfo {};
    std::vector<MidiEventRecord> received;
    // Whether the host keeps every MIDI event and report it receives; runs of minutes that
    // measure the plugin's memory turn it off, so the host's own records do not grow.
    bool keepsRecords = true;

    // Parameter changes the plugin reported (audioMasterAutomate: index, value), from
    // whatever thread it reported them on.
    std::vector<std::pair<int, float>> automated()
    {
        const std::lock_guard<std::mutex> lock (automationMutex);
        return automations;
    }

    // The threads the reports of automated() came on, in the same order.
    std::vector<std::thread::id> automationThreads()
    {
        const std::lock_guard<std::mutex> lock (automationMutex);
        return automatingThreads;
    }

    // Every report of the plugin's (values, gestures, display notices), in the order the
    // host received them.
    std::vector<Report> reports()
    {
        const std::lock_guard<std::mutex> lock (automationMutex);
        return record;
    }

    // Forgets the reports received so far (automated() and reports()).
    void clearAutomation()
    {
        const std::lock_guard<std::mutex> lock (automationMutex);
        automations.clear();
        automatingThreads.clear();
        record.clear();
    }

    // Called on every audioMasterAutomate after it is counted, on the reporting thread (a
    // host's own handling of the report: its locks, its writes back). Set before the calls.
    std::function<void (int index, float value)> onAutomate;

    // The last size the plugin asked its window to take (audioMasterSizeWindow).
    int requestedWidth = 0, requestedHeight = 0;
    // Runs where the plugin asks for a new window size, as a host resizes its window there.
    std::function<void (int width, int height)> onSizeWindow;

    // How often the plugin told the host that its state or display changed
    // (audioMasterUpdateDisplay), from whatever thread.
    std::atomic<int> displayUpdates { 0 };

private:
    // The host's call under way on this thread; calls into the effect made in the test's own
    // code (effect->setParameter) count as none.
    static HostCall& currentCall()
    {
        static thread_local HostCall call = HostCall::none;
        return call;
    }

    struct CallScope
    {
        explicit CallScope (HostCall call) : outer (std::exchange (currentCall(), call)) {}
        ~CallScope() { currentCall() = outer; }
        const HostCall outer;
    };

    void keep (int opcode, int index, float value)
    {
        if (! keepsRecords)
            return;
        const std::lock_guard<std::mutex> lock (automationMutex);
        record.push_back ({ opcode, index, value, std::this_thread::get_id(), currentCall() });
        if (opcode == audioMasterAutomate)
        {
            automations.emplace_back (index, value);
            automatingThreads.push_back (std::this_thread::get_id());
        }
    }

    static bool& insideWrite()
    {
        static thread_local bool inside = false;
        return inside;
    }

    static Host*& current()
    {
        static Host* host = nullptr;
        return host;
    }

    static t_fstPtrInt callback (AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
    {
        Host* self = effect != nullptr && effect->user != nullptr ? static_cast<Host*> (effect->user) : current();
        switch (opcode)
        {
            case audioMasterVersion:
                return 2400;
            case audioMasterGetTime:
                return self != nullptr ? reinterpret_cast<t_fstPtrInt> (&self->timeInfo) : 0;
            case audioMasterProcessEvents:
                if (self != nullptr && ptr != nullptr)
                {
                    auto* list = static_cast<VstEvents*> (ptr);
                    for (int i = 0; i < list->numEvents; ++i)
                    {
                        auto* e = list->events[i];
                        if (e->type == kVstMidiType && self->keepsRecords)
                        {
                            auto* m = reinterpret_cast<VstMidiEvent*> (e);
                            self->received.push_back ({ m->deltaFrames, { m->midiData[0], m->midiData[1], m->midiData[2] } });
                        }
                    }
                }
                return 0;
            case audioMasterAutomate:
                if (self != nullptr)
                {
                    if (insideWrite())
                        ++self->reportsInsideWrites;
                    self->keep (opcode, index, opt);
                    if (self->onAutomate)
                        self->onAutomate (index, opt);
                }
                return 0;
            case audioMasterCanDo:
                // This host resizes its editor window when the plugin asks.
                return ptr != nullptr && std::strcmp (static_cast<const char*> (ptr), "sizeWindow") == 0 ? 1 : 0;
            case audioMasterSizeWindow:
                if (self != nullptr)
                {
                    self->requestedWidth = index;
                    self->requestedHeight = (int) value;
                    if (self->onSizeWindow)
                        self->onSizeWindow (index, (int) value);
                }
                return 1;
            case audioMasterBeginEdit:
            case audioMasterEndEdit:
                if (self != nullptr)
                    self->keep (opcode, index, 0.0f);
                return 0;
            case opcodeUpdateDisplay:
                if (self != nullptr)
                {
                    ++self->displayUpdates;
                    self->keep (opcode, index, 0.0f);
                }
                return 1;
            default:
                return 0;
        }
    }

    void* handle = nullptr;
    std::mutex automationMutex;
    std::vector<std::pair<int, float>> automations;
    std::vector<std::thread::id> automatingThreads;
    std::vector<Report> record;
    std::vector<VstMidiEvent> inEvents;
    std::vector<VstEvent*> inEventPointers;
    std::vector<char> eventsStorage;
};
// Polls a condition until it holds or the deadline passes: a test that waits for the
// plugin's own threads asserts what they do, not how soon a busy machine lets them do it.
inline bool eventually (const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

// Plays blocks of the started effect until a condition holds or the deadline passes: the
// plugin tells the host what it changed itself inside the host's calls, its audio calls
// among them.
inline bool playUntil (Host& host, const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return eventually ([&]
    {
        host.process (64);
        return condition();
    }, timeoutMs);
}

// The effect's state chunk as the host stores it (empty when it gives none).
inline std::vector<char> chunkOf (Host& host)
{
    void* data = nullptr;
    const auto size = host.dispatch (effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    return std::vector<char> (bytes, bytes + size);
}

// Track 1's snapshot 2 holds other velocities and gates (t1_b1_v1.., t1_b1_stp1..) than its
// snapshot 1, so that a switch recalls them: the host writes them there and switches back,
// and they are taken in.
inline void makeTrack1Snapshot2Differ (Host& host)
{
    constexpr int firstGate = 3, firstVelocity = 41, track1Selector = 141;
    auto* e = host.effect;
    e->setParameter (e, track1Selector, 1.0f / 7.0f);
    for (int k = 0; k < 8; ++k)
    {
        e->setParameter (e, firstVelocity + k, 0.125f * (float) k);
        e->setParameter (e, firstGate + k, (float) (k % 2));
    }
    e->setParameter (e, track1Selector, 0.0f);
    chunkOf (host);
}

// The text of an attribute of a chunk's state: of its root element, or (with a path of
// element names, "snapshot_trk", "trk1", "snap2") of the element found along that path.
// Empty when there is none.
inline std::string chunkAttribute (const std::vector<char>& chunk, const std::string& name,
                                   const std::vector<std::string>& path = {})
{
    // A view, not a copy: the burst tests read thousands of values from one chunk.
    const std::string_view text (chunk.data(), chunk.size());
    size_t at = text.find ("<KYZANVELL");
    for (const auto& element : path)
    {
        if (at == std::string::npos)
            return {};
        at = text.find ("<" + element, at + 1);
        while (at != std::string::npos && text[at + 1 + element.size()] != ' ' && text[at + 1 + element.size()] != '>'
               && text[at + 1 + element.size()] != '/')
            at = text.find ("<" + element, at + 1);
    }
    if (at == std::string::npos)
        return {};
    const auto end = text.find ('>', at);
    const auto key = " " + name + "=\"";
    const auto found = text.find (key, at);
    if (found == std::string::npos || found > end)
        return {};
    const auto valueStart = found + key.size();
    return std::string (text.substr (valueStart, text.find ('"', valueStart) - valueStart));
}

// An attribute that holds a number, as a float (not a number when absent).
inline float chunkValue (const std::vector<char>& chunk, const std::string& name, const std::vector<std::string>& path = {})
{
    const auto text = chunkAttribute (chunk, name, path);
    return text.empty() ? std::numeric_limits<float>::quiet_NaN() : (float) std::strtod (text.c_str(), nullptr);
}
} // namespace vsthost
