// The road of a parameter's writes: recorded where they are made, taken into the model in the
// order of their places, and told to the host inside its own calls (the contract is at the top
// of PluginProcessor.h).
#include "PluginProcessor.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
static_assert (std::atomic<std::uint64_t>::is_always_lock_free, "writes are recorded without a lock");

// A number as the host's text gives it: after blanks an optional sign, then a digit, or a
// point and a digit ("", "abc" and "-" are no number).
bool startsWithNumber (const char* text) noexcept
{
    if (text == nullptr)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+' || *text == '-')
        ++text;
    if (*text == '.')
        ++text;
    return *text >= '0' && *text <= '9';
}

// Hosts keep values as rounded text and send them back so: a value within a millionth of
// another is the same value.
bool sameValue (float a, float b) noexcept
{
    return std::abs (a - b) < 1.0e-6f;
}
} // namespace

void KyzanvellAudioProcessor::parameterChanged (int index, float normalised)
{
    if (engine_ != nullptr)
        engine_->parameterChanged (paramIds_.getReference (index), rangeValueOf (index, normalised));

    if (isReady_ && ! (holdsModelLock() && writingAsHolder_))
        recordWrite (index, normalised, WriteRoad::parameter);
}

void KyzanvellAudioProcessor::hostWrite (int index, float value)
{
    auto* param = parameter (index);
    if (param == nullptr || std::isnan (value) || ! isReady_)
        return;

    const float normalised = param->snapped (value);
    if (engine_ != nullptr)
        engine_->parameterChanged (paramIds_.getReference (index), param->convertFrom0to1 (normalised));
    recordWrite (index, normalised, WriteRoad::entry);
}

bool KyzanvellAudioProcessor::hostWriteText (int index, const char* text)
{
    auto* param = parameter (index);
    if (param == nullptr)
        return false;

    // The text read in place as the parameter reads it, in range units; a text that reads as
    // no number is dropped like a value that is none.
    if (startsWithNumber (text))
        if (const auto rangeValue = (float) juce::CharacterFunctions::getDoubleValue (juce::CharPointer_UTF8 (text)); ! std::isnan (rangeValue))
            hostWrite (index, param->convertTo0to1 (rangeValue));
    return true;
}

bool KyzanvellAudioProcessor::hostReadBack (int index, float& value) const noexcept
{
    if (index < 0 || index >= KyZAN_ParamProfile::numParams || ! records_[(size_t) index].waits())
        return false;

    value = KyParamRecord::valueOf (records_[(size_t) index].write.load (std::memory_order_acquire));
    return true;
}

void KyzanvellAudioProcessor::markForHost (int index, Notice notice) noexcept
{
    if (index < 0 || index >= KyZAN_ParamProfile::numParams)
        return;

    auto& toTell = records_[(size_t) index].toTell;
    if (notice == Notice::value)
        toTell.fetch_or (KyParamRecord::valueMark, std::memory_order_acq_rel);
    else
        toTell.fetch_add (1, std::memory_order_acq_rel);
    tellWaiting_.store (true, std::memory_order_release);
}

