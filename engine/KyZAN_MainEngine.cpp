#include "KyZAN_MainEngine.h"
#include "KyZAN_EngineMath.h"

#include <cmath>

KyZAN_MainEngine::KyZAN_MainEngine() = default;

KyZAN_MainEngine::~KyZAN_MainEngine() = default;

void KyZAN_MainEngine::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    outputReserve_.clear();
    outputReserve_.ensureSize ((size_t) KyZAN_BlockEvents::maxBytes);
    reserveBytes_ = KyZAN_BlockEvents::maxBytes;
    KyZAN_MainEngineBase::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    setHostRates (hostBpm_);
}

forcedinline int KyZAN_MainEngine::outputRoom (juce::MidiBuffer& midi)
{
    // The host hands the same buffer every block: the first block gives it the storage
    // reserved in prepareToPlay (a swap, no allocation), which it keeps from then on.
    const auto* storage = midi.data.getRawDataPointer();
    if (storage == nullptr || storage != installedStorage_)
    {
        if (reserveBytes_ == 0 || ! midi.isEmpty())
            return KyZAN_BlockEvents::maxBytes; // a buffer of unknown room (not met in practice)

        midi.swapWith (outputReserve_);
        installedStorage_ = midi.data.getRawDataPointer();
        installedBytes_ = reserveBytes_;
        reserveBytes_ = 0;
    }
    return installedBytes_ - midi.data.size();
}

void KyZAN_MainEngine::setHostRates (double bpm)
{
    hostBpm_ = bpm;
    hostBeatsPerSample_ = bpm / 60.0 / sampleRate_;
    relocationTolerance_ = relocationToleranceBeats (bpm);
}

void KyZAN_MainEngine::applyHostTempo (float bpm)
{
    bpm_ = bpm;
    setHostRates ((double) bpm);
    updateMasterRates();

    for (int i = 0; i < numRenderedUnits; ++i)
    {
        for (KyZAN_Phasor* unit : { (KyZAN_Phasor*) blockChainers_[i], (KyZAN_Phasor*) seqBlocks_[i] })
        {
            unit->bpm_ = bpm;
            unit->updatePhaseStuff();
        }
    }
}

bool KyZAN_MainEngine::runStartGate (double ppqPosition)
{
    const double fraction = ppqPosition - std::floor (ppqPosition);
    const auto arm = [this] { notesOffArmed_ = true; notesOffCountdown_ = 2; };

    // The chainers follow the host position in every block they run, so there is no
    // separate phase synchronisation here; the gate only decides when they start.
    if (! hostIsCubase_)
    {
        arm();
        return true;
    }

    if (restartPending_)
    {
        restartPending_ = false;
        syncLocked_ = false;
        if (fraction < 0.3)
        {
            syncLocked_ = true;
            arm();
            return true;
        }
        return false;
    }

    if (syncLocked_)
    {
        arm();
        return true;
    }

    if (fraction < 0.1)
    {
        syncLocked_ = true;
        arm();
        return true;
    }
    return false;
}

void KyZAN_MainEngine::handleStop()
{
    for (int k = 0; k < numRenderedUnits; ++k)
    {
        auto* chainer = blockChainers_[k];
        chainer->resetPending_ = true;
        chainer->chainCounter_ = 0;
        chainer->phase_ = 0.0f;

        auto* block = seqBlocks_[k];
        block->reset();
        block->publishedStepPos_.store (0, std::memory_order_relaxed);
    }
    restartPending_ = true;
    songRunning_ = false;
}

void KyZAN_MainEngine::sendAllNotesOff (int numSamples)
{
    blockEvents_.clear();

    for (int t = 0; t < numUnits; ++t)
    {
        const int channel = juce::jlimit (1, 16, channelCurrent_[(size_t) t]);
        // Offsets 0..7 in track order, but never beyond the block's last sample.
        blockEvents_.add (juce::jmin (t, numSamples - 1), (juce::uint8) (0xb0 | (channel - 1)), 123, 0);
    }

    for (auto* block : seqBlocks_)
        block->clearSoundingNotes();
}

