#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "KyStateFormat.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <sched.h>

namespace
{
// Wrap-safe order of two ordinals of one parameter's writes.
bool isNewer (std::uint32_t ordinal, std::uint32_t reference) noexcept
{
    return (std::int32_t) (ordinal - reference) > 0;
}

// A parameter's recorded write in one word: its ordinal in the high half, its value's bits
// in the low half, so that both change together.
std::uint64_t packWrite (std::uint32_t ordinal, float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return ((std::uint64_t) ordinal << 32) | bits;
}
std::uint32_t ordinalOf (std::uint64_t write) noexcept { return (std::uint32_t) (write >> 32); }
float valueOf (std::uint64_t write) noexcept
{
    const auto bits = (std::uint32_t) write;
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}
} // namespace

KyzanvellAudioProcessor::KyzanvellAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The handlers, by table index, before the first parameter reaches the listener.
    routes_.assign ((size_t) KyZAN_ParamProfile::numParams, {});
    for (int i = 0; i < 8; ++i)
    {
        const juce::String n (i + 1);
        const std::pair<juce::String, RouteEntry> unitRoutes[] = { { "trk" + n + "_sl", { ParamRoute::solo, i } },
                                                                   { "trk" + n + "_ss", { ParamRoute::trkSnapshot, i } },
                                                                   { "bc" + n + "_ss", { ParamRoute::bcSnapshot, i } } };
        for (const auto& [id, entry] : unitRoutes)
            if (const int index = paramProfile_->paramIds_.indexOf (id); index >= 0)
                routes_[(size_t) index] = entry;
    }
    for (const auto& [id, route] : { std::pair<juce::String, ParamRoute> { "msldr_rndrange", ParamRoute::randomRange },
                                     std::pair<juce::String, ParamRoute> { "g_trk_snap", ParamRoute::globalSnapshot } })
        if (const int index = paramProfile_->paramIds_.indexOf (id); index >= 0)
            routes_[(size_t) index] = { route, 0 };

    if (isMessageThread())
        noteMessageThread();
    waker_ = std::make_unique<KyThreadWaker> ([this]
    {
        if (! juce::MultiTimer::isTimerRunning (applyTimerId))
            juce::MultiTimer::startTimer (applyTimerId, 1);
    });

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

    engine_->paramIds_.clear();
    for (const auto& id : paramProfile_->paramIds_)
        engine_->paramIds_.add (id);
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
    // Nothing is recorded or applied from here on.
    isReady_ = false;
    waker_.reset();

    for (const int id : { undoTimerId, presetModifiedTimerId, engineReloadTimerId, applyTimerId })
        juce::MultiTimer::stopTimer (id);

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
    noteAudioThread();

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

void KyzanvellAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    noteAudioThread();
    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

double KyzanvellAudioProcessor::getTailLengthSeconds() const
{
    // An endless tail; the largest finite double would overflow the VST2 client's
    // conversion to samples, infinity is mapped to its own maximum.
    return std::numeric_limits<double>::infinity();
}

juce::AudioProcessorEditor* KyzanvellAudioProcessor::createEditor()
{
    noteMessageThread();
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

    if (isReady_ && ! holdsModelLock())
        recordWrite (index, normalised, false);
}

void KyzanvellAudioProcessor::hostWrite (int index, float value)
{
    auto* param = parameter (index);
    if (param == nullptr || std::isnan (value) || ! isReady_)
        return;

    const float normalised = param->snapped (value);
    if (engine_ != nullptr)
        engine_->parameterChanged (paramIds_.getReference (index), param->convertFrom0to1 (normalised));
    recordWrite (index, normalised, true);

    // On the message thread a host's write is taken in before the call returns.
    if (isKnownMessageThread() && ! holdsModelLock())
    {
        const ScopedModelLock lock (*this, true);
        if (lock.isLocked())
            takeInRecordedWrites (applySliceMs);
    }
}

bool KyzanvellAudioProcessor::hostWriteText (int index, const char* text)
{
    auto* param = parameter (index);
    if (param == nullptr)
        return false;

    // The text read as the parameter reads it, in range units; a text that reads as no
    // number is dropped like a value that is none.
    const float rangeValue = juce::String::fromUTF8 (text != nullptr ? text : "").getFloatValue();
    if (! std::isnan (rangeValue))
        hostWrite (index, param->convertTo0to1 (rangeValue));
    return true;
}

