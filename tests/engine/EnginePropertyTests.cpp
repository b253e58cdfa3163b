#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "EngineTestHelpers.h"

using kytest::EngineRenderer;
using kytest::RenderedNote;

namespace
{
// One random song: tempo, rate, start position and a pattern on tracks and chainers 1..3.
struct RandomSong
{
    explicit RandomSong (unsigned seed, bool withTimingEffects)
    {
        std::mt19937 rng (seed);
        auto uniform = [&] (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (rng); };
        auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };

        const double rates[] = { 44100.0, 48000.0, 96000.0, 22050.0 };
        sampleRate = rates[pick (0, 3)];
        bpm = uniform (60.0, 250.0);
        startPpq = uniform (-2.0, 12.0);
        randomSeed = seed;

        for (int c = 1; c <= 3; ++c)
        {
            const juce::String bc = "bc" + juce::String (c);
            params.push_back ({ bc + "_dir", (float) pick (0, 4) });
            params.push_back ({ bc + "_spd", (float) pick (0, 3) });
            params.push_back ({ bc + "_siz", (float) pick (0, 9) });
            for (int j = 1; j <= 10; ++j)
                params.push_back ({ bc + "_stp" + juce::String (j), (float) pick (0, 3) });
        }

        for (int t = 1; t <= 3; ++t)
        {
            params.push_back ({ "trk" + juce::String (t) + "_mc", (float) pick (0, 2) });
            for (int b = 1; b <= 4; ++b)
            {
                const juce::String stem = "t" + juce::String (t) + "_b" + juce::String (b);
                params.push_back ({ stem + "_dir", (float) pick (0, 2) });
                params.push_back ({ stem + "_siz", (float) pick (0, 7) });
                for (int s = 1; s <= 8; ++s)
                {
                    const juce::String S (s);
                    params.push_back ({ stem + "_stp" + S, (float) pick (0, 1) });
                    params.push_back ({ stem + "_v" + S, (float) uniform (0.0, 1.0) });
                    params.push_back ({ stem + "_p" + S, pick (0, 2) == 0 ? (float) uniform (0.0, 1.0) : 1.0f });
                    if (withTimingEffects)
                        params.push_back ({ stem + "_s" + S, pick (0, 1) == 0 ? (float) uniform (0.0, 1.0) : 0.0f });
                }
            }
            params.push_back ({ "swg_onoff" + juce::String (t), (float) pick (0, 1) });
        }
        params.push_back ({ "swg_amt", withTimingEffects ? (float) uniform (0.0, 1.0) : 0.0f });
    }

    std::unique_ptr<EngineRenderer> render (int blockSize, double beats) const
    {
        auto r = std::make_unique<EngineRenderer> (sampleRate);
        r->playHead.bpm = bpm;
        for (const auto& [id, value] : params)
            r->set (id, value);
        for (int i = 0; i < 8; ++i)
        {
            r->engine.seqBlocks_[i]->setRandomSeed (randomSeed + (unsigned) i);
            r->engine.blockChainers_[i]->chainRandom_.setSeed (randomSeed * 31 + (unsigned) i);
        }
        r->play (startPpq);
        r->render ((long long) (beats * r->samplesPerBeat()), blockSize);
        return r;
    }

    double sampleRate, bpm, startPpq;
    unsigned randomSeed;
    std::vector<std::pair<juce::String, float>> params;
};

const int blockSizes[] = { 16, 64, 441, 512, 1024, 4096 };
// Seeds per property: enough to reach rare layouts (a step boundary next to a block
// start, a start a few samples before a step) within a few seconds.
constexpr int numSongs = 150;
constexpr int numSongsForNoteLengths = 1200;
} // namespace

