#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "KyHostWriteScope.h"
#include "KyStateFormat.h"
#include <cmath>
#include <limits>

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
    queuedHandlers_.reserve (64);
    pendingNodeSyncs_.reserve (64);

    waker_ = std::make_unique<KyThreadWaker> ([this] { triggerAsyncUpdate(); });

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

    KyHostWriteScope::noteTargetCreated (this);
}

KyzanvellAudioProcessor::~KyzanvellAudioProcessor()
{
    // No apply is asked for from here on.
    isReady_ = false;
    waker_.reset();
    cancelPendingUpdate();

    for (const int id : { undoTimerId, presetModifiedTimerId, engineReloadTimerId, applyTimerId })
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

void KyzanvellAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Inside the framework's listener callbacks: nothing here waits for the model lock or
    // writes another parameter (see the thread contract).
    if (engine_ != nullptr)
        engine_->parameterChanged (parameterID, newValue);

    const int index = paramIndexOf (parameterID);
    if (index < 0)
        return;

    // A host's write is recorded with the value the host gave (as the parameter holds it),
    // whatever the parameter holds by now.
    float hostValue = 0.0f;
    const float normalised = KyHostWriteScope::hostValueFor (index, hostValue) && ! std::isnan (hostValue)
                                 ? normalisedOf (index, rangeValueOf (index, hostValue))
                                 : normalisedOf (index, newValue);

    // The holder's own write (a handler's recall, a load, an editor operation). A node
    // brought up to the parameter writes it back only when another thread has set it
    // meanwhile: that change is the other thread's and reaches the model from there.
    if (holdsModelLock())
    {
        if (index == syncingIndex_)
            return;
        takeInHoldersChange (index, normalised, newValue);
        return;
    }

    const bool byUndoRedo = isMessageThread() && isUndoingOrRedoing();
    if (byUndoRedo)
    {
        // An undo or redo has written the node; its model work writes no parameter, so it
        // is done here when the lock is free, and the editor sees the step at once.
        const ScopedModelLock lock (*this, true, true);
        if (lock.isLocked())
        {
            takeInHoldersChange (index, normalised, newValue);
            return;
        }
    }

    recordChange (index, normalised, byUndoRedo ? KyParamChangeRing::madeByUndoRedo : 0);
}

void KyzanvellAudioProcessor::hostWriteNotTakenIn (int index, float value) noexcept
{
    if (! isReady_ || index < 0 || index >= KyZAN_ParamProfile::numParams || ! (value >= 0.0f && value <= 1.0f)
        || KyHostWriteScope::wasTakenIn (index))
        return;

    // Only while it can matter: changes wait or are being taken in, or the parameter
    // holds another value by now. A selector's write counts as much as a value's: a node
    // sync's echo or a recall may have put the value the host writes into the parameter
    // before the model took in the change it follows, and the framework then drops the
    // write; without it, the host's next values would land in the snapshot it left.
    const float normalised = normalisedOf (index, rangeValueOf (index, value));
    if (hasPendingModelWork() || applyingNow_.load() || std::abs (getNormalisedValue (index) - normalised) > 1.0e-6f)
        recordChange (index, normalised, 0);
}

void KyzanvellAudioProcessor::takeInHoldersChange (int index, float normalised, float rangeValue)
{
    KyHostWriteScope::noteTakenIn (index);
    setModelValue (index, normalised);
    const bool onMessageThread = isMessageThread();

    // The node follows in the undo step the change was made in: on the message thread
    // right after the write (a node write inside this callback could write the parameter
    // back under the framework's locks), elsewhere on the message thread's next apply;
    // outside the history for a load's writes (it is cleared after a load), through the
    // undo manager for the rest. An undo or redo has written the node itself.
    if (onMessageThread)
    {
        if (! isUndoingOrRedoing())
            pendingNodeSyncs_.emplace_back (index, isLoadingState_.load());
    }
    else
    {
        markNodeWork (index, isLoadingState_ ? nodeOutsideHistory : nodeInUndoStep);
    }

    if (hasHandler (index))
    {
        if (isUndoingOrRedoing())
            runHandler (index, rangeValue); // stores and recalls nothing: writes no parameter
        else
            queuedHandlers_.emplace_back (index, rangeValue);
    }

    if (! onMessageThread || isUndoingOrRedoing())
        return; // the message thread's apply starts the timers

    if (! isLoadingState_ && isReady_)
        juce::MultiTimer::startTimer (presetModifiedTimerId, 300);

    juce::MultiTimer::startTimer (undoTimerId, 60);
}

