#include <gtest/gtest.h>
#include "VstHost.h"

#include <cmath>
#include <algorithm>
#include <map>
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

// At 999 BPM with 16384-sample blocks and every step of tracks 1 to 3 on, a block holds
// more events than the output buffer takes: note-ons are dropped, never a note-off, so
// no note is left hanging, and stopping still sends All Notes Off.
TEST (VstPlayback, ExtremeTempoWithLongBlocksLeavesNoNoteHanging)
{
    Host host (KYZAN_VST_MODULE);
    auto* e = host.effect;
    for (int t = 0; t < 3; ++t)
    {
        for (int b = 0; b < 4; ++b)
        {
            e->setParameter (e, 142 * t + 10 * b + 2, 1.0f);             // eight steps
            for (int s = 0; s < 8; ++s)
                e->setParameter (e, 142 * t + 10 * b + 3 + s, 1.0f);     // gates on
        }
        e->setParameter (e, 142 * t + 137, (float) t / 7.0f);            // master chainer t + 1
        e->setParameter (e, 142 * t + 138, (float) t / 15.0f);           // channel t + 1
        e->setParameter (e, 1140 + 36 * t + 1, 0.0f);                    // fastest chain speed
    }

    const int blockSize = 16384;
    host.start (44100.0, blockSize);
    host.timeInfo.tempo = 999.0;
    host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;

    std::map<int, bool> sounding;
    std::map<int, long long> soundingSince;
    const long long beat = (long long) (44100.0 * 60.0 / 999.0);
    size_t mostEvents = 0;
    int allNotesOff = 0;
    for (int block = 0; block < 33; ++block)
    {
        if (block == 30)
            host.timeInfo.flags = kVstPpqPosValid | kVstTempoValid;
        host.received.clear();
        host.process (blockSize);
        mostEvents = std::max (mostEvents, host.received.size());
        for (const auto& ev : host.received)
        {
            const int status = ev.bytes[0] & 0xf0;
            const int key = (ev.bytes[0] & 0x0f) * 128 + ev.bytes[1];
            const long long at = (long long) block * blockSize + ev.deltaFrames;
            if (status == 0x90)
            {
                ASSERT_FALSE (sounding[key]) << "a second note-on before the note-off, block " << block;
                sounding[key] = true;
                soundingSince[key] = at;
            }
            else if (status == 0x80)
            {
                // Each note ends within a beat (a note-off of a dropped note-on is harmless).
                if (sounding[key])
                {
                    EXPECT_LE (at - soundingSince[key], beat) << "note " << key << " block " << block;
                }
                sounding[key] = false;
            }
            else if (status == 0xb0 && ev.bytes[1] == 123)
            {
                ++allNotesOff;
            }
        }
    }

    EXPECT_GT (mostEvents, 400u) << "the blocks were full";
    for (const auto& [key, on] : sounding)
        EXPECT_FALSE (on) << "note left hanging: " << key;
    EXPECT_EQ (allNotesOff, 8);
}
