/*
 * Builds and runs the parameter model. The constructor fills the per-track index tables, the undo
 * manager and the parameter table, and makeMyParamState registers every parameter, gives the
 * model's copy each default and builds the snapshot trees. A program write enters through
 * setValueToValueTree, which takes the recursive model lock and turns range units into a
 * normalised value. writeAsHolder then writes the parameter through the subclass, and takeValue
 * records the change, moves modelValues_ and runs valueTaken. recordingUndoManager decides when a
 * new undo step opens, using changeTime_, which is stamped when the outermost lock is taken.
 */
#include "KyParamBase.h"

#include <cmath>
#include <limits>

KyParamBase::KyParamBase()
{
    for (int t = 0; t < 8; ++t)
    {
        // The indexes step by 142 per track: track 0 gets 137, track 1 gets 279 and track 7 gets
        // 1131.
        trkOutNoteParamIndex_[t] = 137 + 142 * t;
        instrumentNames_[t] = "---";
    }

    // Keeps up to 30000 units of actions, but never fewer than the newest 30 transactions, as
    // juce::UndoManager's two arguments set.
    undoManager_ = std::make_unique<juce::UndoManager> (30000, 30);
    undoManager_->clearUndoHistory();

    paramProfile_ = std::make_unique<KyZAN_ParamProfile>();
    paramProfile_->makeMyParamProfiles();

    // Range ends are cached by index: setValueToValueTree multiplies its input by them, and the
    // snapshot defaults are divided by them.
    for (int j = 0; j < KyZAN_ParamProfile::numParams; ++j)
        paramRangeEnds_[j] = paramProfile_->paramRanges_[j].end;

    // Feeds the random step operation in shiftStepValues (op 4).
    random_.setSeedRandomly();

    for (int t = 0; t < 8; ++t)
    {
        muteParamIndex_[t] = 139 + 142 * t;
        soloParamIndex_[t] = 140 + 142 * t;
    }
}

KyParamBase::~KyParamBase()
{
    // Timers stop first so that no callback runs while the members below are torn down.
    juce::MultiTimer::stopTimer (0);
    juce::MultiTimer::stopTimer (3);

    // The parameter state goes first; the undo history may hold actions on this model.
    apvts_.reset();
    undoManager_.reset();
    paramProfile_.reset();
}

void KyParamBase::timerCallback (int) {}

int KyParamBase::paramIndexOf (const juce::String& id) const
{
    const auto found = paramIndexById_.find (id);
    // -1 when the id is absent; the match is exact, letter case included.
    return found != paramIndexById_.end() ? found->second : -1;
}

bool KyParamBase::isUndoingOrRedoing() const
{
    // False once undoManager_ has been reset in the destructor.
    return undoManager_ != nullptr && undoManager_->isPerformingUndoRedo();
}

int KyParamBase::snapshotNumber (float value) noexcept
{
    // Truncates and clamps: 3.9 gives 3, 9.0 gives 7 and -1 gives 0. A value that is not a number
    // fails the first test and gives 0.
    return value >= 0.0f ? (value < 7.0f ? (int) value : 7) : 0;
}

const juce::Identifier& KyParamBase::snapshotNodeName (int snapshot) noexcept
{
    static const juce::Identifier names[8] = { "snap1", "snap2", "snap3", "snap4",
                                               "snap5", "snap6", "snap7", "snap8" };
    // Out-of-range numbers clamp: -2 gives "snap1" and 12 gives "snap8".
    return names[juce::jlimit (0, 7, snapshot)];
}

float KyParamBase::modelValue (int paramIndex) const
{
    // Returns 0 for any index outside the vector, including every index before makeMyParamState
    // fills it.
    return paramIndex >= 0 && paramIndex < (int) modelValues_.size() ? modelValues_[(size_t) paramIndex] : 0.0f;
}

KyParameter* KyParamBase::parameter (int paramIndex) const noexcept
{
    return paramIndex >= 0 && paramIndex < (int) paramPtrs_.size() ? paramPtrs_[(size_t) paramIndex] : nullptr;
}

KyParamBase::ScopedModelLock::ScopedModelLock (KyParamBase& model, bool tryOnly) : model_ (model)
{
    // With tryOnly a busy lock leaves locked_ false, and the destructor then releases nothing.
    if (tryOnly)
        locked_ = model_.modelLock_.tryEnter();
    else
    {
        model_.modelLock_.enter();
        locked_ = true;
    }

    // Only the outermost acquisition on a thread stamps the owner and changeTime_. Nested locks
    // keep the first time, so every write made inside one outer call shares one change time and
    // falls into one undo step.
    if (locked_ && model_.modelLockDepth_++ == 0)
    {
        model_.modelLockOwner_.store (juce::Thread::getCurrentThreadId());
        model_.changeTime_ = juce::Time::getMillisecondCounter();
    }
}

