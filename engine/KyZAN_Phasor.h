#pragma once

// Phase accumulator shared by the block chainer and the sequencer block. Its rates are
// written by the engine in prepareToPlay and on a host tempo change (audio thread).
class KyZAN_Phasor
{
public:
    virtual ~KyZAN_Phasor() = default;
    virtual void updatePhaseStuff() = 0;

    double sampleRate_ = 44100.0;
    int samplesPerBlock_ = 512;
    float bpm_ = 10.0f;
    float samplesPerBeat_ = 0.0f;
    float phase_ = 0.0f;
    float phaseInc_ = 0.0f;
};
