#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "KyStateFormat.h"
#include <limits>
#include <thread>
#include <unordered_map>

KyzanvellAudioProcessor::KyzanvellAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    engine_ = std::make_unique<KyZAN_MainEngine>();
    engine_->useInternalBpm_ = false;
    isReady_ = false;

    {
        const ScopedModelLock lock (*this);
        apvts_ = std::make_unique<juce::AudioProcessorValueTreeState> (*this, undoManager_.get());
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

    juce::MultiTimer::startTimer (deferredChangeTimerId, deferredChangeIntervalMs);
}

KyzanvellAudioProcessor::~KyzanvellAudioProcessor()
{
    for (const int id : { undoTimerId, presetModifiedTimerId, engineReloadTimerId, deferredChangeTimerId })
        juce::MultiTimer::stopTimer (id);
    juce::HighResolutionTimer::stopTimer();

    updateAndSaveSettingFile();

    engine_.reset();

    // The parameter state refers to the undo manager and listens to the parameters:
    // take it down while both still exist.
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

namespace
{
enum class ParamRoute { none, solo, trkSnapshot, bcSnapshot, randomRange, globalSnapshot };

struct RouteEntry
{
    ParamRoute route = ParamRoute::none;
    int unit = 0;
};

// The ids that select a handler, compared as whole strings, letter case included.
const std::unordered_map<juce::String, RouteEntry>& routeTable()
{
    static const auto table = []
    {
        std::unordered_map<juce::String, RouteEntry> t;
        for (int i = 0; i < 8; ++i)
        {
            const juce::String n (i + 1);
            t["trk" + n + "_sl"] = { ParamRoute::solo, i };
            t["trk" + n + "_ss"] = { ParamRoute::trkSnapshot, i };
            t["bc" + n + "_ss"] = { ParamRoute::bcSnapshot, i };
        }
        t["msldr_rndrange"] = { ParamRoute::randomRange, 0 };
        t["g_trk_snap"] = { ParamRoute::globalSnapshot, 0 };
        return t;
    }();
    return table;
}

// A snapshot number from a selector value: truncated, and never outside 0..7.
int snapshotNumber (float value)
{
    return value >= 0.0f ? (value < 7.0f ? (int) value : 7) : 0;
}
} // namespace

void KyzanvellAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (engine_ != nullptr)
        engine_->parameterChanged (parameterID, newValue);

    const int index = paramIndexOf (parameterID);

    // Inside a model operation on this thread (a handler's own writes, a state call):
    // the model work runs here, nested.
    if (holdsModelLock())
    {
        applyModelChange (parameterID, index, newValue);
        return;
    }

    if (isMessageThread())
    {
        // The message thread never waits for the lock: while a host thread is in a state
        // call or a handler, its change waits for the deferred pass.
        const ScopedModelLock lock (*this, true);
        if (lock.isLocked())
        {
            applyModelChange (parameterID, index, newValue);
            return;
        }
    }
    else if (! isAudioThread() && hasHandler (parameterID))
    {
        // A host thread that is not the audio thread waits for the lock, as in a state
        // call, and runs the handler here: a snapshot switch is done before the host's
        // next write, so that write lands in the new snapshot.
        if (const auto lock = waitForModelLock (index))
        {
            applyModelChange (parameterID, index, newValue);
            return;
        }
    }

    // Otherwise (the audio thread, a plain value from a host thread, the message thread
    // while the lock is taken) nothing waits: the engine has the value, the message
    // thread does the model work.
    deferChange (index, hostChange);
}

std::unique_ptr<KyParamBase::ScopedModelLock> KyzanvellAudioProcessor::waitForModelLock (int index)
{
    // The framework holds this parameter's listener lock while its listeners run, and the
    // lock's holder may be writing this very parameter, waiting for that listener lock:
    // so the lock is tried, not waited on. When the parameter has moved on meanwhile, or
    // the holder is writing it, this change is superseded and waits for the deferred
    // pass, which runs the handler with the parameter's value then.
    if (index < 0 || index >= KyZAN_ParamProfile::numParams)
        return {};

    const float notified = getNormalisedValue (index);

    for (int attempt = 0;; ++attempt)
    {
        auto lock = std::make_unique<ScopedModelLock> (*this, true);
        if (lock->isLocked())
            return lock;

        if (getNormalisedValue (index) != notified || writingIndex_.load() == index)
            return {};

        if (attempt < 100)
            std::this_thread::yield();
        else
            juce::Thread::sleep (1);
    }
}

void KyzanvellAudioProcessor::noteAudioThread() noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    for (auto& slot : audioThreads_)
    {
        auto known = slot.load (std::memory_order_relaxed);
        if (known == nullptr && slot.compare_exchange_strong (known, self))
            return;
        if (known == self)
            return;
    }
}

bool KyzanvellAudioProcessor::isAudioThread() const noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();
    for (const auto& slot : audioThreads_)
        if (slot.load (std::memory_order_relaxed) == self)
            return true;
    return false;
}

