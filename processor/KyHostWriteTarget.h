#pragma once

#include <vector>

// What the module's VST2 entry (vst2/KyVst2Entry.cpp) hands the model of an effect. Free of
// the framework: the entry holds no framework types. The thread rules are the processor's
// (PluginProcessor.h).
class KyHostWriteTarget
{
public:
    virtual ~KyHostWriteTarget() = default;

    // A host's write of a parameter's normalised value, or of its text (effString2Parameter),
    // on any thread; a value or text that is no number is dropped. hostWriteText is false for
    // an index outside the table.
    virtual void hostWrite (int index, float value) = 0;
    virtual bool hostWriteText (int index, const char* text) = 0;
    // While a write of the parameter is not taken in yet: true, with the value last written,
    // which the host reads back. Otherwise false: the parameter's own value holds.
    virtual bool hostReadBack (int index, float& value) const noexcept = 0;

    // What the host is to be told of a parameter: a value, or a gesture's begin or end (as
    // the VST2 host opcodes number them).
    enum class Notice { value = 0, gestureBegin = 43, gestureEnd = 44 };
    // Marks a notice (any thread; no lock, allocation or wait): the framework client's
    // reports and gestures.
    virtual void markForHost (int index, Notice notice) noexcept = 0;
    // Inside the host's idle and audio calls only, one thread at a time: hands over what waits
    // to be told, in order, at most room notices (what does not fit waits for the next call).
    // The caller delivers them before its call returns: the next call counts them received.
    struct Told
    {
        int index;
        Notice notice;
        float value;
    };
    virtual int takeTold (Told* into, int room) noexcept = 0;

    // The state the host saves (effGetChunk).
    virtual void writeState (std::vector<char>& into) = 0;
    // Before the effect goes, outside the framework's locks: the work of the close that may
    // wait (the settings file).
    virtual void effectClosing() = 0;

    // The target an effect's creation made on this thread: the processor notes itself while
    // it is constructed, the module's entry takes it once the effect is made.
    static void noteCreated (KyHostWriteTarget* target) noexcept { created() = target; }
    static KyHostWriteTarget* takeCreated() noexcept
    {
        auto* target = created();
        created() = nullptr;
        return target;
    }

private:
    static KyHostWriteTarget*& created() noexcept
    {
        static thread_local KyHostWriteTarget* target = nullptr;
        return target;
    }
};
