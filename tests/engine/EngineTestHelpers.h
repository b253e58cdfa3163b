#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "KyZAN_MainEngine.h"
#include "KyZAN_ParamProfile.h"

namespace kytest
{
// A host transport the tests drive: tempo, play state, song position and loop. The
// position it reports can be rounded to a tick (hosts that count in ticks) or carry a
// random error, as imperfect hosts report it; ppq stays the true position.
struct FakePlayHead : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        if (bpm > 0.0)
            info.setBpm (bpm);
        info.setPpqPosition (reportedPpq());
        info.setIsPlaying (playing);
        info.setIsLooping (looping);
        info.setLoopPoints (LoopPoints { loopStart, loopEnd });
        return info;
    }

    double reportedPpq() const
    {
        if (! reportOverride.empty())
        {
            const double r = reportOverride.front();
            reportOverride.erase (reportOverride.begin());
            return r;
        }
        double p = ppq;
        if (errorBeats > 0.0)
            p += std::uniform_real_distribution<double> (-errorBeats, errorBeats) (errorRng);
        if (tickBeats > 0.0)
            p = std::round (p / tickBeats) * tickBeats;
        return p;
    }

    double tickBeats = 0.0;   // > 0: positions rounded to whole ticks of this length
    double errorBeats = 0.0;  // > 0: a random error of up to this much either way
    mutable std::mt19937 errorRng { 5 };
    mutable std::vector<double> reportOverride; // positions reported instead, one per query

    bool hasPosition = true;
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;
    bool looping = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
};

// One MIDI event of a render: absolute sample, the audio block it came in and its offset there.
struct RenderedEvent
{
    std::int64_t sample;
    int block;
    int offset;
    std::uint8_t status, data1, data2;

    bool isNoteOn() const { return (status & 0xf0) == 0x90; }
    bool isNoteOff() const { return (status & 0xf0) == 0x80; }
    bool isAllNotesOff() const { return (status & 0xf0) == 0xb0 && data1 == 123; }
    int channel() const { return (status & 0x0f) + 1; }
};

// A note as heard: note-on sample, length (-1 while still sounding at the end), velocity.
struct RenderedNote
{
    std::int64_t start;
    std::int64_t length;
    int channel;
    int note;
    int velocity;
};

// Drives a KyZAN_MainEngine like a host: a fake play head and a block runner that keeps
// every event with its absolute sample position.
class EngineRenderer
{
public:
    explicit EngineRenderer (double sampleRate = 44100.0, int maxBlock = 4096)
        : sampleRate_ (sampleRate)
    {
        // Every parameter default reaches the engine, as the processor's registration does.
        KyZAN_ParamProfile profile;
        profile.makeMyParamProfiles();
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            engine.parameterChanged (profile.paramIds_[i], profile.paramDefaults_[i]);

        engine.prepareToPlay (sampleRate, maxBlock);
        engine.setPlayHead (&playHead);
    }

    void set (const juce::String& id, float value) { engine.parameterChanged (id, value); }

    // Gate on for every step 1..steps of a block, with the block's step count.
    void setSteps (int track, int block, const std::vector<int>& stepsOn, int numSteps)
    {
        const juce::String stem = "t" + juce::String (track) + "_b" + juce::String (block);
        set (stem + "_siz", (float) (numSteps - 1));
        for (int s = 1; s <= 8; ++s)
            set (stem + "_stp" + juce::String (s), 0.0f);
        for (int s : stepsOn)
            set (stem + "_stp" + juce::String (s), 1.0f);
    }

    void play (double fromPpq)
    {
        playHead.playing = true;
        playHead.ppq = fromPpq;
    }
    void stop() { playHead.playing = false; }

    // Renders totalSamples in blocks of blockSize (the last one may be shorter). When the
    // host loops, a block that reaches the loop end is split there, as hosts do.
    void render (std::int64_t totalSamples, int blockSize, bool splitAtLoopEnd = true)
    {
        std::int64_t done = 0;
        while (done < totalSamples)
        {
            int n = (int) std::min<std::int64_t> (blockSize, totalSamples - done);
            bool wrapAfter = false;

            if (playHead.playing && playHead.looping && splitAtLoopEnd && playHead.ppq < playHead.loopEnd)
            {
                const double samplesToEnd = (playHead.loopEnd - playHead.ppq) / beatsPerSample();
                const auto toEnd = (int) std::ceil (samplesToEnd - 1.0e-9);
                if (toEnd <= n)
                {
                    n = std::max (1, toEnd);
                    wrapAfter = true;
                }
            }

            runBlock (n);
            done += n;

            if (wrapAfter)
                playHead.ppq = playHead.loopStart + (playHead.ppq - playHead.loopEnd);
            else if (playHead.playing && playHead.looping && ! splitAtLoopEnd && playHead.ppq >= playHead.loopEnd)
                playHead.ppq = playHead.loopStart + (playHead.ppq - playHead.loopEnd);
        }
    }

