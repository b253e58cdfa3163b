// Step timing and note output of a sequencer block.
#include "KyZAN_SeqBlockV2.h"
#include "KyZAN_EngineMath.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double stepEpsilon = 0.00001;

juce::uint8 channelBits (int channel) noexcept
{
    return (juce::uint8) kyzan::clampIndex (channel - 1, 15);
}

void addNoteOff (KyZAN_BlockEvents& events, const KyZAN_SBV2_StepPosNoteOutHandler::SoundingNote& n, int sample)
{
    events.add (sample, (juce::uint8) (0x80 | channelBits (n.channel)), (juce::uint8) (n.note & 0x7f), 0);
}
} // namespace

void KyZAN_SeqBlockV2::processBlock (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                                     const float& swing, const int& channel, const bool& mute, bool advance,
                                     const int& numSamples, const bool& flush, int sampleOffset)
{
    if (numSamples > 0 && ! skipQuietBlock (chainRecords, advance, numSamples, flush))
        processEvents (midi, chainRecords, swing, channel, mute, advance, numSamples, flush, sampleOffset);
}

// Called once per step onset and per note from processEvents' loop only: inlined there,
// they cost no call per event.
forcedinline void KyZAN_SeqBlockV2::handleOnset (int sample, int stepPosition, const KyZAN_SBV2_DataHandler& data,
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

    // Shift, swing and note length count in beat / step count samples; at the fastest
    // chain speed the step is shorter than that, and its real length bounds them, so a
    // delayed note always fires before the next step begins.
    const float beatStepSamples = record.samplesPerBeat / (float) count;
    const float realStepSamples = record.phaseInc > 0.0f ? 1.0f / (record.phaseInc * (float) count) : beatStepSamples;
    const float stepSamples = juce::jmin (beatStepSamples, realStepSamples);
    const int stepLength = (int) stepSamples;
    const float shift = data.stepShifts_[(size_t) b][s].load (relaxed);

    int offset = 0;
    const bool noSwing = ! (swing > 0.0f && swingOn_.load (relaxed));
    if ((stepPosition % 2) == 0 || noSwing)
    {
        if (shift > 0.0f)
            offset = juce::jmin ((int) (shift * stepSamples), (int) (0.9f * stepSamples));
    }
    else
    {
        offset = (int) (juce::jlimit (0.0f, 0.9f, shift + swing) * stepSamples);
    }

    notePending_ = true;
    pendingDelay_ = sample + offset;
    pendingStepIndex_ = index;
    pendingStepSamples_ = stepSamples;
    pendingVelocity_ = data.stepVelocities_[(size_t) b][s].load (relaxed);
    pendingProbability_ = data.stepProbabilities_[(size_t) b][s].load (relaxed);
    pendingNoteLength_ = juce::jmax (stepLength - offset - 1, 10);
}

forcedinline void KyZAN_SeqBlockV2::fireNote (KyZAN_BlockEvents& midi, int sample, int sampleOffset, int channel, bool mute)
{
    notePending_ = false;

    // The new note always ends the one still sounding on this track first.
    if (! noteOffQueue_.empty())
    {
        addNoteOff (midi, noteOffQueue_.front(), sampleOffset + sample);
        noteOffQueue_.pop();
    }

    if (! mute)
    {
        const bool plays = pendingProbability_ >= 1.0f || stepRandom_.nextFloat() < pendingProbability_;
        if (plays)
        {
            const int note = outNote_.load (std::memory_order_relaxed) & 0x7f;
            const int velocity = juce::jlimit (0, 127, (int) std::nearbyint (pendingVelocity_ * 127.0f));
            midi.add (sampleOffset + sample, (juce::uint8) (0x90 | channelBits (channel)), (juce::uint8) note, (juce::uint8) velocity);

            // The note lasts half a step from its note-on, shorter when a shift leaves less room.
            const int length = juce::jmax (1, juce::jmin ((int) (pendingStepSamples_ * 0.5f), pendingNoteLength_));
            noteOffQueue_.push ({ note, juce::jlimit (1, 16, channel), sample + length });
        }
    }

    publishedStepPos_.store (pendingStepIndex_ + 10 * kyzan::clampIndex (currentBlock_, 3), std::memory_order_relaxed);
}