// The same song rendered with any host buffer size gives the same notes, in the same
// order, at the same samples (within 2).
TEST (EngineProperties, OutputDoesNotDependOnTheBlockSize)
{
    for (unsigned seed = 1; seed <= numSongs; ++seed)
    {
        const RandomSong song (seed, seed % 2 == 0);
        SCOPED_TRACE ("song " + std::to_string (seed) + " at " + std::to_string (song.bpm) + " BPM, "
                      + std::to_string (song.sampleRate) + " Hz, from " + std::to_string (song.startPpq));

        const auto reference = song.render (blockSizes[0], 12.0)->notes();
        ASSERT_FALSE (reference.empty());

        for (int blockSize : blockSizes)
        {
            SCOPED_TRACE ("block " + std::to_string (blockSize));
            const auto notes = song.render (blockSize, 12.0)->notes();
            ASSERT_EQ (notes.size(), reference.size());
            for (size_t i = 0; i < notes.size(); ++i)
            {
                EXPECT_NEAR ((double) notes[i].start, (double) reference[i].start, 2.0) << "note " << i;
                EXPECT_EQ (notes[i].note, reference[i].note) << "note " << i;
                EXPECT_EQ (notes[i].velocity, reference[i].velocity) << "note " << i;
                EXPECT_EQ (notes[i].channel, reference[i].channel) << "note " << i;
                if (notes[i].length >= 0 && reference[i].length >= 0)
                {
                    EXPECT_NEAR ((double) notes[i].length, (double) reference[i].length, 2.0) << "note " << i;
                }
            }
        }
    }
}

// Every chain step the host position passes plays exactly once: with one gated step per
// block, each chain step is one note, at any block size, also when boundaries fall on or
// next to block starts.
TEST (EngineProperties, NoChainStepIsLostOrDoubled)
{
    const double beatsPerChainStep[4] = { 0.5, 1.0, 2.0, 4.0 };
    std::mt19937 rng (99);

    for (int songIndex = 0; songIndex < numSongs; ++songIndex)
    {
        const int speed = songIndex % 4;
        const double bpm = std::uniform_real_distribution<double> (40.0, 300.0) (rng);
        const double L = beatsPerChainStep[speed];
        // Some songs start exactly on a chain boundary, some a few samples before one.
        double start = std::uniform_real_distribution<double> (-3.0, 9.0) (rng);
        if (songIndex % 3 == 1)
            start = L * (double) (songIndex % 5);
        else if (songIndex % 3 == 2)
            start = L * (double) (songIndex % 5) - (double) (songIndex * 3 + 1) * bpm / 60.0 / 48000.0;

        for (int blockSize : blockSizes)
        {
            SCOPED_TRACE ("song " + std::to_string (songIndex) + ", block " + std::to_string (blockSize));
            EngineRenderer r (48000.0);
            r.playHead.bpm = bpm;
            r.set ("bc1_spd", (float) speed);
            r.set ("bc1_dir", (float) (songIndex % 5));
            for (int b = 1; b <= 4; ++b)
                r.setSteps (1, b, { 1 }, 1);
            r.play (start);

            const long long total = (long long) (20.0 * r.samplesPerBeat()) + songIndex * 37;
            r.render (total, blockSize);

            const double lastBeat = start + (double) (total - 1) * r.beatsPerSample();
            const auto boundaries = (long long) (std::floor (lastBeat / L) - std::floor (start / L));
            EXPECT_EQ ((long long) r.notes().size(), boundaries + 1);
        }
    }
}

// Each note-on is followed by its own note-off before the track's next note-on, and no
// note is cut to a few samples: a note delayed by shift or swing still fires well before
// the next step. Only a note the transport start drops into the last samples of a step
// may be shorter (the step is nearly over when it plays). Seeds 421, 466 and 523 caught
// delays counted from a start inside a step.
TEST (EngineProperties, EveryNoteEndsAndNoneIsCutShort)
{
    for (unsigned seed = 100; seed < 100 + numSongsForNoteLengths; ++seed)
    {
        const RandomSong song (seed, true);
        SCOPED_TRACE ("song " + std::to_string (seed));

        for (int blockSize : { 64, 4096 })
        {
            const auto r = song.render (blockSize, 16.0);
            std::map<int, std::vector<kytest::RenderedEvent>> byTrack;
            for (const auto& e : r->noteEvents())
                byTrack[e.channel() * 128 + e.data1].push_back (e);

            for (const auto& [key, events] : byTrack)
            {
                for (size_t i = 0; i < events.size(); ++i)
                {
                    // Strict on, off, on, off ...: a note-off never lands after the next note-on.
                    ASSERT_EQ (events[i].isNoteOn(), i % 2 == 0) << "event " << i << " of note " << key;
                    if (i % 2 == 1 && events[i - 1].sample > 0)
                    {
                        EXPECT_GE (events[i].sample - events[i - 1].sample, 10) << "note " << i / 2;
                    }
                }
            }

            // Only a note still sounding at the very end lacks its note-off.
            for (const auto& n : r->notes())
                if (n.length < 0)
                {
                    EXPECT_GT (n.start, r->position() - (long long) r->samplesPerBeat());
                }
        }
    }
}