void KyZAN_MainEngine::anchorGrid (std::int64_t sample, double ppq, double beatsPerSample)
{
    grid_.anchorSample = sample;
    grid_.anchorPpq = ppq;
    grid_.beatsPerSample = beatsPerSample;
    grid_.samplesPerBeat = beatsPerSample > 0.0 ? 1.0 / beatsPerSample : 0.0;
    ++grid_.generation;
}

void KyZAN_MainEngine::relocate (std::int64_t sample, double ppq)
{
    anchorGrid (sample, ppq, hostBeatsPerSample_);
    songRunning_ = true;
    for (int c = 0; c < numRenderedUnits; ++c)
        blockChainers_.getUnchecked (c)->resetPending_ = true;
}

forcedinline void KyZAN_MainEngine::followHostPosition (double hostPpq, std::int64_t blockStart, int numSamples)
{
    const double previousHostPpq = lastHostPpq_;
    lastHostPpq_ = hostPpq;

    if (! songRunning_)
    {
        relocate (blockStart, hostPpq);
        return;
    }

    const double beatsPerSample = hostBeatsPerSample_;
    const double own = grid_.positionAt (blockStart);
    const double difference = hostPpq - own;

    if (std::abs (difference) <= relocationTolerance_)
    {
        // Host rounding or jitter: the song stays on its own grid; a new tempo counts
        // from here.
        if (beatsPerSample != grid_.beatsPerSample)
            anchorGrid (blockStart, own, beatsPerSample);
        return;
    }

    if (std::abs (hostPpq - previousHostPpq) < 1.0e-9)
    {
        // The host stands still while playing: the song holds where it is, so it resumes
        // from the same place when the host moves on.
        anchorGrid (blockStart + numSamples, own, beatsPerSample);
        return;
    }

    relocate (blockStart, hostPpq);
}

forcedinline void KyZAN_MainEngine::renderStretch (std::int64_t stretchStart, int sampleOffset, int length, bool flush, float swing)
{
    for (int c = 0; c < numRenderedUnits; ++c)
    {
        auto* chainer = blockChainers_.getUnchecked (c);
        chainer->applyPendingSpeedChange();
        chainer->processBlock (grid_, chainStepRecords_[(size_t) c], stretchStart, length);
    }

    for (int t = 0; t < numRenderedUnits; ++t)
    {
        auto* block = seqBlocks_.getUnchecked (t);
        if (! block->skipQuietBlock (chainStepRecords_, true, stretchStart, length, flush))
            block->processEvents (blockEvents_, chainStepRecords_, swing, channelCurrent_[(size_t) t],
                                  muteCurrent_[(size_t) t], true, length, flush, stretchStart, sampleOffset);
    }
}

forcedinline void KyZAN_MainEngine::renderAdvancingBlock (std::int64_t blockStart, int numSamples, bool flush, float swing)
{
    const double beatsPerSample = grid_.beatsPerSample;

    // A chainer reports one boundary per call: blocks longer than the shortest chain
    // step (half a beat) are rendered in slices, which happens only at extreme tempos.
    const int maxSlice = (double) numSamples * beatsPerSample < 0.5 ? numSamples
                                                                  : juce::jmax (1, (int) (0.5 / beatsPerSample));

    // A host that loops without splitting its block at the loop end plays the rest of the
    // block from the loop start: render that part as such.
    const auto& tr = transportRecord_;
    const double position = grid_.positionAt (blockStart);
    int wrapAt = numSamples;
    if (tr.looping && tr.loopEnd > tr.loopStart && position < tr.loopEnd
        && position + (double) numSamples * beatsPerSample > tr.loopEnd)
        wrapAt = juce::jlimit (1, numSamples, (int) std::ceil ((tr.loopEnd - position) / beatsPerSample - 1.0e-4));

    // The common block: one stretch.
    if (wrapAt == numSamples && maxSlice >= numSamples)
    {
        renderStretch (blockStart, 0, numSamples, flush, swing);
        return;
    }

    for (int start = 0; start < numSamples;)
    {
        if (start == wrapAt)
            relocate (blockStart + start, tr.loopStart + (grid_.positionAt (blockStart + start) - tr.loopEnd));

        const int end = start < wrapAt ? wrapAt : numSamples;
        const int length = juce::jmin (maxSlice, end - start);
        renderStretch (blockStart + start, start, length, flush && start + length >= numSamples, swing);
        start += length;
    }
}