void KyZAN_SeqBlockV2::processEvents (KyZAN_BlockEvents& midi, const std::array<ChainStepRecord, numChainers>& chainRecords,
                                      float swing, int channel, bool mute, bool advance, int numSamples, bool flush,
                                      int sampleOffset)
{
    const int N = numSamples;
    const unsigned generation = dataGeneration_.load (std::memory_order_acquire);
    const int snapshot = currentSnapshot_.load (std::memory_order_relaxed);
    const int master = masterChainer_.load (std::memory_order_relaxed);
    const auto& data = snapshotData_[(size_t) snapshot];
    const auto& record = chainRecords[(size_t) master];

    // Phase of the chain step being played: segmentPhase at sample segmentStart, rising by
    // inc per sample. A chainer that is not rendered reports no increment: no onsets.
    const double inc = advance ? (double) record.phaseInc : 0.0;
    const int numStarts = advance ? record.numStarts : 0;

    auto& next = nextOnset_;
    if (inc <= 0.0 || next.phaseInc != record.phaseInc || next.generation != generation)
        next.valid = false;

    int nextStart = 0;
    int segmentStart = 0;
    double segmentPhase = (double) record.phaseAtBlockStart;

    // Candidate times of the four kinds of event; each is refreshed only when an event
    // changes it. Events at the same sample go note-off, chain step, onset, note-on.
    int cursor = 0;
    int offAt = noteOffQueue_.empty() ? never : noteOffQueue_.front().offAt;
    int fireAt = notePending_ ? pendingDelay_ : never;
    int chainAt = numStarts > 0 ? record.starts[0].offset : never;

    for (;;)
    {
        // The next step onset: now if the phase already stands on another step, otherwise
        // the first sample at or after the next step's boundary.
        if (inc > 0.0 && ! next.valid)
        {
            const int size = kyzan::clampIndex (data.blockSizes_[(size_t) kyzan::clampIndex (currentBlock_, 3)]
                                                    .load (std::memory_order_relaxed), 7);
            const double steps = (double) (size + 1) + stepEpsilon;
            const double phaseNow = segmentPhase + (double) (cursor - segmentStart) * inc;
            const int stepNow = kyzan::clampIndex ((int) kyzan::fastFloor (steps * phaseNow), size);

            next = { true, never, 0, record.phaseInc, generation };
            if (currentStep_ < 0 || stepNow != currentStep_)
            {
                next.at = cursor;
                next.step = stepNow;
            }
            else if (currentStep_ < size)
            {
                const double samplesAhead = ((double) (currentStep_ + 1) / steps - segmentPhase) / inc;
                const double at = (double) segmentStart + kyzan::fastCeil (samplesAhead - 1.0e-4);
                next.at = at >= 1.0e9 ? never : juce::jmax (cursor + 1, (int) at);
                next.step = currentStep_ + 1;
            }
        }
        const int onsetAt = inc > 0.0 ? next.at : never;

        const int t = juce::jmax (cursor, juce::jmin (juce::jmin (offAt, fireAt), juce::jmin (chainAt, onsetAt)));
        if (t >= N)
            break;
        cursor = t;

        if (offAt <= t)
        {
            // A due note-off comes before a note-on at the same sample.
            addNoteOff (midi, noteOffQueue_.front(), sampleOffset + t);
            noteOffQueue_.pop();
            offAt = noteOffQueue_.empty() ? never : noteOffQueue_.front().offAt;
        }
        else if (chainAt <= t)
        {
            const auto& start = record.starts[(size_t) nextStart++];
            currentBlock_ = kyzan::clampIndex (start.block, 3);
            currentStep_ = -1;
            segmentStart = t;
            segmentPhase = (double) start.startPhase;
            phase_ = start.startPhase;
            phaseInc_ = (float) inc;
            next.valid = false;
            chainAt = nextStart < numStarts ? record.starts[(size_t) nextStart].offset : never;
        }
        else if (onsetAt <= t)
        {
            handleOnset (t, next.step, data, record, swing);
            next.valid = false;
            fireAt = notePending_ ? pendingDelay_ : never;
        }
        else
        {
            fireNote (midi, t, sampleOffset, channel, mute);
            fireAt = never;
            offAt = noteOffQueue_.empty() ? never : noteOffQueue_.front().offAt;
        }
    }

    // Carry the times that lie beyond this block into the next one.
    if (! noteOffQueue_.empty())
        noteOffQueue_.front().offAt -= N;
    if (notePending_)
        pendingDelay_ -= N;
    if (next.valid && next.at != never)
        next.at -= N;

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
