#pragma once

// What the module's VST2 entry (vst2/KyVst2Entry.cpp) hands the model of an effect: every
// host call that writes or reads a parameter, and the close. Free of the framework: the
// entry holds no framework types.
class KyHostWriteTarget
{
public:
    virtual ~KyHostWriteTarget() = default;

    // A host's write of a parameter's normalised value, on any thread (an audio thread
    // included), every one as made: never waits, locks or allocates on an audio thread. A
    // value that is not a number is dropped; an index outside the table does nothing.
    virtual void hostWrite (int index, float value) = 0;
    // A host's write as text (effString2Parameter). False for an index outside the table.
    virtual bool hostWriteText (int index, const char* text) = 0;
    // While a write of the parameter is not taken in yet: true, with the value last written,
    // which the host reads back. Otherwise false: the parameter's own value holds.
    virtual bool hostReadBack (int index, float& value) const noexcept = 0;

    // The framework client's own parameter write, which it does not report to the host (the
    // model writes a parameter through it), and the host's own report of a parameter's
    // value (audioMasterAutomate, called with no lock of the framework's held).
    using QuietWrite = void (*) (void* context, int index, float value);
    virtual void setClient (QuietWrite write, QuietWrite report, void* context) noexcept = 0;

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