int KyzanvellAudioProcessor::takeTold (Told* into, int room) noexcept
{
    int count = 0;
    if (room < 2 || ! (std::exchange (toldValuesToCheck_, false) | tellWaiting_.exchange (false, std::memory_order_acq_rel)))
        return count;

    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        auto& r = records_[(size_t) i];
        // The value the last call told has reached the host. Where the host wrote or gave
        // another since its decision, it may hold either: it is told what the plugin holds.
        if (const auto told = std::exchange (r.toldAs, 0); told != 0)
            if (const auto seen = r.heard.load (std::memory_order_seq_cst);
                seen != told && ! sameValue (KyParamRecord::valueOf (seen), KyParamRecord::valueOf (told)))
            {
                r.hear (KyParamRecord::unknown);
                r.toTell.fetch_or (KyParamRecord::valueMark, std::memory_order_acq_rel);
            }
        if (r.toTell.load (std::memory_order_relaxed) == 0)
            continue;
        auto mark = r.toTell.exchange (0, std::memory_order_acq_rel);
        auto gestures = (int) (mark & ~KyParamRecord::valueMark);

        // What does not fit waits for the next call, before whatever is marked meanwhile; one
        // parameter's gestures beyond a whole call go over several calls, its value with the last.
        const int free = room - count, needed = gestures + ((mark & KyParamRecord::valueMark) != 0 ? 1 : 0);
        if (needed > free)
        {
            const int now = count == 0 ? free - 1 : 0;
            r.toTell.fetch_add ((std::uint32_t) (gestures - now), std::memory_order_acq_rel);
            r.toTell.fetch_or (mark & KyParamRecord::valueMark, std::memory_order_acq_rel);
            tellWaiting_.store (true, std::memory_order_release);
            gestures = now;
            mark = 0;
        }

        // The value the host would read back, where the host may not hold it: not while a write
        // is on its way (its writer marks it, or the host holds it), nor while a write of the
        // host's own waits (it holds that newer one), unless the host may hold another.
        const auto tellValue = [&]
        {
            if ((mark & KyParamRecord::valueMark) == 0)
                return;
            // What the host holds first: a host write read after it was heard before it.
            auto heard = r.heard.load (std::memory_order_seq_cst);
            KyParamRecord::Write last;
            if (! r.lastWrite (last))
                return;
            const bool known = ! std::isnan (KyParamRecord::valueOf (heard));
            const bool waits = last.seq != r.applied.load (std::memory_order_acquire);
            if (waits && known && last.byHost)
                return;
            const float value = waits ? last.value : parameter (i)->getValue();
            if (known && sameValue (KyParamRecord::valueOf (heard), value))
                return;
            // A host write since the word was read: the host holds that newer value.
            const auto told = KyParamRecord::heardAs (heard, value);
            if (! r.heard.compare_exchange_strong (heard, told, std::memory_order_seq_cst))
                return;
            r.toldAs = told;
            toldValuesToCheck_ = true;
            into[count++] = { i, Notice::value, value };
        };
        // The gestures in the order made, the value inside the last one begun (before a lone end).
        const bool valueFirst = gestures == 0 || (gestures == 1 && r.gestureOpen);
        if (valueFirst)
            tellValue();
        for (int k = 0; k < gestures; ++k)
        {
            r.gestureOpen = ! r.gestureOpen;
            into[count++] = { i, r.gestureOpen ? Notice::gestureBegin : Notice::gestureEnd, 0.0f };
            if (r.gestureOpen && k + 2 >= gestures && ! valueFirst)
                tellValue();
        }
    }
    return count;
}

void KyzanvellAudioProcessor::recordWrite (int index, float normalised, WriteRoad road)
{
    const auto seq = nextSeq_.fetch_add (1, std::memory_order_acq_rel) + 1;
    const auto time = juce::Time::getMillisecondCounter();
    const bool throughParameter = road == WriteRoad::parameter;
    const int switched = routes_[(size_t) index].switches;
    if (switched >= 0)
        noteLostSwitch (switched);
    // The host holds its write once it has the write's place, before the write can be taken
    // in or read whole: a telling thread meanwhile finds the write on its way and leaves it.
    auto& r = records_[(size_t) index];
    const bool last = r.claim (seq);
    if (! throughParameter)
        r.hear (normalised);
    if (last)
        r.store (seq, normalised, ! throughParameter, time);

    // Into the queue; once it was found full, the record alone holds the write until the
    // holder has taken those in (no later write may go ahead of it through the queue).
    const auto state = overflow_.fetch_add (2, std::memory_order_acq_rel);
    if ((state & 1) != 0 || ! changes_.push ({ index, normalised, seq, time, throughParameter }))
    {
        overflow_.fetch_or (1, std::memory_order_acq_rel);
        if (switched >= 0)
            lastKeptSwitch_[(size_t) switched].store (seq, std::memory_order_release);
    }
    overflow_.fetch_sub (2, std::memory_order_acq_rel);

    wakeTaker();
}

void KyzanvellAudioProcessor::wakeTaker() noexcept
{
    if (isReady_ && taker_ != nullptr && ! takeInRequested_.exchange (true))
        taker_->wake();
}

void KyzanvellAudioProcessor::realignEngine() noexcept
{
    engineResyncPending_ = true;
    wakeTaker();
}

bool KyzanvellAudioProcessor::hasPendingModelWork() const noexcept
{
    return takingIn_.load() || takeInRequested_.load() || ! changes_.isEmpty() || overflow_.load() != 0
           || engineResyncPending_.load();
}

void KyzanvellAudioProcessor::runTakeIn()
{
    takingIn_ = true;
    takeInRequested_ = false;
    for (bool done = false; ! done && isReady_;)
    {
        {
            const ScopedModelLock lock (*this);
            done = takeInRecordedWrites (takeInSliceMs, std::numeric_limits<std::uint64_t>::max());
            if (done && engineResyncPending_.exchange (false))
                reloadEngineFromModel();
        }
        // Between slices the lock is free long enough for a waiting thread to take it.
        if (! done)
            juce::Thread::sleep (1);
    }
    takingIn_ = false;
}

