/*
 * Seeds the random direction and fills both ping-pong tables for every chain size s.
 */
#include "KyZAN_BCV2_StepPosHandler.h"

KyZAN_BCV2_StepPosHandler::KyZAN_BCV2_StepPosHandler()
{
    chainRandom_.setSeedRandomly();

    for (int s = 0; s < maxChainSteps; ++s)
    {
        for (int j = 0; j < 2 * maxChainSteps; ++j)
        {
            // For s = 2 the tables read 0 1 2 1 0… and 0 1 2 2 1 0…, used with periods 4 and 6.
            pingPong1Orders_[(size_t) s][(size_t) j] = j <= s ? j : juce::jmax (0, 2 * s - j);
            pingPong2Orders_[(size_t) s][(size_t) j] = j <= s ? j : juce::jmax (0, 2 * s + 1 - j);
        }
    }
}