KyParamBase::ScopedModelLock::~ScopedModelLock()
{
    if (! locked_)
        return;

    // The owner is cleared only when the last nested lock leaves, before the critical section is
    // released.
    if (--model_.modelLockDepth_ == 0)
        model_.modelLockOwner_.store (nullptr);

    model_.modelLock_.exit();
}

bool KyParamBase::holdsModelLock() const noexcept
{
    // With no holder the owner is null, so this is false on every thread.
    return modelLockOwner_.load() == juce::Thread::getCurrentThreadId();
}

bool KyParamBase::isMessageThread() noexcept
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

float KyParamBase::normalisedOf (int paramIndex, float rangeValue) const
{
    auto* param = parameter (paramIndex);
    if (param == nullptr)
        return 0.0f;

    // Clamped into the range first (a value that is not a number reads as its start).
    const auto& range = param->getNormalisableRange();
    // Range 0..127: 200 becomes 127 and -5 becomes 0. A value that is not a number fails >= and
    // becomes the start.
    const float inRange = rangeValue >= range.start ? juce::jmin (rangeValue, range.end) : range.start;
    return param->convertTo0to1 (inRange);
}

float KyParamBase::rangeValueOf (int paramIndex, float normalised) const
{
    auto* param = parameter (paramIndex);
    // The normalised input is clamped to 0..1 first, and a value that is not a number becomes 0.
    return param != nullptr ? param->convertFrom0to1 (normalised >= 0.0f ? juce::jmin (normalised, 1.0f) : 0.0f) : 0.0f;
}

void KyParamBase::makeMyParamState()
{
    // apvts_ must exist before this is called; the constructor does not create it.
    jassert (apvts_ != nullptr);
    const auto& table = *paramProfile_;

    paramIds_.clear();
    paramIds_.ensureStorageAllocated (KyZAN_ParamProfile::numParams);
    paramIdentifiers_.clear();
    paramIdentifiers_.reserve ((size_t) KyZAN_ParamProfile::numParams);
    paramPtrs_.clear();
    paramPtrs_.reserve ((size_t) KyZAN_ParamProfile::numParams);
    paramIndexById_.clear();
    // Not a number: the first value taken in (each default below) always acts.
    modelValues_.assign ((size_t) KyZAN_ParamProfile::numParams, std::numeric_limits<float>::quiet_NaN());

    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        const auto& id = table.paramIds_.getReference (i);
        const auto& name = table.paramNames_.getReference (i);
        const float defaultValue = table.paramDefaults_[i];

        auto attributes = juce::AudioParameterFloatAttributes().withLabel (name).withAutomatable (false).withMeta (false);

        auto* param = static_cast<KyParameter*> (apvts_->createAndAddParameter (std::make_unique<KyParameter> (
            *this, i, juce::ParameterID { id, 1 }, name, table.paramRanges_.getReference (i), defaultValue, attributes)));

        paramIds_.add (id);
        paramIdentifiers_.emplace_back (id);
        paramPtrs_.push_back (param);
        // A repeated id would map to its later index.
        paramIndexById_[id] = i;

        // The listener hears the default, the model takes it (the handlers run as for any
        // change; nothing enters the undo history before the processor is ready).
        const float normalised = param->getValue();
        parameterChanged (i, normalised);
        takeValue (i, normalised);
    }

    // Replaces the state's tree with a fresh one of type "KYZANVELL".
    apvts_->state = juce::ValueTree ("KYZANVELL");

    // Eight snapshot nodes in every unit, each holding the defaults of the unit's parameters.
    snapshotTrkTree_ = juce::ValueTree ("snapshot_trk");
    snapshotBcTree_ = juce::ValueTree ("snapshot_bc");
    snapshotGtrkTree_ = juce::ValueTree ("snapshot_gtrk");
    for (int unit = 0; unit < numSnapshotUnits; ++unit)
    {
        // Unit 16 uses the global tree itself. Units 0..7 are named trk1..trk8, and units 8..15
        // are named bcunit1..bcunit8 (unit 9 is "bcunit2").
        auto node = unit == 16 ? snapshotGtrkTree_ : juce::ValueTree ((unit < 8 ? "trk" : "bcunit") + juce::String (unit % 8 + 1));
        for (int s = 0; s < 8; ++s)
        {
            juce::ValueTree snapshot (snapshotNodeName (s));
            for (const int index : snapshotUnitIndexes (unit))
                snapshot.setProperty (paramIdentifiers_[(size_t) index], (double) (table.paramDefaults_[index] / paramRangeEnds_[index]), nullptr);
            node.appendChild (snapshot, nullptr);
        }
        // The global node is already its tree, so it is not appended anywhere.
        if (unit < 16)
            juce::ValueTree (snapshotTreeOf (unit)).appendChild (node, nullptr);
    }
}

