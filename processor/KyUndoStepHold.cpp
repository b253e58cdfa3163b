/*
 * Counts presses so the callbacks fire only on the edges: held_ leaving 0 calls firstPress_, and
 * held_ returning to 0 calls lastRelease_. Gesture begins and ends on the message thread feed the
 * same count, and openGestures_ keeps, per parameter index, how many are still open so
 * endOpenGestures() can end exactly those.
 */
#include "KyUndoStepHold.h"
#include "KyParamBase.h"

KyUndoStepHold::KyUndoStepHold (juce::AudioProcessor& processor, std::function<void()> firstPress,
                                std::function<void()> lastRelease)
    : processor_ (processor), firstPress_ (std::move (firstPress)), lastRelease_ (std::move (lastRelease))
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
    if (held_++ == 0 && firstPress_ != nullptr)
        firstPress_();
}

void KyUndoStepHold::release()
{
    jassert (KyParamBase::isMessageThread());
    // An end without its begin (a gesture begun before this listened) changes nothing.
    if (held_ == 0)
        return;
    if (--held_ == 0 && lastRelease_ != nullptr)
        lastRelease_();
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
    // Drops entries left over, such as indexes outside the parameter list that were never ended.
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
    // An entry is erased once its count reaches 0, so any entry left stands for an open gesture.
    if (const auto it = openGestures_.find (index); it != openGestures_.end() && --it->second <= 0)
        openGestures_.erase (it);
    release();
}