bool KyzanvellAudioProcessor::hostReadBack (int index, float& value) const noexcept
{
    if (index < 0 || index >= KyZAN_ParamProfile::numParams)
        return false;

    const auto last = written_[(size_t) index].load (std::memory_order_acquire);
    if (ordinalOf (last) == applied_[(size_t) index].load (std::memory_order_acquire))
        return false;

    value = valueOf (last);
    return true;
}

bool KyzanvellAudioProcessor::hasWriteToTakeIn (int index) const noexcept
{
    float unused;
    return hostReadBack (index, unused);
}

void KyzanvellAudioProcessor::setQuietWrite (QuietWrite write, void* context) noexcept
{
    quietWriteContext_ = context;
    quietWrite_ = write;
}

void KyzanvellAudioProcessor::effectClosing()
{
    // Here the close may wait for the settings file: the framework's client then deletes
    // the processor holding the message manager's lock, which every editor needs.
    if (! std::exchange (settingsSaved_, true))
        updateAndSaveSettingFile();
}

void KyzanvellAudioProcessor::recordWrite (int index, float normalised, bool atEntry)
{
    // The ordinal and the value change in one step: two threads writing one parameter
    // leave the value of the write with the higher ordinal.
    auto& last = written_[(size_t) index];
    auto seen = last.load (std::memory_order_relaxed);
    while (! last.compare_exchange_weak (seen, packWrite (ordinalOf (seen) + 1, normalised), std::memory_order_acq_rel,
                                         std::memory_order_relaxed))
    {
    }
    const KyParamChangeRing::Change change { index, normalised, ordinalOf (seen) + 1, juce::Time::getMillisecondCounter() };

    if (! changes_.push (change) && ! (atEntry && waitForRoom (change)))
    {
        // It waits apart: the parameter's newest write that found the queue full.
        auto& apart = apart_[(size_t) index];
        const auto write = packWrite (change.ordinal, normalised);
        auto held = apart.load (std::memory_order_relaxed);
        while ((held == 0 || isNewer (change.ordinal, ordinalOf (held)))
               && ! apart.compare_exchange_weak (held, write, std::memory_order_acq_rel, std::memory_order_relaxed))
        {
        }
        writesWaitApart_.store (true, std::memory_order_release);
    }

    requestApply();
}

bool KyzanvellAudioProcessor::waitForRoom (const KyParamChangeRing::Change& change)
{
    if (isAudioThread() || holdsModelLock() || ::sched_getscheduler (0) != SCHED_OTHER)
        return false;

    // At the module's entry, outside the framework's callbacks. Room comes as soon as a
    // holder takes writes in (the message thread's slices, another writer); this writer
    // takes a slice in itself whenever it gets the lock. Only a holder that cannot go on
    // (waiting for a host lock this thread holds) lets the wait run out.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + fullQueueWaitMs;
    for (;;)
    {
        {
            const ScopedModelLock lock (*this, true);
            if (lock.isLocked())
                takeInRecordedWrites (applySliceMs);
        }
        if (changes_.push (change))
            return true;
        if ((std::int32_t) (juce::Time::getMillisecondCounter() - giveUpAt) >= 0)
            return false;
        juce::Thread::sleep (1);
    }
}

void KyzanvellAudioProcessor::requestApply() noexcept
{
    if (isReady_ && waker_ != nullptr && ! applyRequested_.exchange (true))
        waker_->wake();
}

bool KyzanvellAudioProcessor::applyPendingChanges()
{
    const ScopedModelLock lock (*this, true);
    return lock.isLocked() && takeInRecordedWrites (0.0);
}

bool KyzanvellAudioProcessor::hasPendingModelWork() const noexcept
{
    return ! changes_.isEmpty() || writesWaitApart_.load() || engineResyncPending_.load();
}

void KyzanvellAudioProcessor::modelLockTaken()
{
    takeInRecordedWrites (0.0);
}

