#pragma once

#include <array>

// What a block chainer reports for one stretch of audio (an audio block or a slice of
// one): the chain steps that begin in it and the timing of its running chain step on the
// engine's sample clock. At most two steps begin: a restart at the first sample and the
// next chain boundary after it.
// Written by the chainer on the audio thread, read by the sequencer blocks that follow it.
struct ChainStepRecord
{
    struct Start
    {
        int block = -1;           // sequencer block 0..3 the chain step plays
        int offset = 0;           // sample within the stretch where it begins
        double exactStart = 0.0;  // sample clock position of the chain step's grid start
                                  // (before offset when the chain restarts inside the step)
        int chainIndex = 0;       // chain step 0..31
    };
    static constexpr int maxStarts = 2;

    bool newStep() const noexcept { return numStarts > 0; }

    int numStarts = 0;
    std::array<Start, maxStarts> starts {};
    // The chain step running at the stretch's first sample: its grid start on the sample
    // clock and its length in samples (0: the chainer is not rendered). Both change only
    // with a new anchor of the song grid or a new chain speed.
    double runningExactStart = 0.0;
    double stepSamples = 0.0;
    float samplesPerBeat = 0.0f;
};
