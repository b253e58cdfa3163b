#pragma once

// The host transport of one playing block, as the engine hands it to the chainers.
// Positions are in quarter notes; kept in double so long songs keep sample accuracy.
struct TransportRecord
{
    bool looping = false;
    double ppqPosition = 0.0;
    double loopStart = 0.0;
    double loopEnd = 0.0;
};