bool KyzanvellAudioProcessor::takeInRecordedWrites (double budgetMs)
{
    jassert (holdsModelLock());
    // Not nested, not during an undo or redo (the writes recorded meanwhile follow it).
    if (applying_ || ! isReady_ || isUndoingOrRedoing())
        return false;

    const juce::ScopedValueSetter<bool> applying (applying_, true);
    const auto restoreTime = juce::ScopeGuard { [this] { changeTime_ = juce::Time::getMillisecondCounter(); } };
    const auto end = changes_.pushPosition();
    const double started = juce::Time::getMillisecondCounterHiRes();

    KyParamChangeRing::Change change, next;
    while (changes_.pop (change, end))
    {
        // A run of writes of one parameter keeps its last (by the writes' own order: two
        // threads' writes may reach the queue the other way round).
        if (! (changes_.front (next) && next.index == change.index && isNewer (next.ordinal, change.ordinal)))
            takeInRecordedWrite (change);
        if (budgetMs > 0.0 && juce::Time::getMillisecondCounterHiRes() - started >= budgetMs)
            return changes_.isEmpty() && ! writesWaitApart_.load();
    }

    // The writes that found the queue full, once those queued before them are in (writes
    // still queued keep their place). Their order is lost: the snapshot selections go
    // first (the whole-set one before the units'), so every other parameter ends at its
    // last write in the snapshot now live.
    if (writesWaitApart_.exchange (false))
    {
        const auto rank = [this] (int index)
        {
            const auto route = routes_[(size_t) index].route;
            return route == ParamRoute::globalSnapshot ? 0
                 : (route == ParamRoute::trkSnapshot || route == ParamRoute::bcSnapshot) ? 1 : 2;
        };
        for (int pass = 0; pass < 3; ++pass)
            for (int index = 0; index < KyZAN_ParamProfile::numParams; ++index)
                if (rank (index) == pass)
                    if (const auto write = apart_[(size_t) index].exchange (0, std::memory_order_acq_rel); write != 0)
                        takeInRecordedWrite ({ index, valueOf (write), ordinalOf (write), juce::Time::getMillisecondCounter() });
    }
    return true;
}

void KyzanvellAudioProcessor::takeInRecordedWrite (const KyParamChangeRing::Change& change)
{
    const auto i = (size_t) change.index;
    // Taken in already (from where it waited apart, with a later write).
    if (! isNewer (change.ordinal, applied_[i].load (std::memory_order_relaxed)))
        return;

    changeTime_ = change.time;

    // The parameter shows the last write of it, never an earlier one: through the client's
    // own write, so the host is not told back its own value. The engine, which took every
    // write as it came, ends at the same one.
    // A value within a millionth of the model's is the model's: hosts keep values as
    // rounded text and send them back so.
    const float model = modelValue (change.index);
    const float value = std::abs (change.value - model) < 1.0e-6f ? model : change.value;
    auto* param = parameter (change.index);
    if (change.ordinal == ordinalOf (written_[i].load (std::memory_order_acquire)))
    {
        if (param->getValue() == value)
            engine_->parameterChanged (paramIds_.getReference (change.index), param->convertFrom0to1 (value));
        else
            writeParameterQuietly (change.index, value);
    }

    takeValue (change.index, value);
    applied_[i].store (change.ordinal, std::memory_order_release);

    // The engine switched when the write was made; the model's recall reached whatever
    // snapshot the engine was on by now: it is realigned on the message thread.
    const auto route = routes_[i].route;
    if (route == ParamRoute::trkSnapshot || route == ParamRoute::bcSnapshot || route == ParamRoute::globalSnapshot)
        realignEngine();
}

void KyzanvellAudioProcessor::realignEngine() noexcept
{
    engineResyncPending_ = true;
    requestApply();
}

void KyzanvellAudioProcessor::valueTaken (int index, float rangeValue)
{
    // An undo or redo restarts no timer: its writes are a step of the history already.
    if (! isUndoingOrRedoing())
    {
        if (! isLoadingState_ && isReady_)
            juce::MultiTimer::startTimer (presetModifiedTimerId, 300);
        juce::MultiTimer::startTimer (undoTimerId, 60);
    }

    runHandler (index, rangeValue);
}

