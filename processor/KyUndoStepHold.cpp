#include "KyUndoStepHold.h"
#include "KyParamBase.h"

KyUndoStepHold::KyUndoStepHold (juce::AudioProcessor& processor, std::function<void()> beginNewStep,
                                std::function<void()> restartUndoTimer)
    : processor_ (processor), beginNewStep_ (std::move (beginNewStep)), restartUndoTimer_ (std::move (restartUndoTimer))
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
    if (held_++ == 0 && beginNewStep_ != nullptr)
        beginNewStep_();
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

void KyUndoStepHold::endOpenGestures()
{
    jassert (KyParamBase::isMessageThread());
    // Each end reaches audioProcessorParameterChangeGestureEnd, which counts it off.
    const auto open = openGestures_;
    const auto& parameters = processor_.getParameters();
    for (const auto& [index, count] : open)
        if (juce::isPositiveAndBelow (index, parameters.size()))
            for (int i = 0; i < count; ++i)
                parameters[index]->endChangeGesture();
    openGestures_.clear();
}

void KyUndoStepHold::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (! KyParamBase::isMessageThread())
        return;
    ++openGestures_[index];
    hold();
}

void KyUndoStepHold::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (! KyParamBase::isMessageThread())
        return;
    if (const auto it = openGestures_.find (index); it != openGestures_.end() && --it->second <= 0)
        openGestures_.erase (it);
    release();
}
