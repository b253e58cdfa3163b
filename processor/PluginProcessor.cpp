#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "KyStateFormat.h"
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
static_assert (std::atomic<std::uint64_t>::is_always_lock_free, "writes are recorded without a lock");

// A parameter's recorded write is kept in two words, each with the low 32 bits of the
// write's place in its high half: its value's bits (the sign bit set for a write made
// through the parameter; values are never negative) and the time it was made.
std::uint64_t withPlace (std::uint64_t seq, std::uint32_t low) noexcept
{
    return ((std::uint64_t) (std::uint32_t) seq << 32) | low;
}
std::uint64_t packWrite (std::uint64_t seq, float value, bool throughParameter) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return withPlace (seq, (bits & 0x7fffffffu) | (throughParameter ? 0x80000000u : 0u));
}
std::uint32_t placeOf (std::uint64_t word) noexcept { return (std::uint32_t) (word >> 32); }
float valueOf (std::uint64_t write) noexcept
{
    const auto bits = (std::uint32_t) write & 0x7fffffffu;
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}
bool throughParameterOf (std::uint64_t write) noexcept { return ((std::uint32_t) write & 0x80000000u) != 0; }

// Stores a word unless one of a later write is there already: of two threads' writes, the
// later's stays.
void storeIfLater (std::atomic<std::uint64_t>& word, std::uint64_t value) noexcept
{
    auto seen = word.load (std::memory_order_relaxed);
    while (KyParamBase::isAtOrAfter (placeOf (value), placeOf (seen))
           && ! word.compare_exchange_weak (seen, value, std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
}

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
} // namespace

KyzanvellAudioProcessor::KyzanvellAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The handlers, by table index, before the first parameter reaches the listener.
    routes_.assign ((size_t) KyZAN_ParamProfile::numParams, {});
    const auto route = [this] (const juce::String& id, ParamRoute r, int unit)
    {
        if (const int index = paramProfile_->paramIds_.indexOf (id); index >= 0)
            routes_[(size_t) index] = { r, unit };
    };
    for (int i = 0; i < 8; ++i)
    {
        route ("trk" + juce::String (i + 1) + "_sl", ParamRoute::solo, i);
        route ("trk" + juce::String (i + 1) + "_ss", ParamRoute::trkSnapshot, i);
        route ("bc" + juce::String (i + 1) + "_ss", ParamRoute::bcSnapshot, i);
    }
    route ("msldr_rndrange", ParamRoute::randomRange, 0);
    route ("g_trk_snap", ParamRoute::globalSnapshot, 0);

    overflowWrites_.reserve ((size_t) KyZAN_ParamProfile::numParams);
    taker_ = std::make_unique<KyThreadWaker> ([this] { runTakeIn(); });

    engine_ = std::make_unique<KyZAN_MainEngine>();
    engine_->useInternalBpm_ = false;
    isReady_ = false;

    {
        const ScopedModelLock lock (*this);
        // The undo history is the model's own (its holder records each change): the
        // parameter state keeps its tree without one.
        apvts_ = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr);
        makeMyParamState();
    }

    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        heard_[(size_t) i] = parameter (i)->getValue(); // what the host reads when it loads the effect
    engine_->paramIds_ = paramIdentifiers_;
    engine_->numTrkSnapshotParams_ = numTrkSnapshotParams_;
    engine_->numBcSnapshotParams_ = numBcSnapshotParams_;
    engine_->paramRangeEnds_ = paramRangeEnds_;

    isReady_ = true;

    if (juce::PluginHostType().isCubase())
        engine_->hostIsCubase_ = true;

    loadSettingFile();

    KyHostWriteTarget::noteCreated (this);
}

KyzanvellAudioProcessor::~KyzanvellAudioProcessor()
{
    // Nothing is recorded or taken in from here on; the taking thread has ended before its
    // waker goes with the other members.
    isReady_ = false;
    taker_->stop();

    juce::MultiTimer::stopTimer (presetModifiedTimerId);

    if (! settingsSaved_)
        updateAndSaveSettingFile();

    engine_.reset();

    // The parameter state listens to the parameters: it goes while they still exist.
    apvts_.reset();
}

void KyzanvellAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate_ = (float) sampleRate;

    if (engine_ != nullptr)
        engine_->prepareToPlay ((double) currentSampleRate_, maximumExpectedSamplesPerBlock);
}

void KyzanvellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    if (! playHeadHandedOver_)
    {
        playHeadHandedOver_ = true;
        if (engine_ != nullptr)
            engine_->setPlayHead (getPlayHead());
    }

    midiMessages.clear();
    buffer.clear();

    // The engine writes its events straight into the emptied host buffer: the host receives
    // exactly what the engine wrote, without a copy through a buffer of our own.
    const int numSamples = buffer.getNumSamples();

    if (numSamples > 0 && engine_ != nullptr)
        engine_->processBlock (midiMessages, numSamples, false);
}

double KyzanvellAudioProcessor::getTailLengthSeconds() const
{
    // An endless tail; the largest finite double would overflow the VST2 client's
    // conversion to samples, infinity is mapped to its own maximum.
    return std::numeric_limits<double>::infinity();
}

juce::AudioProcessorEditor* KyzanvellAudioProcessor::createEditor()
{
    return new KyzanvellAudioProcessorEditor (*this);
}

bool KyzanvellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return KyProcBase::isMainOutputMonoOrStereo (layouts);
}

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
    heard_[(size_t) index].store (normalised, std::memory_order_release);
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
    if (index < 0 || index >= KyZAN_ParamProfile::numParams || ! writeWaits (index))
        return false;

    value = valueOf (written_[(size_t) index].load (std::memory_order_acquire));
    return true;
}

bool KyzanvellAudioProcessor::writeWaits (int index) const noexcept
{
    return placeOf (written_[(size_t) index].load (std::memory_order_acquire))
           != (std::uint32_t) applied_[(size_t) index].load (std::memory_order_acquire);
}

void KyzanvellAudioProcessor::wakeTaker() noexcept
{
    if (isReady_ && taker_ != nullptr && ! takeInRequested_.exchange (true))
        taker_->wake();
}

namespace
{
constexpr std::uint32_t valueMark = 0x80000000u;
}

void KyzanvellAudioProcessor::markForHost (int index, Notice notice) noexcept
{
    if (index < 0 || index >= KyZAN_ParamProfile::numParams)
        return;

    if (notice == Notice::value)
        toTell_[(size_t) index].fetch_or (valueMark, std::memory_order_acq_rel);
    else
        toTell_[(size_t) index].fetch_add (1, std::memory_order_acq_rel);
    tellWaiting_.store (true, std::memory_order_release);
}

int KyzanvellAudioProcessor::takeTold (Told* into, int room) noexcept
{
    int count = 0;
    if (! tellWaiting_.exchange (false, std::memory_order_acq_rel))
        return count;

    const auto tell = [&] (int index, Notice notice, float value) { into[count++] = { index, notice, value }; };
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        auto mark = toTell_[(size_t) i].exchange (0, std::memory_order_acq_rel);
        if (count == 0 && (int) (mark & ~valueMark) + 1 > room) // whole gestures beyond one call's room go
            mark -= ((mark & ~valueMark) - (std::uint32_t) room + 2) & ~1u;
        if (mark != 0 && count + (int) (mark & ~valueMark) + 1 > room)
        {
            // Put back for the next call, before whatever was marked since.
            toTell_[(size_t) i].fetch_add (mark & ~valueMark, std::memory_order_acq_rel);
            toTell_[(size_t) i].fetch_or (mark & valueMark, std::memory_order_acq_rel);
            tellWaiting_.store (true, std::memory_order_release);
            mark = 0;
        }
        if (mark == 0)
            continue;

        // The value the parameter holds, unless the host wrote a later one itself; only when it
        // differs from what the host last heard by a millionth or more (hosts send values back
        // as rounded text, which the model takes as its own).
        const auto tellValue = [&]
        {
            if ((mark & valueMark) == 0
                || (writeWaits (i) && ! throughParameterOf (written_[(size_t) i].load (std::memory_order_acquire))))
                return;
            const float value = parameter (i)->getValue();
            if (std::abs (heard_[(size_t) i].exchange (value, std::memory_order_acq_rel) - value) >= 1.0e-6f)
                tell (i, Notice::value, value);
        };
        // The gestures in the order made, the value inside the last one begun (before a lone end).
        const auto gestures = mark & ~valueMark;
        bool& open = gestureOpen_[(size_t) i];
        const bool valueFirst = gestures == 0 || (gestures == 1 && open);
        if (valueFirst)
            tellValue();
        for (std::uint32_t k = 0; k < gestures; ++k)
        {
            open = ! open;
            tell (i, open ? Notice::gestureBegin : Notice::gestureEnd, 0.0f);
            if (open && k + 2 >= gestures && ! valueFirst)
                tellValue();
        }
    }
    return count;
}

