/*
 * Polls each registered atomic and sets its Value only when a position has been published and
 * differs, so editor listeners fire only on change.
 */
#include "KyZAN_StepPosPublisher.h"

void KyZAN_StepPosPublisher::publish()
{
    for (auto& p : pairs_)
    {
        const int pos = p.source->load (std::memory_order_relaxed);
        if (pos < 0)
            continue;

        const auto current = p.target->getValue();
        if (current.isVoid() || (int) current != pos)
            p.target->setValue (pos);
    }
}
