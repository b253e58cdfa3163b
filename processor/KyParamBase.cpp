#include "KyParamBase.h"

#include <cmath>

KyParamBase::KyParamBase()
{
    for (int t = 0; t < 8; ++t)
    {
        trkOutNoteParamIndex_[t] = 137 + 142 * t;
        instrumentNames_[t] = "---";
    }

    undoManager_ = std::make_unique<juce::UndoManager> (30000, 30);
    undoManager_->clearUndoHistory();

    paramProfile_ = std::make_unique<KyZAN_ParamProfile>();
    paramProfile_->makeMyParamProfiles();

    for (int j = 0; j < KyZAN_ParamProfile::numParams; ++j)
        paramRangeEnds_[j] = paramProfile_->paramRanges_[j].end;

    random_.setSeedRandomly();

    for (int t = 0; t < 8; ++t)
    {
        muteParamIndex_[t] = 139 + 142 * t;
        soloParamIndex_[t] = 140 + 142 * t;
    }

    juce::HighResolutionTimer::stopTimer();
}

KyParamBase::~KyParamBase()
{
    juce::HighResolutionTimer::stopTimer();
    juce::MultiTimer::stopTimer (0);
    juce::MultiTimer::stopTimer (3);

    // The parameter state points at the undo manager: it goes first.
    apvts_.reset();
    undoManager_.reset();
    paramProfile_.reset();
}

void KyParamBase::timerCallback (int) {}

int KyParamBase::paramIndexOf (const juce::String& id) const
{
    const auto found = paramIndexById_.find (id);
    return found != paramIndexById_.end() ? found->second : -1;
}

bool KyParamBase::isUndoingOrRedoing() const
{
    // Undo and redo run on the message thread only; a change they made may be taken in
    // later from the ring (replayingUndo_).
    return replayingUndo_ || (undoManager_ != nullptr && isMessageThread() && undoManager_->isPerformingUndoRedo());
}

int KyParamBase::snapshotNumber (float value) noexcept
{
    return value >= 0.0f ? (value < 7.0f ? (int) value : 7) : 0;
}

const juce::Identifier& KyParamBase::snapshotNodeName (int snapshot) noexcept
{
    static const juce::Identifier names[8] = { "snap1", "snap2", "snap3", "snap4",
                                               "snap5", "snap6", "snap7", "snap8" };
    return names[juce::jlimit (0, 7, snapshot)];
}

float KyParamBase::modelValue (int paramIndex) const
{
    return paramIndex >= 0 && paramIndex < (int) modelValues_.size() ? modelValues_[(size_t) paramIndex] : 0.0f;
}

void KyParamBase::setModelValue (int paramIndex, float normalised)
{
    if (paramIndex >= 0 && paramIndex < (int) modelValues_.size())
        modelValues_[(size_t) paramIndex] = normalised;
}

bool KyParamBase::mayWrite (int paramIndex) const
{
    return ! hasLaterChange (paramIndex) && std::abs (getNormalisedValue (paramIndex) - modelValue (paramIndex)) <= 1.0e-6f;
}

bool KyParamBase::hasLaterChange (int paramIndex) const noexcept
{
    return paramIndex >= 0 && paramIndex < KyZAN_ParamProfile::numParams
           && pendingCount_[(size_t) paramIndex].load() > 0;
}

namespace
{
const juce::Identifier valuePropertyId { "value" };
const juce::Identifier idPropertyId { "id" };
} // namespace

KyParamBase::ScopedModelLock::ScopedModelLock (KyParamBase& model, bool tryOnly, bool inPlace)
    : model_ (model), inPlace_ (inPlace)
{
    if (tryOnly)
        locked_ = model_.modelLock_.tryEnter();
    else
    {
        model_.modelLock_.enter();
        locked_ = true;
    }

    if (locked_ && model_.modelLockDepth_++ == 0)
    {
        outermost_ = true;
        model_.modelLockOwner_.store (juce::Thread::getCurrentThreadId());
        if (! inPlace_)
            model_.modelLockTaken();
    }
}

KyParamBase::ScopedModelLock::~ScopedModelLock()
{
    if (! locked_)
        return;

    if (outermost_ && ! inPlace_)
        model_.modelLockReleasing();

    if (--model_.modelLockDepth_ == 0)
        model_.modelLockOwner_.store (nullptr);

    model_.modelLock_.exit();

    if (outermost_)
        model_.modelLockReleased();
}

bool KyParamBase::holdsModelLock() const noexcept
{
    return modelLockOwner_.load() == juce::Thread::getCurrentThreadId();
}

