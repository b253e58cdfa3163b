#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestHelpers.h"

using kytest::EngineRenderer;
using kytest::RenderedNote;

namespace
{
// Track 1: eight steps per beat. Track 2 (channel 2): three steps per half-beat chain
// step, so its steps fall between samples. Both play block 1 in every chain step.
void gridPattern (EngineRenderer& r)
{
    for (int j = 1; j <= 32; ++j)
    {
        r.set ("bc1_stp" + juce::String (j), 0.0f);
        r.set ("bc2_stp" + juce::String (j), 0.0f);
    }
    r.setSteps (1, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }, 8);
    r.setSteps (2, 1, { 1, 2, 3 }, 3);
    r.set ("trk2_mc", 1.0f);
    r.set ("trk2_ch", 1.0f);
    r.set ("bc2_spd", 0.0f);
}

struct TrackGrid
{
    int channel;
    double stepBeats;     // a step on the song grid
    double beatStepBeats; // beat / step count: notes last half of it
};
const TrackGrid trackGrids[] = { { 1, 1.0 / 8.0, 1.0 / 8.0 }, { 2, 1.0 / 6.0, 1.0 / 3.0 } };

long long gridSample (double samples) { return (long long) std::ceil (samples - 1.0e-6); }

// Every step boundary before `until` plays exactly one note, within 1 sample of its
// place on the grid counted from the transport start at sample 0; every note lasts half
// a beat / step count, or until the next note when that comes first.
void expectNotesOnTheGrid (const EngineRenderer& r, long long until)
{
    const double spb = r.samplesPerBeat();
    for (const auto& g : trackGrids)
    {
        SCOPED_TRACE ("channel " + std::to_string (g.channel));
        std::vector<RenderedNote> notes;
        for (const auto& n : r.notes())
            if (n.channel == g.channel && n.start < until)
                notes.push_back (n);

        const double step = g.stepBeats * spb;
        const auto expectedCount = (size_t) std::ceil ((double) until / step - 1.0e-9);
        ASSERT_EQ (notes.size(), expectedCount) << "no note doubled or lost";

        for (size_t k = 0; k < notes.size(); ++k)
        {
            EXPECT_NEAR ((double) notes[k].start, (double) gridSample ((double) k * step), 1.0) << "note " << k;
            if (k + 1 < notes.size() && notes[k].length >= 0)
            {
                const auto planned = (long long) (g.beatStepBeats * spb * 0.5);
                const long long room = notes[k + 1].start - notes[k].start;
                EXPECT_NEAR ((double) notes[k].length, (double) std::min (planned, room), 1.0) << "note " << k;
            }
        }
    }
}

// A render of `beats` from song position 0 with a perfect host: the reference.
std::vector<RenderedNote> referenceNotes (double bpm, int blockSize, double beats)
{
    EngineRenderer r;
    r.playHead.bpm = bpm;
    gridPattern (r);
    r.play (0.0);
    r.render ((long long) (beats * r.samplesPerBeat()), blockSize);
    return r.notes();
}
} // namespace

// Hosts that report their position in whole ticks (1/1920 beat) or with a random error of
// up to 1/960 beat, at several tempos, rates and block sizes: the notes stay on the grid
// counted in samples from the transport start, none doubled, lost or cut short. The
// perfect host is the control; at 133.7 BPM and 48 kHz its steps fall between samples.
TEST (HostPosition, ImperfectHostPositionsKeepEveryNoteOnTheGrid)
{
    struct Head { const char* name; double tickBeats; double errorBeats; };
    const Head heads[] = { { "exact", 0.0, 0.0 }, { "ticks of 1/1920 beat", 1.0 / 1920.0, 0.0 },
                           { "error up to 1/960 beat", 0.0, 1.0 / 960.0 } };

    for (const auto& head : heads)
        for (double bpm : { 120.0, 133.7, 87.1, 174.0 })
            for (double rate : { 44100.0, 48000.0 })
                for (int blockSize : { 64, 512, 1024 })
                {
                    SCOPED_TRACE (std::string (head.name) + ", " + std::to_string (bpm) + " BPM, "
                                  + std::to_string (rate) + " Hz, block " + std::to_string (blockSize));
                    EngineRenderer r (rate);
                    r.playHead.bpm = bpm;
                    r.playHead.tickBeats = head.tickBeats;
                    r.playHead.errorBeats = head.errorBeats;
                    gridPattern (r);
                    r.play (0.0);
                    r.playHead.reportOverride = { 0.0 }; // the transport starts where it was put
                    const auto total = (long long) (16.0 * r.samplesPerBeat());
                    r.render (total, blockSize);
                    expectNotesOnTheGrid (r, total - 2);
                }
}

