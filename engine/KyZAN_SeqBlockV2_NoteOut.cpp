// Step timing and note output of a sequencer block.
#include "KyZAN_SeqBlockV2.h"
#include "KyZAN_EngineMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

juce::uint8 channelBits (int channel) noexcept
{
    return (juce::uint8) kyzan::clampIndex (channel - 1, 15);
}

forcedinline void addNoteOff (KyZAN_BlockEvents& events, const KyZAN_SBV2_StepPosNoteOutHandler::SoundingNote& n, int sample)
{
    events.add (sample, n.offStatus, n.note, 0);
}
} // namespace

void KyZAN_SeqBlockV2::processBlock (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                                     const float& swing, const int& channel, const bool& mute, bool advance,
                                     const int& numSamples, const bool& flush, std::int64_t stretchStart,
                                     int sampleOffset)
{
    if (numSamples > 0 && ! skipQuietBlock (chainRecords, advance, stretchStart, numSamples, flush))
        processEvents (midi, chainRecords, swing, channel, mute, advance, numSamples, flush, stretchStart, sampleOffset);
}

// The step a sample plays in the running chain step, and the sample at which the next
// step begins: a step begins at the first sample at or after its place on the grid, and
// inside a chain step the steps only move forward, so a song grid that moved back (a
// held host position) never replays a step.
forcedinline void KyZAN_SeqBlockV2::findNextOnset (std::int64_t cursor, const KyZAN_SBV2_DataHandler& data, unsigned generation)
{
    const int size = kyzan::clampIndex (data.blockSizes_[(size_t) kyzan::clampIndex (currentBlock_, 3)]
                                            .load (std::memory_order_relaxed), 7);
    const double stepSamples = chainStepSamples_ / (double) (size + 1);
    const double stepsIn = ((double) cursor + KyZAN_SongGrid::sampleEpsilon - chainExactStart_) / stepSamples;
    const int stepNow = kyzan::clampIndex ((int) kyzan::fastFloor (juce::jlimit (-1.0, 8.0, stepsIn)), size);

    auto& next = nextOnset_;
    next = { true, never, 0, generation };
    if (currentStep_ < 0 || stepNow > currentStep_)
    {
        next.at = cursor;
        next.step = stepNow;
    }
    else if (currentStep_ < size)
    {
        const double exact = chainExactStart_ + (double) (currentStep_ + 1) * stepSamples;
        next.at = juce::jmax (cursor + 1, KyZAN_SongGrid::firstSampleAtOrAfter (exact));
        next.step = currentStep_ + 1;
    }
}

// Called once per step onset and per note from processEvents' loop only: inlined there,
// they cost no call per event.
forcedinline void KyZAN_SeqBlockV2::handleOnset (std::int64_t sample, int stepPosition, const KyZAN_SBV2_DataHandler& data,
                                                 const ChainStepRecord& record, float swing)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    currentStep_ = stepPosition;

    const int b = kyzan::clampIndex (currentBlock_, 3);
    const int size = kyzan::clampIndex (data.blockSizes_[(size_t) b].load (relaxed), 7);
    const int count = size + 1;

    int index = stepPosition;
    switch (data.blockDirections_[(size_t) b].load (relaxed))
    {
        case 1: index = size - stepPosition; break;
        case 2: index = stepRandom_.nextInt (count); break;
        default: break;
    }
    index = kyzan::clampIndex (index, size);
    const auto s = (size_t) index;

    if (! data.stepGates_[(size_t) b][s].load (relaxed))
    {
        notePending_ = false;
        publishedStepPos_.store (index + 10 * b, relaxed);
        return;
    }

    // Note length counts in beat / step count samples at every chain speed. Shift and
    // swing count in the same unit, but never beyond the real step, which is shorter at
    // the fastest chain speed: a delayed note always fires before the next step begins.
    const float beatStepSamples = record.samplesPerBeat / (float) count;
    const double realStep = chainStepSamples_ / (double) count;
    const float delayStepSamples = juce::jmin (beatStepSamples, (float) realStep);
    const float shift = data.stepShifts_[(size_t) b][s].load (relaxed);

    int offset = 0;
    const bool noSwing = ! (swing > 0.0f && swingOn_.load (relaxed));
    if ((stepPosition % 2) == 0 || noSwing)
    {
        if (shift > 0.0f)
            offset = juce::jmin ((int) (shift * delayStepSamples), (int) (0.9f * delayStepSamples));
    }
    else
    {
        offset = (int) (juce::jlimit (0.0f, 0.9f, shift + swing) * delayStepSamples);
    }

    // The delay counts from the step's place on the grid, also when the chain restarted
    // inside the step: the note never fires later than 0.9 of the step after it began.
    const auto stepBegins = KyZAN_SongGrid::firstSampleAtOrAfter (chainExactStart_ + (double) stepPosition * realStep);

    notePending_ = true;
    pendingAt_ = juce::jmax (sample, stepBegins + offset);
    pendingStepIndex_ = index;
    pendingStepSamples_ = beatStepSamples;
    pendingVelocity_ = data.stepVelocities_[(size_t) b][s].load (relaxed);
    pendingProbability_ = data.stepProbabilities_[(size_t) b][s].load (relaxed);
    pendingNoteLength_ = juce::jmax ((int) beatStepSamples - offset - 1, 10);
}