void KyzanvellAudioProcessor::writeState (std::vector<char>& into)
{
    juce::MemoryBlock state;
    getStateInformation (state);
    const auto* bytes = static_cast<const char*> (state.getData());
    into.assign (bytes, bytes + state.getSize());
}

void KyzanvellAudioProcessor::effectClosing()
{
    // Here the close may wait for the settings file: the framework's client then deletes
    // the processor holding the message manager's lock, which every editor needs.
    if (! std::exchange (settingsSaved_, true))
        updateAndSaveSettingFile();
}

void KyzanvellAudioProcessor::recordWrite (int index, float normalised, WriteRoad road)
{
    const auto seq = nextSeq_.fetch_add (1, std::memory_order_acq_rel) + 1;
    const auto time = juce::Time::getMillisecondCounter();
    const bool throughParameter = road == WriteRoad::parameter;
    const int switched = switchedUnit (index);
    if (switched >= 0)
        noteLostSwitch (switched, index);

    // The parameter's last write: its time first, so that a reader that finds the value's
    // place finds the time of that write or of a later one.
    storeIfLater (writtenAt_[(size_t) index], withPlace (seq, time));
    storeIfLater (written_[(size_t) index], packWrite (seq, normalised, throughParameter));

    // Into the queue; once it was found full, written_ alone holds the write until the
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
        // last, kept in written_ alone. With no writer deciding where its write goes, all of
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
                if (writeWaits (i))
                    overflowWrites_.emplace_back (placeOf (written_[(size_t) i].load (std::memory_order_acquire)), i);
            // The whole place of each from its low 32 bits: the writes read were made before
            // the count read now, and within 2^32 writes of it.
            const auto now = nextSeq_.load (std::memory_order_acquire);
            for (auto& write : overflowWrites_)
                write.first = now - (std::uint32_t) ((std::uint32_t) now - (std::uint32_t) write.first);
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
                const auto last = written_[(size_t) index].load (std::memory_order_acquire);
                const auto at = writtenAt_[(size_t) index].load (std::memory_order_acquire);
                if (placeOf (last) == (std::uint32_t) seq && placeOf (at) == (std::uint32_t) seq)
                    takeInRecordedWrite ({ index, valueOf (last), seq, (std::uint32_t) at, throughParameterOf (last) });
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
    const auto i = (size_t) change.index;
    // Taken in already, or replaced by the holder's own write.
    if (change.seq <= applied_[i].load (std::memory_order_relaxed))
        return;

    changeTime_ = change.time;
    // A stream of writes that never pauses still closes its undo step now and then.
    if (undoManager_->getNumActionsInCurrentTransaction() >= maxActionsPerStep)
        requestNewUndoStep();

    // The parameter shows the last write of it, never an earlier one: a write made through
    // the parameter set it already; a host's is shown as a value the host gave. The engine,
    // which took every write as it came, ends at the same one. A value within a millionth of
    // the model's is the model's: hosts keep values as rounded text and send them back so.
    const float model = modelValue (change.index);
    const float value = std::abs (change.value - model) < 1.0e-6f ? model : change.value;
    const bool last = placeOf (written_[i].load (std::memory_order_acquire)) == (std::uint32_t) change.seq;
    // An edit made while a lost switch of its unit was in force lands nowhere: the parameter
    // keeps the model's value and the host hears it.
    const bool lost = madeInLostSnapshot (change.index, change.seq);
    if (last && ! lost)
    {
        if (! change.throughParameter)
        {
            const juce::ScopedValueSetter<bool> given (hostGaveValue_, true);
            showValue (change.index, value);
        }
        engine_->parameterChanged (paramIds_.getReference (change.index), parameter (change.index)->convertFrom0to1 (value));
    }

    applied_[i].store (change.seq, std::memory_order_release);
    if (lost && last)
        showValue (change.index, model);
    else if (! lost)
        takeValue (change.index, value);
    // The selector's last write is in: what it chose holds from here on.
    if (const int unit = switchedUnit (change.index); unit >= 0 && last)
        lostSwitchFrom_[(size_t) unit].store (0, std::memory_order_release);

    // The engine took the write when it was made; the model's recall reached whatever
    // snapshot the engine was on by now.
    if (lost || isSelector (change.index))
        realignEngine();
}