bool KyParamBase::isMessageThread() noexcept
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void KyParamBase::markNodeWork (int paramIndex, std::uint8_t kind) noexcept
{
    if (paramIndex < 0 || paramIndex >= KyZAN_ParamProfile::numParams)
        return;

    nodeWork_[(size_t) paramIndex].fetch_or (kind);
    anyNodeWork_.store (true);
}

float KyParamBase::currentValueOf (int paramIndex) const
{
    if (paramIndex < 0 || paramIndex >= (int) paramPtrs_.size())
        return 0.0f;

    const auto* param = paramPtrs_[(size_t) paramIndex];
    return param->convertFrom0to1 (param->getValue());
}

float KyParamBase::normalisedOf (int paramIndex, float rangeValue) const
{
    if (paramIndex < 0 || paramIndex >= (int) paramPtrs_.size())
        return 0.0f;

    // Clamped into the range first (a value that is not a number reads as its start): the
    // listener hears whatever a writer gave.
    const auto& range = paramPtrs_[(size_t) paramIndex]->getNormalisableRange();
    const float inRange = rangeValue >= range.start ? juce::jmin (rangeValue, range.end) : range.start;
    return paramPtrs_[(size_t) paramIndex]->convertTo0to1 (inRange);
}

float KyParamBase::rangeValueOf (int paramIndex, float normalised) const
{
    if (paramIndex < 0 || paramIndex >= (int) paramPtrs_.size())
        return 0.0f;

    return paramPtrs_[(size_t) paramIndex]->convertFrom0to1 (normalised >= 0.0f ? juce::jmin (normalised, 1.0f) : 0.0f);
}

void KyParamBase::syncTreeToParameter (int paramIndex, juce::UndoManager* undoManager)
{
    if (paramIndex < 0 || paramIndex >= (int) paramNodes_.size() || ! paramNodes_[(size_t) paramIndex].isValid())
        return;

    auto& node = paramNodes_[(size_t) paramIndex];
    // The value the framework's parameter adapter holds, compared as its flush compares.
    // A value that is not a number never equals itself: it is left alone, or node and
    // parameter would write it back and forth.
    const float live = currentValueOf (paramIndex);
    if (std::isnan (live))
        return;
    if (const auto* stored = node.getPropertyPointer (valuePropertyId))
        if ((float) *stored == live)
            return;

    // Equal to the parameter's value: the parameter state takes it back without a write,
    // unless another thread moved the parameter in between. That write is the other
    // thread's: the model hears of it from there (syncingIndex_ keeps the parameter
    // state's echo of it out of the model), and it brings the node up again.
    const juce::ScopedValueSetter<int> syncing (syncingIndex_, paramIndex);
    node.setProperty (valuePropertyId, (double) live, isUndoingOrRedoing() ? nullptr : undoManager);
}

void KyParamBase::joinCurrentTransaction (int paramIndex)
{
    if (isMessageThread())
        syncTreeToParameter (paramIndex, undoManager_.get());
}