// One parameter's change in the undo history: undo and redo write the value before or
// after through the holder's road (the handlers then store and recall nothing). Changes of
// one parameter that follow each other within a step become one.
class KyParamBase::ParamChange : public juce::UndoableAction
{
public:
    ParamChange (KyParamBase& model, int index, float before, float after)
        : model_ (model), index_ (index), before_ (before), after_ (after)
    {
    }

    // The undo manager performs an action when it records it: the change is made already.
    bool perform() override
    {
        // The first perform only marks the action recorded, because the value is already written.
        // Each later perform is a redo and writes after_.
        if (! std::exchange (recorded_, true))
            return true;
        model_.writeAsHolder (index_, after_);
        return true;
    }

    bool undo() override
    {
        model_.writeAsHolder (index_, before_);
        return true;
    }

    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override
    {
        auto* later = dynamic_cast<ParamChange*> (next);
        // Only changes of the same parameter on the same model merge; returning null keeps them as
        // separate actions.
        if (later == nullptr || &later->model_ != &model_ || later->index_ != index_)
            return nullptr;

        // Keeps the first before and the later after: 0.2→0.3 then 0.3→0.5 becomes 0.2→0.5. It is
        // marked recorded, so its perform acts as a redo.
        auto* joined = new ParamChange (model_, index_, before_, later->after_);
        joined->recorded_ = true;
        return joined;
    }

private:
    KyParamBase& model_;
    const int index_;
    const float before_, after_;
    bool recorded_ = false;
};

bool KyParamBase::isUndoStepOpen (std::uint32_t now) const noexcept
{
    const auto released = stepReleasedAt_.load();
    // Takes whichever comes later, the press release or the last change, compared in a wrap-safe
    // way.
    const auto last = isAtOrAfter (released, stepLastChange_) ? released : stepLastChange_;
    // With the last change at 1000 ms, a change at 1059 still joins the step, while one at 1060
    // opens a new step, unless a press is held.
    return stepHeld_.load() || ! isAtOrAfter (now, last + undoGroupMs);
}

juce::UndoManager* KyParamBase::recordingUndoManager()
{
    // Loads, undo and redo, and writes made before the model is ready are never recorded.
    if (undoManager_ == nullptr || ! isReady_ || isLoadingState_ || isUndoingOrRedoing())
        return nullptr;

    // Only a change of its own opens a step, never one a handler makes inside it.
    if (valueDepth_ == 0)
    {
        // The exchange clears a pending request even when the step would have closed anyway.
        if (newUndoStepRequested_.exchange (false) || ! isUndoStepOpen (changeTime_))
            undoManager_->beginNewTransaction();
        stepLastChange_ = changeTime_;
    }
    return undoManager_.get();
}

void KyParamBase::setValueToValueTree (int paramIndex, float normalised)
{
    if (parameter (paramIndex) == nullptr)
        return;

    const ScopedModelLock lock (*this);
    // Example with range 0..127: normalised 0.5 becomes 63.5 range units, then the parameter's own
    // range turns that back into a normalised value.
    writeAsHolder (paramIndex, normalisedOf (paramIndex, paramRangeEnds_[paramIndex] * normalised));
}

void KyParamBase::writeAsHolder (int paramIndex, float normalised)
{
    auto* param = parameter (paramIndex);
    if (param == nullptr)
        return;

    const ScopedModelLock lock (*this);
    // The snapped value goes both to the parameter and into the model, so both hold the same
    // number.
    const float value = param->snapped (normalised);
    setParameterAsHolder (paramIndex, value);
    takeValue (paramIndex, value);
}

void KyParamBase::takeValue (int paramIndex, float normalised)
{
    jassert (holdsModelLock());
    if (paramIndex < 0 || paramIndex >= (int) modelValues_.size())
        return;

    auto& model = modelValues_[(size_t) paramIndex];
    // The NaN that makeMyParamState stores never compares equal, so the first value taken always
    // acts.
    if (model == normalised)
        return;

    if (auto* history = recordingUndoManager())
        history->perform (new ParamChange (*this, paramIndex, model, normalised));
    model = normalised;
    // Handler writes made inside valueTaken see a nonzero depth and join the current step instead
    // of opening one; the old depth returns afterwards.
    const juce::ScopedValueSetter<int> inside (valueDepth_, valueDepth_ + 1);
    valueTaken (paramIndex, rangeValueOf (paramIndex, normalised));
}

float KyParamBase::getNormalisedValue (int paramIndex) const
{
    auto* param = parameter (paramIndex);
    // Reads the parameter itself, not the model's copy that modelValue returns.
    return param != nullptr ? param->getValue() : 0.0f;
}