void KyzanvellAudioProcessor::setParameterAsHolder (int index, float value)
{
    jassert (holdsModelLock());
    const auto i = (size_t) index;

    // Outside a take-in the holder's write comes after every write recorded so far: those
    // of this parameter are replaced. A handler's write during a take-in belongs where its
    // cause was made, before the writes recorded after that: while one of those waits, the
    // model alone takes the handler's value.
    if (! insideTakeIn_)
    {
        const auto seq = nextSeq_.fetch_add (1, std::memory_order_acq_rel) + 1;
        storeIfLater (written_[i], packWrite (seq, value, false));
        applied_[i].store (seq, std::memory_order_release);
    }
    else if (writeWaits (index))
    {
        return; // a write of it waits: that write sets the parameter (or did already)
    }

    showValue (index, value);
}

void KyzanvellAudioProcessor::showValue (int index, float value)
{
    // Told also when the parameter shows the value already: a write of the host's it replaced
    // may have left the host another.
    if (hostGaveValue_)
        heard_[(size_t) index].store (value, std::memory_order_release);
    else
        markForHost (index, Notice::value);
    if (parameter (index)->getValue() == value)
        return;
    const juce::ScopedValueSetter<bool> own (writingAsHolder_, true);
    parameter (index)->setValueNotifyingHost (value);
}

void KyzanvellAudioProcessor::valueTaken (int index, float rangeValue)
{
    // An undo or redo marks nothing: its writes are a step of the history already.
    if (! isUndoingOrRedoing() && ! isLoadingState_ && isReady_)
        juce::MultiTimer::startTimer (presetModifiedTimerId, 300);

    runHandler (index, rangeValue);
}

bool KyzanvellAudioProcessor::isSelector (int index) const noexcept
{
    const auto route = routes_[(size_t) index].route;
    return route == ParamRoute::trkSnapshot || route == ParamRoute::bcSnapshot || route == ParamRoute::globalSnapshot;
}

int KyzanvellAudioProcessor::switchedUnit (int index) const noexcept
{
    const auto [route, unit] = routes_[(size_t) index];
    return route == ParamRoute::trkSnapshot ? unit : route == ParamRoute::bcSnapshot ? 8 + unit : route == ParamRoute::globalSnapshot ? 16 : -1;
}

void KyzanvellAudioProcessor::noteLostSwitch (int unit, int index) noexcept
{
    // This write replaces the selector's last write kept out of the queue before it was taken
    // in: the snapshot that write chose is lost from its place on.
    const auto kept = lastKeptSwitch_[(size_t) unit].exchange (0, std::memory_order_acq_rel);
    std::uint64_t none = 0;
    if (kept > applied_[(size_t) index].load (std::memory_order_acquire))
        lostSwitchFrom_[(size_t) unit].compare_exchange_strong (none, kept, std::memory_order_acq_rel);
}