    // One engine call of n samples.
    void runBlock (int n)
    {
        midi_.clear();
        engine.processBlock (midi_, n, false);
        for (const auto meta : midi_)
        {
            const auto* d = meta.data;
            events.push_back ({ position_ + meta.samplePosition, blockIndex_, meta.samplePosition,
                                d[0], meta.numBytes > 1 ? d[1] : (std::uint8_t) 0, meta.numBytes > 2 ? d[2] : (std::uint8_t) 0 });
            EXPECT_GE (meta.samplePosition, 0);
            EXPECT_LT (meta.samplePosition, n) << "event outside its block";
        }
        ++blockIndex_;
        position_ += n;
        if (playHead.playing)
            playHead.ppq += n * beatsPerSample();
    }

    double beatsPerSample() const { return playHead.bpm / 60.0 / sampleRate_; }
    double samplesPerBeat() const { return sampleRate_ * 60.0 / playHead.bpm; }
    std::int64_t position() const { return position_; }

    std::vector<RenderedEvent> noteEvents() const
    {
        std::vector<RenderedEvent> out;
        for (const auto& e : events)
            if (e.isNoteOn() || e.isNoteOff())
                out.push_back (e);
        return out;
    }

    // Pairs every note-on with the next note-off of the same channel and note.
    std::vector<RenderedNote> notes() const
    {
        std::vector<RenderedNote> out;
        std::map<int, size_t> open;
        for (const auto& e : events)
        {
            const int key = e.channel() * 128 + e.data1;
            if (e.isNoteOn())
            {
                open[key] = out.size();
                out.push_back ({ e.sample, -1, e.channel(), e.data1, e.data2 });
            }
            else if (e.isNoteOff())
            {
                const auto it = open.find (key);
                if (it != open.end())
                {
                    out[it->second].length = e.sample - out[it->second].start;
                    open.erase (it);
                }
            }
        }
        return out;
    }

    std::vector<RenderedNote> notesOf (int channel, int note) const
    {
        std::vector<RenderedNote> out;
        for (const auto& n : notes())
            if (n.channel == channel && n.note == note)
                out.push_back (n);
        return out;
    }

    KyZAN_MainEngine engine;
    FakePlayHead playHead;
    std::vector<RenderedEvent> events;

private:
    double sampleRate_;
    juce::MidiBuffer midi_;
    std::int64_t position_ = 0;
    int blockIndex_ = 0;
};
// Every value the engine keeps for its units, swing, mute and channel, by a readable key:
// a routing test compares two dumps to see exactly what a parameter change touched.
inline std::map<std::string, float> dumpEngineData (const KyZAN_MainEngine& e)
{
    std::map<std::string, float> out;
    for (int t = 0; t < 8; ++t)
    {
        const auto& b = *e.seqBlocks_[t];
        const std::string tk = "t" + std::to_string (t + 1);
        out[tk + ".note"] = (float) b.outNote_.load();
        out[tk + ".snapshot"] = (float) b.currentSnapshot_.load();
        out[tk + ".master"] = (float) b.masterChainer_.load();
        out[tk + ".swingOn"] = b.swingOn_.load() ? 1.0f : 0.0f;
        out[tk + ".mute"] = e.muteRequested_[(size_t) t].load() ? 1.0f : 0.0f;
        out[tk + ".channel"] = (float) e.channelRequested_[(size_t) t].load();

        for (int s = 0; s < 8; ++s)
        {
            const auto& d = b.snapshotData_[(size_t) s];
            for (int blk = 0; blk < 4; ++blk)
            {
                const std::string k = tk + ".s" + std::to_string (s + 1) + ".b" + std::to_string (blk + 1);
                out[k + ".dir"] = (float) d.blockDirections_[(size_t) blk].load();
                out[k + ".siz"] = (float) d.blockSizes_[(size_t) blk].load();
                for (int st = 0; st < 8; ++st)
                {
                    const std::string sk = k + "." + std::to_string (st + 1);
                    out[sk + ".gate"] = d.stepGates_[(size_t) blk][(size_t) st].load() ? 1.0f : 0.0f;
                    out[sk + ".vel"] = d.stepVelocities_[(size_t) blk][(size_t) st].load();
                    out[sk + ".prob"] = d.stepProbabilities_[(size_t) blk][(size_t) st].load();
                    out[sk + ".shift"] = d.stepShifts_[(size_t) blk][(size_t) st].load();
                }
            }
        }

        const auto& c = *e.blockChainers_[t];
        const std::string ck = "bc" + std::to_string (t + 1);
        out[ck + ".snapshot"] = (float) c.currentSnapshot_.load();
        for (int s = 0; s < 8; ++s)
        {
            const auto& d = c.snapshotData_[(size_t) s];
            const std::string k = ck + ".s" + std::to_string (s + 1);
            out[k + ".dir"] = (float) d.direction_.load();
            out[k + ".spd"] = (float) d.speed_.load();
            out[k + ".siz"] = (float) d.size_.load();
            for (int j = 0; j < 32; ++j)
                out[k + ".stp" + std::to_string (j + 1)] = (float) d.stepBlocks_[(size_t) j].load();
        }
    }
    out["swing"] = e.swingAmount_.load();
    return out;
}

// Keys whose values differ between two dumps, with the value in the second.
inline std::map<std::string, float> changedEntries (const std::map<std::string, float>& before,
                                                    const std::map<std::string, float>& after)
{
    std::map<std::string, float> out;
    for (const auto& [key, value] : after)
        if (before.at (key) != value)
            out[key] = value;
    return out;
}
} // namespace kytest