bool KyzanvellAudioProcessor::runHandler (int index, float rangeValue)
{
    if (index < 0 || index >= (int) routes_.size())
        return false;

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

    const bool isSelector = entry.route == ParamRoute::trkSnapshot || entry.route == ParamRoute::bcSnapshot
                            || entry.route == ParamRoute::globalSnapshot;

    // An undo or redo that moves a snapshot selection reaches the engine in the history's
    // order, so values may land in the engine's other snapshot: realign it afterwards.
    if (isSelector && isUndoingOrRedoing())
        realignEngine();

    return isSelector;
}

void KyzanvellAudioProcessor::reloadEngineFromModel()
{
    if (engine_ == nullptr)
        return;

    // Copies taken now, on the message thread under the model lock: nothing replaces
    // them while the engine reads them, and they hold every edit made up to now.
    storeLiveValuesInSnapshots();
    engine_->snapshotTrkTree_ = KyStateFormat::numericCopy (snapshotTrkTree_);
    engine_->snapshotBcTree_ = KyStateFormat::numericCopy (snapshotBcTree_);
    engine_->updateSnapshotState();
}

void KyzanvellAudioProcessor::runApplyTimer()
{
    // Slices at least a slice's length apart: with the editor open the message loop runs
    // inside the host's idle call, which returns only once no message waits.
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now < nextSliceAt_)
    {
        juce::MultiTimer::startTimer (applyTimerId, juce::jmax (1, (int) std::ceil (nextSliceAt_ - now)));
        return;
    }

    juce::MultiTimer::stopTimer (applyTimerId);
    applyRequested_ = false;

    bool locked = false;
    {
        const ScopedModelLock lock (*this, true);
        locked = lock.isLocked();
        if (locked && takeInRecordedWrites (applySliceMs) && engineResyncPending_.exchange (false))
            reloadEngineFromModel();
    }
    if (locked)
        nextSliceAt_ = juce::Time::getMillisecondCounterHiRes() + applySliceMs;

    if (hasPendingModelWork())
        juce::MultiTimer::startTimer (applyTimerId, locked ? (int) applySliceMs : retryIntervalMs);
}

void KyzanvellAudioProcessor::timerCallback (int timerID)
{
    noteMessageThread();

    if (timerID == applyTimerId)
    {
        runApplyTimer();
        return;
    }

    if (timerID == undoTimerId)
    {
        // A press still held keeps its step open; its release restarts this timer.
        if (! undoStepHold_.isHeld())
            requestNewUndoStep();
        juce::MultiTimer::stopTimer (undoTimerId);
        if (! engineResyncPending_.load())
            return;
    }

    // Model work waits while another thread holds the model: the timer comes back.
    const ScopedModelLock lock (*this, true);
    if (! lock.isLocked())
    {
        juce::MultiTimer::startTimer (timerID, retryIntervalMs);
        return;
    }

    if (timerID == undoTimerId)
    {
        if (engineResyncPending_.exchange (false))
            reloadEngineFromModel();
    }
    else if (timerID == presetModifiedTimerId)
    {
        juce::MultiTimer::stopTimer (presetModifiedTimerId);
        const auto name = presetName_.toString();
        if (! name.containsChar ('*'))
            presetName_ = name + "*";
    }
    else if (timerID == engineReloadTimerId)
    {
        juce::MultiTimer::stopTimer (engineReloadTimerId);
        reloadEngineFromModel();
    }
}

void KyzanvellAudioProcessor::noteAudioThread() noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    for (const auto& slot : audioThreads_)
        if (slot.load (std::memory_order_relaxed) == self)
            return;

    audioThreads_[nextAudioThreadSlot_.fetch_add (1, std::memory_order_relaxed) % audioThreads_.size()].store (
        self, std::memory_order_relaxed);
}

bool KyzanvellAudioProcessor::isAudioThread() const noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    for (const auto& slot : audioThreads_)
        if (slot.load (std::memory_order_relaxed) == self)
            return true;
    return false;
}

void KyzanvellAudioProcessor::noteMessageThread() noexcept
{
    messageThread_.store (juce::Thread::getCurrentThreadId());
}

bool KyzanvellAudioProcessor::isKnownMessageThread() const noexcept
{
    // A thread id may be reused: an audio thread is never taken for the message thread.
    return messageThread_.load() == juce::Thread::getCurrentThreadId() && ! isAudioThread();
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
