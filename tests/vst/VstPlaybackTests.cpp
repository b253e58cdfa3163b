#include <gtest/gtest.h>
#include "VstHost.h"

#include <cmath>
#include <vector>

using vsthost::Host;

namespace
{
struct HeardNote
{
    long long start;
    long long length;
    int channel, note, velocity;
};

// Plays the module through processReplacing with the host transport running and pairs
// the note-ons and note-offs it sends back, by absolute sample.
std::vector<HeardNote> playAndListen (Host& host, long long totalSamples, int blockSize)
{
    std::vector<HeardNote> notes;
    long long blockStart = 0;
    while (blockStart < totalSamples)
    {
        host.received.clear();
        host.process (blockSize);
        for (const auto& e : host.received)
        {
            const int status = e.bytes[0] & 0xf0;
            const long long at = blockStart + e.deltaFrames;
            if (status == 0x90 && e.bytes[2] > 0)
                notes.push_back ({ at, -1, (e.bytes[0] & 0x0f) + 1, e.bytes[1], e.bytes[2] });
            else if (status == 0x80)
                for (auto& n : notes)
                    if (n.length < 0 && n.note == e.bytes[1])
                        n.length = at - n.start;
        }
        blockStart += blockSize;
    }
    return notes;
}
} // namespace

// Parameters set through the host interface make a pattern: eight steps of track 1 on
// block 1 in every chain step. It plays on the grid of the host's tempo.
TEST (VstPlayback, PatternSetByParametersPlaysInTimeWithTheHostTempo)
{
    struct Case { double bpm; int blockSize; };
    const Case cases[] = { { 90.0, 512 }, { 140.0, 256 }, { 123.0, 1000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        Host host (KYZAN_VST_MODULE);
        auto* e = host.effect;

        e->setParameter (e, 2, 1.0f);            // t1_b1_siz: eight steps
        for (int step = 0; step < 8; ++step)
            e->setParameter (e, 3 + step, 1.0f); // t1_b1_stp1..8 on
        for (int j = 0; j < 4; ++j)
            e->setParameter (e, 1143 + j, 0.0f); // chainer 1 plays block 1 in every chain step
        e->setParameter (e, 138, 4.0f / 15.0f);  // trk1_ch: channel 5

        host.start (44100.0, c.blockSize);
        host.timeInfo.tempo = c.bpm;
        host.timeInfo.ppqPos = 0.0;
        host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;

        const double samplesPerBeat = 44100.0 * 60.0 / c.bpm;
        auto notes = playAndListen (host, (long long) (4 * samplesPerBeat), c.blockSize);
        while (! notes.empty() && (double) notes.back().start >= 4 * samplesPerBeat - 0.5)
            notes.pop_back(); // the last block may reach into the fifth beat

        ASSERT_EQ (notes.size(), 32u);
        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_NEAR ((double) notes[i].start, (double) i * samplesPerBeat / 8.0, 1.0) << "note " << i;
            EXPECT_EQ (notes[i].channel, 5);
            EXPECT_EQ (notes[i].note, 36);
            EXPECT_EQ (notes[i].velocity, 100);
            if (notes[i].length >= 0)
                EXPECT_NEAR ((double) notes[i].length, samplesPerBeat / 16.0, 1.0) << "note " << i;
        }
    }
}

TEST (VstPlayback, StopSendsAllNotesOffOnTheTrackChannels)
{
    Host host (KYZAN_VST_MODULE);
    host.start (44100.0, 512);
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    host.process (512);
    host.timeInfo.flags = kVstPpqPosValid | kVstTempoValid;
    host.received.clear();
    host.process (512);
    host.process (512);

    std::vector<int> controllers;
    for (const auto& ev : host.received)
        if ((ev.bytes[0] & 0xf0) == 0xb0 && ev.bytes[1] == 123)
            controllers.push_back (ev.deltaFrames);
    EXPECT_EQ (controllers, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
}
