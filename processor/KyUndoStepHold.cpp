#include "KyUndoStepHold.h"
#include "KyParamBase.h"

KyUndoStepHold::KyUndoStepHold (juce::AudioProcessor& processor, juce::UndoManager& undoManager,
                                std::function<void()> restartUndoTimer)
    : processor_ (processor), undoManager_ (undoManager), restartUndoTimer_ (std::move (restartUndoTimer))
{
    processor_.addListener (this);
}

KyUndoStepHold::~KyUndoStepHold()
{
    processor_.removeListener (this);
}

void KyUndoStepHold::hold()
{
    jassert (KyParamBase::isMessageThread());
    if (held_++ == 0)
        undoManager_.beginNewTransaction();
}

void KyUndoStepHold::release()
{
    jassert (KyParamBase::isMessageThread());
    // An end without its begin (a gesture begun before this listened) changes nothing.
    if (held_ == 0)
        return;
    if (--held_ == 0 && restartUndoTimer_ != nullptr)
        restartUndoTimer_();
}

void KyUndoStepHold::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int)
{
    if (KyParamBase::isMessageThread())
        hold();
}

void KyUndoStepHold::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int)
{
    if (KyParamBase::isMessageThread())
        release();
}