bool KyzanvellAudioProcessor::takeInRecordedWrites (double budgetMs, std::uint64_t until)
{
    jassert (holdsModelLock());
    // Not nested, not during an undo or redo (the writes recorded meanwhile follow it).
    if (insideTakeIn_ || ! isReady_ || isUndoingOrRedoing())
        return false;

    const juce::ScopedValueSetter<bool> inside (insideTakeIn_, true);
    const auto restoreTime = juce::ScopeGuard { [this] { changeTime_ = juce::Time::getMillisecondCounter(); } };
    const double started = juce::Time::getMillisecondCounterHiRes();
    const auto outOfTime = [&] { return budgetMs > 0.0 && juce::Time::getMillisecondCounterHiRes() - started >= budgetMs; };

    for (;;)
    {
        // The writes that found the queue full, or came while it was: each parameter's
        // last, kept in its record alone. With no writer deciding where its write goes, all of
        // them are in place and the next ones go into the queue again.
        overflowWrites_.clear();
        if (auto state = overflow_.load (std::memory_order_acquire); (state & 1) != 0)
        {
            keptWritesWait_ = true;
            if (state == 1)
                overflow_.compare_exchange_strong (state, 0, std::memory_order_acq_rel);
        }
        if (keptWritesWait_)
        {
            for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
                if (records_[(size_t) i].waits())
                    overflowWrites_.emplace_back (records_[(size_t) i].place.load (std::memory_order_acquire), i);
            std::sort (overflowWrites_.begin(), overflowWrites_.end());
        }

        // Those and the queued writes, in the order they were made.
        bool tookAny = false;
        size_t nextKept = 0;
        for (;;)
        {
            KyParamChangeRing::Change queued, after;
            const bool hasQueued = changes_.front (queued);
            if (! hasQueued && ! changes_.isEmpty())
                continue; // its writer is between two stores
            const bool keptFirst = nextKept < overflowWrites_.size()
                                   && (! hasQueued || overflowWrites_[nextKept].first < queued.seq);
            if (keptFirst && overflowWrites_[nextKept].first <= until)
            {
                const auto [seq, index] = overflowWrites_[nextKept++];
                // Unless a later write of it came meanwhile (it follows in its own place).
                if (KyParamRecord::Write last; records_[(size_t) index].lastWrite (last) && last.seq == seq)
                    takeInRecordedWrite ({ index, last.value, seq, last.time, ! last.byHost });
            }
            else if (! keptFirst && hasQueued && queued.seq <= until)
            {
                changes_.pop (queued);
                // A run of writes of one parameter keeps its last (by the writes' own places:
                // two threads' writes may reach the queue the other way round), when they
                // were made close enough to be one undo step anyway.
                if (! (changes_.front (after) && after.index == queued.index && after.seq > queued.seq && after.seq <= until
                       && after.time - queued.time < undoGroupMs))
                    takeInRecordedWrite (queued);
            }
            else
            {
                break; // none left, or only later ones than asked for
            }
            tookAny = true;
            if (outOfTime())
                return false;
        }

        if ((overflow_.load (std::memory_order_acquire) & 1) == 0)
        {
            // Every write kept out of the queue was among those just taken in.
            keptWritesWait_ = keptWritesWait_ && nextKept < overflowWrites_.size();
            return true;
        }
        if (! tookAny)
            return false; // a writer is still deciding where its write goes: the next slice
    }
}

void KyzanvellAudioProcessor::takeInRecordedWrite (const KyParamChangeRing::Change& change)
{
    auto& r = records_[(size_t) change.index];
    // Taken in already, or replaced by the holder's own write.
    if (change.seq <= r.applied.load (std::memory_order_relaxed))
        return;

    changeTime_ = change.time;
    // A stream of writes that never pauses still closes its undo step now and then.
    if (undoManager_->getNumActionsInCurrentTransaction() >= maxActionsPerStep)
        requestNewUndoStep();

    // The parameter shows the last write of it, never an earlier one: a write made through
    // the parameter set it already; a host's is shown as the host's own. The engine, which
    // took every write as it came, ends at the same one.
    const float model = modelValue (change.index);
    const float value = sameValue (change.value, model) ? model : change.value;
    const bool last = r.place.load (std::memory_order_acquire) == change.seq;
    // An edit made while a lost switch of its unit was in force lands nowhere: the parameter
    // keeps the model's value and the host hears it.
    const bool lost = madeInLostSnapshot (change.index, change.seq);
    if (last && ! lost)
    {
        if (! change.throughParameter)
            showValue (change.index, value, true);
        engine_->parameterChanged (paramIds_.getReference (change.index), parameter (change.index)->convertFrom0to1 (value));
    }

    markApplied (change.index, change.seq);
    if (lost && last)
        showValue (change.index, model);
    else if (! lost)
        takeValue (change.index, value);

    // The engine took the write when it was made; the model's recall reached whatever
    // snapshot the engine was on by now.
    if (lost || isSelector (change.index))
        realignEngine();
}