forcedinline void KyZAN_SeqBlockV2::fireNote (KyZAN_BlockEvents& midi, std::int64_t sample, int outputSample,
                                              int channel, bool mute)
{
    notePending_ = false;

    // The new note always ends the one still sounding on this track first.
    if (! noteOffQueue_.empty())
    {
        addNoteOff (midi, noteOffQueue_.front(), outputSample);
        noteOffQueue_.pop();
    }

    if (! mute)
    {
        const bool plays = pendingProbability_ >= 1.0f || stepRandom_.nextFloat() < pendingProbability_;
        if (plays)
        {
            const auto note = (juce::uint8) (outNote_.load (std::memory_order_relaxed) & 0x7f);
            const int velocity = juce::jlimit (0, 127, (int) std::nearbyint (pendingVelocity_ * 127.0f));
            const auto bits = channelBits (channel);
            midi.add (outputSample, (juce::uint8) (0x90 | bits), note, (juce::uint8) velocity);

            // The note lasts half a step from its note-on, shorter when a shift leaves less room.
            const int length = juce::jmax (1, juce::jmin ((int) (pendingStepSamples_ * 0.5f), pendingNoteLength_));
            noteOffQueue_.push ({ (juce::uint8) (0x80 | bits), note, sample + length });
        }
    }

    publishedStepPos_.store (pendingStepIndex_ + 10 * kyzan::clampIndex (currentBlock_, 3), std::memory_order_relaxed);
}

void KyZAN_SeqBlockV2::processEvents (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                                      float swing, int channel, bool mute, bool advance, int numSamples, bool flush,
                                      std::int64_t stretchStart, int sampleOffset)
{
    const auto end = stretchStart + numSamples;
    const unsigned generation = dataGeneration_.load (std::memory_order_acquire);
    const int snapshot = currentSnapshot_.load (std::memory_order_relaxed);
    const int master = masterChainer_.load (std::memory_order_relaxed);
    const auto& data = snapshotData_[(size_t) snapshot];
    const auto& record = chainRecords[(size_t) master];

    // A chainer that is not rendered reports no chain step length: no onsets.
    const bool onsets = advance && record.stepSamples > 0.0;
    const int numStarts = advance ? record.numStarts : 0;

    auto& next = nextOnset_;
    if (! onsets || next.generation != generation)
        next.valid = false;
    if (onsets && (record.runningExactStart != chainExactStart_ || record.stepSamples != chainStepSamples_))
    {
        // The song grid or the chain speed moved: the running chain step keeps its steps
        // and takes the new timing.
        chainExactStart_ = record.runningExactStart;
        chainStepSamples_ = record.stepSamples;
        next.valid = false;
    }

    int nextStart = 0;

    // Candidate times of the four kinds of event; each is refreshed only when an event
    // changes it. Events at the same sample go note-off, chain step, onset, note-on.
    auto cursor = stretchStart;
    auto offAt = noteOffQueue_.empty() ? never : noteOffQueue_.front().offAt;
    auto fireAt = notePending_ ? pendingAt_ : never;
    auto chainAt = numStarts > 0 ? stretchStart + record.starts[0].offset : never;

    for (;;)
    {
        if (onsets && ! next.valid)
            findNextOnset (cursor, data, generation);
        const auto onsetAt = onsets ? next.at : never;

        const auto t = juce::jmax (cursor, juce::jmin (juce::jmin (offAt, fireAt), juce::jmin (chainAt, onsetAt)));
        if (t >= end)
            break;
        cursor = t;
        const int outputSample = sampleOffset + (int) (t - stretchStart);

        if (offAt <= t)
        {
            // A due note-off comes before a note-on at the same sample.
            addNoteOff (midi, noteOffQueue_.front(), outputSample);
            noteOffQueue_.pop();
            offAt = noteOffQueue_.empty() ? never : noteOffQueue_.front().offAt;
        }
        else if (chainAt <= t)
        {
            const auto& start = record.starts[(size_t) nextStart++];
            currentBlock_ = kyzan::clampIndex (start.block, 3);
            currentStep_ = -1;
            chainExactStart_ = start.exactStart;
            chainStepSamples_ = record.stepSamples;
            next.valid = false;
            chainAt = nextStart < numStarts ? stretchStart + record.starts[(size_t) nextStart].offset : never;
        }
        else if (onsetAt <= t)
        {
            handleOnset (t, next.step, data, record, swing);
            next.valid = false;
            fireAt = notePending_ ? pendingAt_ : never;
        }
        else
        {
            fireNote (midi, t, outputSample, channel, mute);
            fireAt = never;
            offAt = noteOffQueue_.empty() ? never : noteOffQueue_.front().offAt;
        }
    }

    if (flush)
    {
        midi.clear();
        if (! noteOffQueue_.empty())
        {
            addNoteOff (midi, noteOffQueue_.front(), 0);
            noteOffQueue_.pop();
        }
    }
}
