#pragma once

#include <cstdint>

#include "KyZAN_EngineMath.h"

// The engine's song time: which song position (in beats) each sample of its running
// sample clock plays. Positions are counted in samples from an anchor, the last real
// relocation (transport start, loop wrap, locate) or tempo change, so every chain step
// and step boundary lies at a fixed sample whatever the host reports in between.
//
// Written by the engine on the audio thread before it runs the units; read by them.
struct KyZAN_SongGrid
{
    // A boundary whose exact sample lies this close after a sample still begins on it.
    static constexpr double sampleEpsilon = 1.0e-4;

    std::int64_t anchorSample = 0; // sample clock value at the anchor
    double anchorPpq = 0.0;        // song position of that sample
    double beatsPerSample = 0.0;
    double samplesPerBeat = 0.0;
    unsigned generation = 0;       // changes with every new anchor or rate

    double positionAt (std::int64_t sample) const noexcept
    {
        return anchorPpq + (double) (sample - anchorSample) * beatsPerSample;
    }

    // The exact (fractional) sample at which the song reaches a position.
    double exactSampleOf (double ppq) const noexcept
    {
        return (double) anchorSample + (ppq - anchorPpq) * samplesPerBeat;
    }

    // The first sample at or after an exact sample position.
    static std::int64_t firstSampleAtOrAfter (double exactSample) noexcept
    {
        return (std::int64_t) kyzan::fastCeil (exactSample - sampleEpsilon);
    }
};