void KyzanvellAudioProcessor::setParameterAsHolder (int index, float value)
{
    jassert (holdsModelLock());
    auto& r = records_[(size_t) index];

    // Outside a take-in the holder's write comes after every write recorded so far: those
    // of this parameter are replaced. A handler's write during a take-in belongs where its
    // cause was made, before the writes recorded after that: while one of those waits, the
    // model alone takes the handler's value.
    if (! insideTakeIn_)
    {
        const auto seq = nextSeq_.fetch_add (1, std::memory_order_acq_rel) + 1;
        if (r.claim (seq))
            r.store (seq, value, false, juce::Time::getMillisecondCounter());
        markApplied (index, seq);
    }
    else if (r.waits())
    {
        return; // a write of it waits: that write sets the parameter (or did already)
    }

    showValue (index, value);
}

void KyzanvellAudioProcessor::showValue (int index, float value, bool hostsWrite)
{
    // Told also when the parameter shows the value already: a write of the host's it replaced
    // may have left the host another.
    if (hostGaveValue_)
        records_[(size_t) index].hear (value);
    else if (! hostsWrite)
        markForHost (index, Notice::value);
    if (parameter (index)->getValue() == value)
        return;
    const juce::ScopedValueSetter<bool> own (writingAsHolder_, true);
    parameter (index)->setValueNotifyingHost (value);
}

void KyzanvellAudioProcessor::noteLostSwitch (int unit) noexcept
{
    // This write replaces the selector's last write kept out of the queue: unless that one was
    // taken in, the snapshot it chose is lost from its place on. A range still in force keeps
    // its start.
    const auto kept = lastKeptSwitch_[(size_t) unit].exchange (0, std::memory_order_acq_rel);
    const auto& selector = records_[(size_t) selectorOf_[(size_t) unit]];
    if (kept <= selector.applied.load (std::memory_order_acquire))
        return;
    auto from = lostSwitchFrom_[(size_t) unit].load (std::memory_order_acquire);
    while ((from == 0 || selector.applied.load (std::memory_order_acquire) >= from)
           && ! lostSwitchFrom_[(size_t) unit].compare_exchange_weak (from, kept, std::memory_order_acq_rel))
    {
    }
}

void KyzanvellAudioProcessor::markApplied (int index, std::uint64_t seq) noexcept
{
    auto& r = records_[(size_t) index];
    // A selector's write after a lost switch of its unit ends the switch's range.
    if (const int unit = routes_[(size_t) index].switches; unit >= 0)
        if (const auto from = lostSwitchFrom_[(size_t) unit].load (std::memory_order_acquire);
            from != 0 && r.applied.load (std::memory_order_relaxed) < from && seq > from)
            lostSwitchUntil_[(size_t) unit] = seq;
    r.applied.store (seq, std::memory_order_release);
}

bool KyzanvellAudioProcessor::lostSwitchInForce (int unit, std::uint64_t seq) const noexcept
{
    // After the lost switch, before the selector's last write while the range is open, before
    // the write that ended it once it is closed.
    const auto from = lostSwitchFrom_[(size_t) unit].load (std::memory_order_acquire);
    const auto& selector = records_[(size_t) selectorOf_[(size_t) unit]];
    const bool open = selector.applied.load (std::memory_order_acquire) < from;
    return from != 0 && seq > from && seq < (open ? selector.place.load (std::memory_order_acquire) : lostSwitchUntil_[(size_t) unit]);
}

bool KyzanvellAudioProcessor::madeInLostSnapshot (int index, std::uint64_t seq) const noexcept
{
    // A value of a unit's snapshots, in force of a lost switch of its unit; a track's also of a
    // lost global switch, whose values are the track selectors.
    const int unit = routes_[(size_t) index].valueOf;
    return unit >= 0
           && (lostSwitchInForce (unit, seq) || (unit < 8 && lostSwitchInForce (globalSnapshotUnit, seq)));
}