void KyzanvellAudioProcessor::applyModelChange (const juce::String& parameterID, int index, float newValue)
{
    const bool onMessageThread = isMessageThread();

    // The tree node takes the change now, in the undo step it was made in; the
    // framework's later flush then finds nothing to copy.
    // Off the message thread a load's writes follow outside the history (it is cleared
    // after a load); a host's change and the writes of its handler follow through the
    // undo manager, as one step.
    if (onMessageThread)
        joinCurrentTransaction (index);
    else
        deferChange (index, isLoadingState_ ? treeSync : handledHostChange);

    runHandler (parameterID, newValue);

    if (! onMessageThread)
        return; // the deferred pass starts the timers

    if (! isLoadingState_ && isReady_)
        juce::MultiTimer::startTimer (presetModifiedTimerId, 300);

    juce::MultiTimer::startTimer (undoTimerId, 60);
}

bool KyzanvellAudioProcessor::hasHandler (const juce::String& parameterID)
{
    return routeTable().count (parameterID) != 0;
}

bool KyzanvellAudioProcessor::runHandler (const juce::String& parameterID, float newValue)
{
    const auto& table = routeTable();
    const auto found = table.find (parameterID);
    const auto entry = found != table.end() ? found->second : RouteEntry {};

    switch (entry.route)
    {
        case ParamRoute::solo:           soloHandler (entry.unit, newValue); break;
        case ParamRoute::trkSnapshot:    changeTrkSnapshot (entry.unit, snapshotNumber (newValue)); break;
        case ParamRoute::bcSnapshot:     changeBcSnapshot (entry.unit, snapshotNumber (newValue)); break;
        case ParamRoute::randomRange:    rndRange_ = newValue; break;
        case ParamRoute::globalSnapshot: changeGlobalTrkSnapshot (newValue); break;
        case ParamRoute::none:           break;
    }

    const bool isSelector = entry.route == ParamRoute::trkSnapshot || entry.route == ParamRoute::bcSnapshot
                            || entry.route == ParamRoute::globalSnapshot;

    // An undo or redo that moves a snapshot selection reaches the engine in the history's
    // order, so values may land in the engine's other snapshot: realign it afterwards.
    if (isSelector && isUndoingOrRedoing())
        engineResyncPending_ = true;

    return isSelector;
}

bool KyzanvellAudioProcessor::applyDeferredChanges()
{
    jassert (isMessageThread());
    const ScopedModelLock lock (*this, true);
    if (! lock.isLocked())
        return false;

    if (anyPendingChange_.exchange (false))
    {
        // Taken first: a load sets it after marking all its changes, so every one of them
        // is in place in the nodes (outside the history) before the history is cleared.
        const bool clearHistory = undoClearPending_.exchange (false);
        bool anyHostChange = false;

        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        {
            const auto kind = pendingChanges_[(size_t) i].exchange (0);
            if (kind == 0)
                continue;

            if ((kind & (hostChange | handledHostChange)) == 0)
            {
                syncTreeToParameter (i, nullptr);
                continue;
            }

            anyHostChange = true;
            joinCurrentTransaction (i);

            if ((kind & hostChange) != 0)
                runDeferredHandler (i);
        }

        if (clearHistory)
            undoManager_->clearUndoHistory();

        if (anyHostChange)
        {
            if (! isLoadingState_ && isReady_)
                juce::MultiTimer::startTimer (presetModifiedTimerId, 300);
            juce::MultiTimer::startTimer (undoTimerId, 60);
        }
    }

    if (engineResyncPending_.exchange (false))
        reloadEngineFromModel();

    return true;
}

void KyzanvellAudioProcessor::runDeferredHandler (int index)
{
    // The handler sees the value the parameter holds now: a host that moved it again
    // since has already given the engine the later value. A snapshot switch made here may
    // store values the host already gave the engine's new snapshot into the one it left:
    // the message thread realigns the engine.
    if (runHandler (paramIds_[index], currentValueOf (index)))
        engineResyncPending_ = true;
}

void KyzanvellAudioProcessor::runDeferredHandlersHere()
{
    jassert (holdsModelLock() && ! isMessageThread());

    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        auto& pending = pendingChanges_[(size_t) i];
        if ((pending.load() & hostChange) == 0 || (pending.fetch_and ((std::uint8_t) ~hostChange) & hostChange) == 0)
            continue;

        // The node still follows on the message thread, through the undo manager.
        pending.fetch_or (handledHostChange);
        anyPendingChange_ = true;
        runDeferredHandler (i);
    }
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

void KyzanvellAudioProcessor::timerCallback (int timerID)
{
    // Model work waits while a host thread is inside a state call: the timer comes back.
    const ScopedModelLock lock (*this, true);
    if (! lock.isLocked())
    {
        if (timerID == undoTimerId || timerID == presetModifiedTimerId || timerID == engineReloadTimerId)
            juce::MultiTimer::startTimer (timerID, retryIntervalMs);
        return;
    }

    if (timerID == deferredChangeTimerId)
    {
        applyDeferredChanges();
    }
    else if (timerID == undoTimerId)
    {
        applyDeferredChanges();
        // A press still held keeps its step open; its release restarts this timer.
        if (! undoStepHold_.isHeld())
            undoManager_->beginNewTransaction();
        juce::MultiTimer::stopTimer (undoTimerId);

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
        applyDeferredChanges();
        reloadEngineFromModel();
    }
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