void KyZAN_MainEngine::processBlock (juce::MidiBuffer& midiMessages, int numSamples, bool flush)
{
    if (numSamples <= 0)
        return;

    blockEvents_.clear();
    const auto blockStart = sampleClock_;
    sampleClock_ += numSamples;

    // One position per block: JUCE 7's play head reports an optional position; a block
    // without one, or without a song position, plays nothing.
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (! useInternalBpm_)
        if (auto* host = getPlayHead())
            position = host->getPosition();

    if (position.hasValue())
    {
        if (const auto bpm = position->getBpm())
        {
            const float hostBpm = (float) *bpm;
            if (hostBpm > 0.0f && std::isfinite (hostBpm))
            {
                if (hostBpm != bpm_)
                    applyHostTempo (hostBpm);
                if (*bpm != hostBpm_)
                    setHostRates (*bpm);
            }
        }
    }

    const auto ppq = position.hasValue() ? position->getPpqPosition() : juce::Optional<double>();
    const bool playing = position.hasValue() && position->getIsPlaying() && ppq.hasValue() && std::isfinite (*ppq);
    const float swing = swingAmount_.load (std::memory_order_relaxed);
    bool advance = false;

    if (playing)
    {
        firstBlockDone_ = true;

        transportRecord_.looping = position->getIsLooping();
        transportRecord_.ppqPosition = *ppq;
        if (const auto loop = position->getLoopPoints())
        {
            transportRecord_.loopStart = loop->ppqStart;
            transportRecord_.loopEnd = loop->ppqEnd;
        }

        if (muteDirty_.exchange (false, std::memory_order_acquire))
            for (int t = 0; t < numUnits; ++t)
                muteCurrent_[(size_t) t] = muteRequested_[(size_t) t].load (std::memory_order_relaxed);

        if (channelDirty_.exchange (false, std::memory_order_acquire))
            for (int t = 0; t < numUnits; ++t)
                channelCurrent_[(size_t) t] = juce::jlimit (1, 16, channelRequested_[(size_t) t].load (std::memory_order_relaxed));

        advance = runStartGate (*ppq);
    }
    else
    {
        if (firstBlockDone_)
            handleStop();
        firstBlockDone_ = true;
    }

    if (advance)
    {
        followHostPosition (*ppq, blockStart, numSamples);
        renderAdvancingBlock (blockStart, numSamples, flush, swing);
    }
    else
    {
        // Not advancing (stopped, or waiting for the start gate): the next advancing block
        // starts the song from the host position.
        songRunning_ = false;
        for (int t = 0; t < numRenderedUnits; ++t)
            seqBlocks_[t]->processBlock (blockEvents_, chainStepRecords_, swing, channelCurrent_[(size_t) t],
                                         muteCurrent_[(size_t) t], false, numSamples, flush, blockStart);

        if (notesOffArmed_)
        {
            if (notesOffCountdown_-- <= 1)
            {
                notesOffArmed_ = false;
                sendAllNotesOff (numSamples);
            }
        }
    }

    if (blockEvents_.size() > 0)
        blockEvents_.writeTo (midiMessages, outputRoom (midiMessages));
}