void KyParamBase::makeMyParamState()
{
    jassert (apvts_ != nullptr);
    const auto& table = *paramProfile_;

    paramIds_.clear();
    paramIds_.ensureStorageAllocated (KyZAN_ParamProfile::numParams);
    paramIdentifiers_.clear();
    paramIdentifiers_.reserve ((size_t) KyZAN_ParamProfile::numParams);
    paramPtrs_.clear();
    paramPtrs_.reserve ((size_t) KyZAN_ParamProfile::numParams);
    paramIndexById_.clear();
    modelValues_.assign ((size_t) KyZAN_ParamProfile::numParams, 0.0f);

    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        const auto& id = table.paramIds_.getReference (i);
        const auto& name = table.paramNames_.getReference (i);
        const float defaultValue = table.paramDefaults_[i];

        auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                              .withLabel (name)
                              .withAutomatable (false)
                              .withMeta (false)
                              .withDiscrete (false);

        auto* param = apvts_->createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { id, 1 }, name, table.paramRanges_.getReference (i), defaultValue, attributes));

        apvts_->addParameterListener (id, this);
        paramIds_.add (id);
        paramIdentifiers_.emplace_back (id);
        paramPtrs_.push_back (param);
        paramIndexById_[id] = i;
        parameterChanged (id, defaultValue);
    }

    apvts_->state = juce::ValueTree ("KYZANVELL");

    // The state now has one node per parameter, carrying the parameter's id.
    paramNodes_.assign ((size_t) KyZAN_ParamProfile::numParams, {});
    for (const auto& node : apvts_->state)
    {
        const int index = paramIndexOf (node.getProperty (idPropertyId).toString());
        if (index >= 0)
            paramNodes_[(size_t) index] = node;
    }

    auto defaultNormalised = [&] (int index) -> double
    {
        return (double) (table.paramDefaults_[index] / paramRangeEnds_[index]);
    };

    snapshotTrkTree_ = juce::ValueTree ("snapshot_trk");
    for (int t = 0; t < 8; ++t)
    {
        juce::ValueTree trk ("trk" + juce::String (t + 1));
        for (int s = 0; s < 8; ++s)
        {
            juce::ValueTree snap ("snap" + juce::String (s + 1));
            for (int k = 0; k < numTrkSnapshotParams_; ++k)
            {
                const int index = trkSnapshotBaseIndex_[t] + k;
                snap.setProperty (paramIds_[index], defaultNormalised (index), nullptr);
            }
            trk.appendChild (snap, nullptr);
        }
        snapshotTrkTree_.appendChild (trk, nullptr);
    }

    snapshotBcTree_ = juce::ValueTree ("snapshot_bc");
    for (int c = 0; c < 8; ++c)
    {
        juce::ValueTree unit ("bcunit" + juce::String (c + 1));
        for (int s = 0; s < 8; ++s)
        {
            juce::ValueTree snap ("snap" + juce::String (s + 1));
            for (int k = 0; k < numBcSnapshotParams_; ++k)
            {
                const int index = bcSnapshotBaseIndex_[c] + k;
                snap.setProperty (paramIds_[index], defaultNormalised (index), nullptr);
            }
            unit.appendChild (snap, nullptr);
        }
        snapshotBcTree_.appendChild (unit, nullptr);
    }

    snapshotGtrkTree_ = juce::ValueTree ("snapshot_gtrk");
    for (int s = 0; s < 8; ++s)
    {
        juce::ValueTree snap ("snap" + juce::String (s + 1));
        for (int t = 0; t < 8; ++t)
            snap.setProperty (paramIds_[trkSnapshotParamIndex_[t]], 0.0, nullptr);
        snapshotGtrkTree_.appendChild (snap, nullptr);
    }
}

void KyParamBase::setValueToValueTree (int paramIndex, float normalised)
{
    if (apvts_ == nullptr || paramIndex < 0 || paramIndex >= (int) paramPtrs_.size())
        return;

    // Taken here for callers that do not hold it yet (the outermost acquisition takes in
    // the changes made elsewhere first, so this write follows them).
    const ScopedModelLock lock (*this);
    const float target = normalisedOf (paramIndex, paramRangeEnds_[paramIndex] * normalised);

    if (! mayWrite (paramIndex))
    {
        setModelValue (paramIndex, target);
        return;
    }

    writeParameter (paramIndex, target);
}

void KyParamBase::writeParameter (int paramIndex, float normalisedValue)
{
    if (apvts_ == nullptr || paramIndex < 0 || paramIndex >= (int) paramPtrs_.size())
        return;

    const ScopedModelLock lock (*this);
    auto* param = paramPtrs_[(size_t) paramIndex];

    if (! isMessageThread())
    {
        // Off the message thread (a state call, under the model lock): the parameter takes
        // the value at once (the listener runs here), the node follows.
        param->setValueNotifyingHost (normalisedValue);
        setModelValue (paramIndex, normalisedValue);
        runQueuedHandlers();
        return;
    }

    // A state load writes outside the history (it is cleared after a load, or the load
    // is one undo step of its own), as do the writes made while undoing or redoing.
    auto* history = isLoadingState_ || isUndoingOrRedoing() ? nullptr : undoManager_.get();

    // A node still holding an older value would swallow a write of that value.
    syncTreeToParameter (paramIndex, history);

    if (paramIndex < (int) paramNodes_.size() && paramNodes_[(size_t) paramIndex].isValid())
        paramNodes_[(size_t) paramIndex].setProperty (valuePropertyId, (double) param->convertFrom0to1 (normalisedValue), history);

    // Another thread's write may have overtaken this one before its notification, which
    // then carried that value: the model's view holds what this write meant, the other
    // write follows from the ring.
    setModelValue (paramIndex, normalisedValue);
    runQueuedHandlers();
}

float KyParamBase::getNormalisedValue (int paramIndex) const
{
    if (paramIndex < 0 || paramIndex >= (int) paramPtrs_.size())
        return 0.0f;

    return paramPtrs_[(size_t) paramIndex]->getValue();
}