// A host position that steps back by a few samples in one block and goes on from there
// is absorbed: no step replays, the notes stay where a perfect host puts them.
TEST (HostPosition, APositionSteppingBackReplaysNothing)
{
    const int blockSize = 512;
    const auto reference = referenceNotes (120.0, blockSize, 8.0);

    for (int back : { 1, 3, 10 })
        for (int atBlock : { 5, 11, 43 })
        {
            SCOPED_TRACE ("back " + std::to_string (back) + " samples at block " + std::to_string (atBlock));
            EngineRenderer r;
            gridPattern (r);
            r.play (0.0);
            r.render ((long long) atBlock * blockSize, blockSize);
            r.playHead.ppq -= back * r.beatsPerSample();
            r.render ((long long) (8.0 * r.samplesPerBeat()) - (long long) atBlock * blockSize, blockSize);

            const auto notes = r.notes();
            ASSERT_EQ (notes.size(), reference.size());
            for (size_t i = 0; i < notes.size(); ++i)
            {
                EXPECT_EQ (notes[i].start, reference[i].start) << "note " << i;
                EXPECT_EQ (notes[i].channel, reference[i].channel) << "note " << i;
            }
        }
}

// A host that reports the same position for several playing blocks (at the start, while
// pre-rolling, or in the middle of the song) holds the step: nothing retriggers, and the
// song goes on from where it stood, the notes after the hold on the grid shifted by it.
TEST (HostPosition, AFrozenPositionHoldsTheStep)
{
    const int blockSize = 512;
    struct Case { int freezeAfterBlock; int frozenBlocks; };
    const Case cases[] = { { 1, 4 }, { 1, 1 }, { 9, 3 }, { 30, 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("frozen for " + std::to_string (c.frozenBlocks) + " blocks after block "
                      + std::to_string (c.freezeAfterBlock));
        const auto reference = referenceNotes (120.0, blockSize, 8.0);

        EngineRenderer r;
        gridPattern (r);
        r.play (0.0);
        r.render ((long long) c.freezeAfterBlock * blockSize, blockSize);

        // The host reports the position of the last block again for frozenBlocks blocks.
        const double standing = r.playHead.ppq - blockSize * r.beatsPerSample();
        for (int k = 0; k < c.frozenBlocks; ++k)
        {
            r.playHead.ppq = standing;
            r.runBlock (blockSize);
        }
        r.playHead.ppq = standing + blockSize * r.beatsPerSample();

        const long long held = (long long) c.frozenBlocks * blockSize;
        const long long frozenFrom = (long long) c.freezeAfterBlock * blockSize;
        r.render ((long long) (8.0 * r.samplesPerBeat()) - frozenFrom, blockSize);

        const auto notes = r.notes();
        ASSERT_EQ (notes.size(), reference.size()) << "no step retriggered or lost";
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto expected = reference[i].start < frozenFrom ? reference[i].start : reference[i].start + held;
            EXPECT_EQ (notes[i].start, expected) << "note " << i;
        }
        for (const auto& e : r.events)
        {
            if (e.isNoteOn())
            {
                EXPECT_FALSE (e.sample >= frozenFrom && e.sample < frozenFrom + held) << "a note-on while frozen";
            }
        }
    }
}
