#pragma once

// Marks a host's own parameter write (the module's VST2 entry opens a scope around the
// framework client's setParameter), on whatever thread the host makes it.
//
// The model uses it to tell the host's write from the writes the plugin makes while the
// framework notifies it: work that must not run inside the framework's callbacks (it would
// run under their locks, and its first write would be taken for the host's own echo) is
// handed to runAfterWrite and runs when the host's call has left the framework, still on
// the host's thread, before the call returns to the host.
// What a host's write also reaches when the model may not have heard it: the framework's
// client drops a write of the value the parameter holds already, and another thread's
// write between the host's value and its notification takes its place. A change made
// elsewhere may not have been taken into the model yet (a snapshot recall that overwrites
// the value), so the model keeps the host's write in its order of changes. Called on the
// host's thread, inside its write, outside the framework's locks; never waits.
class KyHostWriteTarget
{
public:
    virtual ~KyHostWriteTarget() = default;
    virtual void hostWriteNotTakenIn (int index, float value) noexcept = 0;
};

class KyHostWriteScope
{
public:
    KyHostWriteScope() noexcept;
    // The host's write of a parameter by index, with the value the host gave.
    KyHostWriteScope (int index, float value) noexcept;
    // The outermost scope runs the work handed over during the write.
    ~KyHostWriteScope();

    // True on a thread inside a host's parameter write.
    static bool isActive() noexcept;
    // Inside the host's write of this parameter: the value the host gave (the framework
    // notifies the value the parameter holds when it gets to it, which another thread may
    // have set meanwhile).
    static bool hostValueFor (int index, float& value) noexcept;
    // The model has taken the host's write of this parameter into its order of changes
    // (noted by the listener); hostWriteNotTakenIn then adds it no second time.
    static void noteTakenIn (int index) noexcept;
    static bool wasTakenIn (int index) noexcept;

    // Inside a host write: fn (context) runs once when the outermost scope closes (one
    // slot: a later call for the same write replaces an earlier one). Outside: false,
    // nothing is kept.
    static bool runAfterWrite (void (*fn) (void*), void* context) noexcept;

    // The target an effect's creation made on this thread: the processor notes itself while
    // it is constructed, the module's entry takes it once the effect is made.
    static void noteTargetCreated (KyHostWriteTarget* target) noexcept;
    static KyHostWriteTarget* takeCreatedTarget() noexcept;

private:
    int outerIndex_ = -1;
    float outerValue_ = 0.0f;
    bool outerTaken_ = false;

    KyHostWriteScope (const KyHostWriteScope&) = delete;
    KyHostWriteScope& operator= (const KyHostWriteScope&) = delete;
};