void KyzanvellAudioProcessor::recordChange (int index, float normalised, std::uint8_t flags) noexcept
{
    KyHostWriteScope::noteTakenIn (index);
    pendingCount_[(size_t) index].fetch_add (1);
    if (! changes_.push ({ index, normalised, flags }))
    {
        pendingCount_[(size_t) index].fetch_sub (1);
        overflowed_[(size_t) index].store (true);
        anyOverflow_.store (true);
    }

    // A host's write on the message thread is taken in as soon as it has left the
    // framework, before the call returns to the host.
    if (isMessageThread() && KyHostWriteScope::runAfterWrite (&KyzanvellAudioProcessor::applyAfterHostWrite, this))
        return;

    requestApply();
}

void KyzanvellAudioProcessor::requestApply() noexcept
{
    if (! isReady_ || applyRequested_.exchange (true))
        return;

    if (isMessageThread())
        triggerAsyncUpdate();
    else if (waker_ != nullptr)
        waker_->wake();
}

void KyzanvellAudioProcessor::handleAsyncUpdate()
{
    applyRequested_ = false;

    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now < nextApplyAllowedMs_)
    {
        if (! juce::MultiTimer::isTimerRunning (applyTimerId))
            juce::MultiTimer::startTimer (applyTimerId, juce::jmax (1, (int) std::ceil (nextApplyAllowedMs_ - now)));
        return;
    }

    runMessageThreadApply();
}

void KyzanvellAudioProcessor::runMessageThreadApply()
{
    const double start = juce::Time::getMillisecondCounterHiRes();
    applyPendingChanges();
    const double end = juce::Time::getMillisecondCounterHiRes();
    nextApplyAllowedMs_ = end + (end - start);
}

void KyzanvellAudioProcessor::applyAfterHostWrite (void* processor)
{
    static_cast<KyzanvellAudioProcessor*> (processor)->applyPendingChanges();
}

bool KyzanvellAudioProcessor::applyPendingChanges()
{
    if (holdsModelLock())
    {
        applyPendingChangesLocked();
        return true;
    }

    // The outermost acquisition takes the changes in (modelLockTaken).
    const ScopedModelLock lock (*this, isMessageThread());
    return lock.isLocked();
}

bool KyzanvellAudioProcessor::hasPendingModelWork() const noexcept
{
    return ! changes_.isEmpty() || anyOverflow_.load() || anyNodeWork_.load() || undoClearPending_.load()
           || engineResyncPending_.load();
}

void KyzanvellAudioProcessor::modelLockTaken()
{
    applyPendingChangesLocked();
}

void KyzanvellAudioProcessor::modelLockReleasing()
{
    runQueuedHandlers();
}

void KyzanvellAudioProcessor::modelLockReleased()
{
    // What came in while the lock was held, or what only the message thread may do.
    if (isReady_ && hasPendingModelWork())
        requestApply();
}

void KyzanvellAudioProcessor::applyPendingChangesLocked()
{
    jassert (holdsModelLock());

    // Not during an undo or redo (the changes made meanwhile follow it), not nested.
    if (applying_ || ! isReady_ || isUndoingOrRedoing())
        return;

    const juce::ScopedValueSetter<bool> applying (applying_, true);
    applyingNow_ = true;
    const auto applyEnds = juce::ScopeGuard { [this] { applyingNow_ = false; } };
    const bool onMessageThread = isMessageThread();
    bool anyChange = false;

    KyParamChangeRing::Change change;
    while (changes_.pop (change))
    {
        pendingCount_[(size_t) change.index].fetch_sub (1);
        applyChange (change.index, change.value, change.flags, onMessageThread);
        anyChange = true;
    }

    if (anyOverflow_.exchange (false))
    {
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            if (overflowed_[(size_t) i].exchange (false))
                applyChange (i, getNormalisedValue (i), 0, onMessageThread);
        anyChange = true;
    }

    if (! onMessageThread)
        return; // the rest is the message thread's (modelLockReleased wakes it)

    if (anyNodeWork_.exchange (false))
    {
        // Taken first: a load sets it after marking all its changes, so every one of them
        // is in place in the nodes (outside the history) before the history is cleared.
        const bool clearHistory = undoClearPending_.exchange (false);

        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        {
            const auto kind = nodeWork_[(size_t) i].exchange (0);
            if ((kind & nodeInUndoStep) != 0)
            {
                joinCurrentTransaction (i);
                anyChange = true;
            }
            else if (kind != 0)
            {
                syncTreeToParameter (i, nullptr);
            }
        }

        if (clearHistory)
            undoManager_->clearUndoHistory();
    }
    else if (undoClearPending_.exchange (false))
    {
        undoManager_->clearUndoHistory();
    }

    if (anyChange)
    {
        if (! isLoadingState_)
            juce::MultiTimer::startTimer (presetModifiedTimerId, 300);
        juce::MultiTimer::startTimer (undoTimerId, 60);
    }

    if (engineResyncPending_.exchange (false))
        reloadEngineFromModel();
}

