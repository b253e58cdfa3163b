#pragma once

// The engine's tempo state. Written by prepareToPlay (host not processing) and by the
// audio thread when the host tempo changes; read only by the audio thread afterwards.
class KyZAN_MasterPhasor
{
public:
    virtual ~KyZAN_MasterPhasor() = default;

    // Recomputes beats per sample and samples per beat from bpm_ and sampleRate_.
    void updateMasterRates() noexcept
    {
        const float beatsPerSecond = 1.0f / ((60.0f / bpm_) * 4.0f * 0.25f);
        beatsPerSample_ = (float) ((double) beatsPerSecond / sampleRate_);
        samplesPerBeat_ = (float) (sampleRate_ * 60.0 / (double) bpm_);
    }

    // Rates before the first prepareToPlay: parameter defaults already reach the units
    // during registration, so nothing may divide by an unset rate.
    double sampleRate_ = 44100.0;
    int samplesPerBlock_ = 512;
    float bpm_ = 10.0f;
    float beatsPerSample_ = 0.0f;
    float samplesPerBeat_ = 0.0f;
};
