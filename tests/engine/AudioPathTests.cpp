// The engine's audio-thread paths: parameter changes (hosts may automate on the audio
// thread) and block rendering allocate nothing, the output buffer never grows, and a
// block too full for its buffer drops note-ons, never a note-off or All Notes Off.
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>

#include "EngineTestHelpers.h"

// Every allocation through operator new in this test binary is counted while a
// CountAllocations scope is alive on the calling thread.
namespace
{
thread_local bool countingAllocations = false;
std::atomic<long> allocationCount { 0 };

void* countedAlloc (std::size_t size, std::size_t alignment = 0)
{
    if (countingAllocations)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    void* p = alignment > alignof (std::max_align_t) ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                                                     : std::malloc (size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

struct CountAllocations
{
    CountAllocations() { allocationCount = 0; countingAllocations = true; }
    ~CountAllocations() { countingAllocations = false; }
    long count() const { return allocationCount.load(); }
};
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, std::align_val_t a) { return countedAlloc (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlloc (size, (std::size_t) a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

using kytest::EngineRenderer;

namespace
{
// Every step of every block on for tracks 1 to 3 with shift and swing, the chainers at
// their fastest speed: the most events per block the patterns can make.
void busyPattern (EngineRenderer& r)
{
    for (int t = 1; t <= 3; ++t)
    {
        for (int b = 1; b <= 4; ++b)
        {
            r.setSteps (t, b, { 1, 2, 3, 4, 5, 6, 7, 8 }, 8);
            r.set ("t" + juce::String (t) + "_b" + juce::String (b) + "_s3", 0.6f);
        }
        r.set ("trk" + juce::String (t) + "_mc", (float) (t - 1));
        r.set ("trk" + juce::String (t) + "_ch", (float) t);
        r.set ("bc" + juce::String (t) + "_spd", 0.0f);
    }
    r.set ("swg_amt", 0.5f);
}
} // namespace

TEST (EngineAudioPath, ParameterChangesAllocateNothing)
{
    EngineRenderer r;
    KyZAN_ParamProfile profile;
    profile.makeMyParamProfiles();

    std::vector<juce::String> ids;
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        ids.push_back (profile.paramIds_[i]);
    // Ids that route nowhere take the same road.
    ids.push_back ("trk9_mt");
    ids.push_back ("TRK1_mt");
    ids.push_back ("t1_b1_stp9");
    ids.push_back ("");

    for (const float value : { 0.0f, 1.0f, 3.0f })
    {
        for (const auto& id : ids)
        {
            CountAllocations scope;
            r.engine.parameterChanged (id, value);
            EXPECT_EQ (scope.count(), 0) << id;
        }
    }
}

// Busy patterns at several block sizes, across a tempo change, a loop wrap inside a
// block and a stop: no block allocates, and the output buffer keeps the storage it was
// given at the first block (it never grows).
TEST (EngineAudioPath, RenderingAllocatesNothingAndTheOutputBufferNeverGrows)
{
    for (int blockSize : { 32, 512, 4096, 16384 })
    {
        SCOPED_TRACE (blockSize);
        EngineRenderer r;
        busyPattern (r);
        r.playHead.looping = true;
        r.playHead.loopStart = 2.0;
        r.playHead.loopEnd = 7.3;
        r.play (0.0);

        juce::MidiBuffer midi;
        const juce::uint8* storage = nullptr;
        long allocations = 0;
        int events = 0;
        for (int block = 0; block < 200; ++block)
        {
            if (block == 60)
                r.playHead.bpm = 171.0;
            if (block == 150)
                r.stop();

            midi.clear();
            {
                CountAllocations scope;
                r.engine.processBlock (midi, blockSize, false);
                allocations += scope.count();
            }
            events += midi.getNumEvents();
            if (block == 0)
                storage = midi.data.getRawDataPointer();
            EXPECT_EQ (midi.data.getRawDataPointer(), storage) << "block " << block;

            if (r.playHead.playing)
            {
                r.playHead.ppq += blockSize * r.beatsPerSample();
                if (r.playHead.ppq >= r.playHead.loopEnd)
                    r.playHead.ppq -= r.playHead.loopEnd - r.playHead.loopStart;
            }
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_GT (events, 20);
    }
}

// At 999 BPM with 16384-sample blocks a block holds more events than its buffer takes:
// note-ons are dropped, so every note that starts also ends, and All Notes Off arrives.
TEST (EngineAudioPath, CappedBlocksDropNoteOnsFirst)
{
    EngineRenderer r;
    busyPattern (r);
    r.playHead.bpm = 999.0;
    r.play (0.0);
    r.render (16384 * 40, 16384);
    r.stop();
    r.render (16384 * 3, 16384);

    std::map<int, int> eventsPerBlock;
    std::map<int, std::vector<kytest::RenderedEvent>> byNote;
    int allNotesOff = 0;
    for (const auto& e : r.events)
    {
        ++eventsPerBlock[e.block];
        if (e.isNoteOn() || e.isNoteOff())
            byNote[e.channel() * 128 + e.data1].push_back (e);
        allNotesOff += e.isAllNotesOff() ? 1 : 0;
    }

    int fullBlocks = 0;
    for (const auto& [block, count] : eventsPerBlock)
    {
        EXPECT_LE (count, KyZAN_BlockEvents::capacity);
        fullBlocks += count == KyZAN_BlockEvents::capacity ? 1 : 0;
    }
    EXPECT_GT (fullBlocks, 30) << "the blocks were capped";

    // Every note-on is ended by a note-off of its note within a beat (a note-off whose
    // note-on was dropped is harmless); no note-on follows another without one between.
    const auto beat = (long long) r.samplesPerBeat();
    for (const auto& [key, events] : byNote)
    {
        bool sounding = false;
        long long since = 0;
        for (size_t i = 0; i < events.size(); ++i)
        {
            ASSERT_FALSE (sounding && events[i].isNoteOn()) << "event " << i << " of note " << key;
            if (sounding)
            {
                EXPECT_LE (events[i].sample - since, beat) << "note-on at " << since << " of note " << key;
            }
            sounding = events[i].isNoteOn();
            since = events[i].sample;
        }
        EXPECT_FALSE (sounding) << "a note left hanging: " << key;
    }
    EXPECT_EQ (allNotesOff, 8);
}

// The capping rule on its own: the latest note-ons go first, note-offs and controllers stay.
TEST (EngineAudioPath, BlockEventsKeepNoteOffsWhenCapped)
{
    struct Case { int room; int expectedOns; };
    const Case cases[] = { { 12, 6 }, { 8, 2 }, { 6, 0 }, { 4, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.room);
        KyZAN_BlockEvents events;
        for (int i = 0; i < 6; ++i)
        {
            events.add (10 * i, 0x90, (juce::uint8) (36 + i), 100);
            events.add (10 * i + 5, 0x80, (juce::uint8) (36 + i), 0);
        }
        juce::MidiBuffer midi;
        events.writeTo (midi, c.room * KyZAN_BlockEvents::bytesPerEvent);

        int ons = 0, offs = 0, lastOn = -1;
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            if (m.isNoteOn())
            {
                ++ons;
                lastOn = m.getNoteNumber();
            }
            offs += m.isNoteOff() ? 1 : 0;
        }
        EXPECT_EQ (ons, c.expectedOns);
        EXPECT_EQ (offs, juce::jmin (6, c.room)) << "note-offs are dropped only when they alone overflow";
        if (c.expectedOns > 0)
        {
            EXPECT_EQ (lastOn, 36 + c.expectedOns - 1) << "the earliest note-ons are kept";
        }
    }

    // A full list takes a note-off in place of its latest note-on.
    KyZAN_BlockEvents full;
    for (int i = 0; i < KyZAN_BlockEvents::capacity; ++i)
        full.add (i, 0x90, 60, 100);
    full.add (5000, 0x80, 60, 0);
    full.add (5001, 0xb0, 123, 0);
    full.add (5002, 0x90, 61, 100);
    juce::MidiBuffer midi;
    full.writeTo (midi, KyZAN_BlockEvents::maxBytes);
    ASSERT_EQ (midi.getNumEvents(), KyZAN_BlockEvents::capacity);
    EXPECT_EQ (midi.getLastEventTime(), 5001);
}