void KyzanvellAudioProcessor::applyChange (int index, float normalised, std::uint8_t flags, bool onMessageThread)
{
    setModelValue (index, normalised);
    const bool byUndoRedo = (flags & KyParamChangeRing::madeByUndoRedo) != 0;

    // The node follows the last waiting change of its parameter; an undo or redo wrote
    // it already. A holder's write that came between this change's value and its
    // notification took its place in the parameter: the change is written again.
    if (! byUndoRedo && ! hasLaterChange (index))
    {
        if (std::abs (getNormalisedValue (index) - normalised) > 1.0e-6f)
            writeParameter (index, normalised);

        if (onMessageThread)
            joinCurrentTransaction (index);
        else
            markNodeWork (index, nodeInUndoStep);
    }

    if (hasHandler (index))
    {
        const juce::ScopedValueSetter<bool> replaying (replayingUndo_, byUndoRedo);
        const juce::ScopedValueSetter<bool> running (runningHandlers_, true);
        // A switch made on another thread: the engine switched when the host wrote, and
        // is realigned with the model on the message thread.
        if (runHandler (index, rangeValueOf (index, normalised)) && ! byUndoRedo)
            engineResyncPending_ = true;
    }

    runQueuedHandlers();
}

void KyzanvellAudioProcessor::runQueuedHandlers()
{
    // The nodes of the holder's own writes first (message thread), then the handlers.
    while (! pendingNodeSyncs_.empty())
    {
        std::vector<std::pair<int, bool>> syncs;
        syncs.swap (pendingNodeSyncs_);
        for (const auto& [index, outsideHistory] : syncs)
        {
            if (outsideHistory)
                syncTreeToParameter (index, nullptr);
            else
                joinCurrentTransaction (index);
        }
    }

    // Handlers queued while this runs (a handler's own writes) follow in order.
    if (runningHandlers_ || queuedHandlers_.empty())
        return;

    const juce::ScopedValueSetter<bool> running (runningHandlers_, true);
    for (size_t i = 0; i < queuedHandlers_.size(); ++i)
    {
        const auto [index, rangeValue] = queuedHandlers_[i];
        runHandler (index, rangeValue);
    }
    queuedHandlers_.clear();
}

bool KyzanvellAudioProcessor::hasHandler (int index) const noexcept
{
    return index >= 0 && index < (int) routes_.size() && routes_[(size_t) index].route != ParamRoute::none;
}

bool KyzanvellAudioProcessor::runHandler (int index, float rangeValue)
{
    if (! hasHandler (index))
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
        engineResyncPending_ = true;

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

void KyzanvellAudioProcessor::timerCallback (int timerID)
{
    if (timerID == applyTimerId)
    {
        juce::MultiTimer::stopTimer (applyTimerId);
        runMessageThreadApply();
        return;
    }

    // Model work waits while a host thread is inside a state call: the timer comes back.
    const ScopedModelLock lock (*this, true);
    if (! lock.isLocked())
    {
        if (timerID == undoTimerId || timerID == presetModifiedTimerId || timerID == engineReloadTimerId)
            juce::MultiTimer::startTimer (timerID, retryIntervalMs);
        return;
    }

    // The lock's outermost acquisition has taken in the changes made elsewhere.
    if (timerID == undoTimerId)
    {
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
