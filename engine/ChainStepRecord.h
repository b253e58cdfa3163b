#pragma once

#include <array>

// What a block chainer reports for one stretch of audio (an audio block or a slice of
// one): the chain steps that begin in it and the running phase of its chain step. At most
// two steps begin: a restart at the first sample and the next chain boundary after it.
// Written by the chainer on the audio thread, read by the sequencer blocks that follow it.
struct ChainStepRecord
{
    struct Start
    {
        int block = -1;           // sequencer block 0..3 the chain step plays
        int offset = 0;           // sample within the stretch where it begins
        float startPhase = 0.0f;  // phase of the chain step at that sample
        int chainIndex = 0;       // chain step 0..31
    };
    static constexpr int maxStarts = 2;

    bool newStep() const noexcept { return numStarts > 0; }

    int numStarts = 0;
    std::array<Start, maxStarts> starts {};
    float phaseAtBlockStart = 0.0f; // phase of the running chain step at the first sample
    float phaseInc = 0.0f;          // phase advance per sample (0: the chainer is not rendered)
    float samplesPerBeat = 0.0f;
};