bool KyzanvellAudioProcessor::madeInLostSnapshot (int index, std::uint64_t seq) const noexcept
{
    // Between a lost switch and the selector's last write, which is still to take in.
    const auto inside = [this, seq] (int unit, int selector)
    {
        const auto from = lostSwitchFrom_[(size_t) unit].load (std::memory_order_acquire);
        return from != 0 && seq > from && ! isAtOrAfter ((std::uint32_t) seq, placeOf (written_[(size_t) selector].load (std::memory_order_acquire)));
    };
    const int track = index / KyZAN_ParamProfile::paramsPerTrack, step = index % KyZAN_ParamProfile::paramsPerTrack;
    const int chainer = (index - bcSnapshotBaseIndex_[0]) / KyZAN_ParamProfile::paramsPerChainer;
    if (track < 8 && (step < numTrkSnapshotParams_ || index == trkSnapshotParamIndex_[track]))
        return inside (16, KyZAN_ParamProfile::globalTrackSnapshotIndex) || (step < numTrkSnapshotParams_ && inside (track, trkSnapshotParamIndex_[track]));
    return index >= bcSnapshotBaseIndex_[0] && chainer < 8 && index - bcSnapshotBaseIndex_[chainer] < numBcSnapshotParams_
           && inside (8 + chainer, bcSnapshotParamIndex_[chainer]);
}

void KyzanvellAudioProcessor::runHandler (int index, float rangeValue)
{
    if (index < 0 || index >= (int) routes_.size())
        return;

    const auto entry = routes_[(size_t) index];

    switch (entry.route)
    {
        case ParamRoute::solo:           soloHandler (entry.unit, rangeValue); break;
        case ParamRoute::trkSnapshot:    changeTrkSnapshot (entry.unit, snapshotNumber (rangeValue)); break;
        case ParamRoute::bcSnapshot:     changeBcSnapshot (entry.unit, snapshotNumber (rangeValue)); break;
        case ParamRoute::randomRange:    rndRange_ = rangeValue; break;
        case ParamRoute::globalSnapshot: changeGlobalTrkSnapshot (rangeValue); break;
        case ParamRoute::none:           break;
    }

    // An undo or redo that moves a snapshot selection reaches the engine in the history's
    // order, so values may land in the engine's other snapshot: realign it afterwards.
    if (isSelector (index) && isUndoingOrRedoing())
        realignEngine();
}

void KyzanvellAudioProcessor::reloadEngineFromModel()
{
    if (engine_ == nullptr)
        return;

    // Copies taken now under the model lock: nothing replaces them while the engine reads
    // them, and they hold every edit made up to now.
    storeLiveValuesInSnapshots();
    engine_->snapshotTrkTree_ = KyStateFormat::numericCopy (snapshotTrkTree_);
    engine_->snapshotBcTree_ = KyStateFormat::numericCopy (snapshotBcTree_);
    engine_->updateSnapshotState();
}

void KyzanvellAudioProcessor::timerCallback (int timerID)
{
    if (timerID != presetModifiedTimerId)
        return;

    // The preset name is model state: the timer comes back while another thread holds it.
    const ScopedModelLock lock (*this, true);
    if (! lock.isLocked())
    {
        juce::MultiTimer::startTimer (timerID, retryIntervalMs);
        return;
    }

    juce::MultiTimer::stopTimer (presetModifiedTimerId);
    const auto name = presetName_.toString();
    if (! name.containsChar ('*'))
        presetName_ = name + "*";
}

void KyzanvellAudioProcessor::loadTrkOutNoteSet (const int& set)
{
    const ScopedModelLock lock (*this);
    if (set < 0 || set >= 8)
        return;

    for (int t = 0; t < 8; ++t)
        setValueToValueTree (trkOutNoteParamIndex_[t], (float) trkOutNoteSets_[set][t] / 127.0f);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KyzanvellAudioProcessor();
}
