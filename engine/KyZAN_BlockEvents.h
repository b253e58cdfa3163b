#pragma once

#include <JuceHeader.h>
#include <array>
#include <cstring>

// The MIDI events of one audio block, gathered by the sequencer blocks in a fixed array
// kept in time order (events at the same sample stay in the order they were added), then
// written into the output buffer in one go. Audio thread only; never allocates.
//
// When a block holds more events than fit (only at absurd tempos with very long blocks),
// note-ons are dropped first, the latest first: a note-off or All Notes Off is never
// dropped for a note-on, so no note is left hanging.
class KyZAN_BlockEvents
{
public:
    // Bytes one event takes in a juce::MidiBuffer: sample position, size, three bytes.
    static constexpr int bytesPerEvent = 3 + (int) sizeof (juce::int32) + (int) sizeof (juce::uint16);
    // The most events of one block: 455, within the 512 events JUCE's VST2 client
    // reserves for the host, in the 4096 bytes the engine reserves for its output buffer.
    static constexpr int capacity = 4096 / bytesPerEvent;
    static constexpr int maxBytes = capacity * bytesPerEvent;

    void clear() noexcept { count_ = 0; }
    int size() const noexcept { return count_; }

    static bool isNoteOn (juce::uint8 status) noexcept { return (status & 0xf0) == 0x90; }

    void add (int sample, juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
    {
        if (count_ == capacity)
        {
            // Full: a note-on goes; anything else takes the place of the latest note-on.
            if (isNoteOn (status) || ! removeLatestNoteOn())
                return;
        }

        int i = count_++;
        while (i > 0 && events_[(size_t) (i - 1)].sample > sample)
        {
            events_[(size_t) i] = events_[(size_t) (i - 1)];
            --i;
        }
        events_[(size_t) i] = { sample, { status, data1, data2 } };
    }

    // Appends the events to the buffer, at most roomBytes of them (the room the caller
    // knows the buffer has, so it never grows), note-ons dropped first (the latest first)
    // when they do not all fit. An empty buffer takes them as one block of bytes in the
    // buffer's own layout (sample position, size, message), without a search per event.
    void writeTo (juce::MidiBuffer& midi, int roomBytes) const
    {
        if (count_ == 0)
            return;

        const int room = roomBytes / bytesPerEvent;
        if (count_ > room)
        {
            writeCapped (midi, room);
            return;
        }

        if (! midi.isEmpty())
        {
            for (int i = 0; i < count_; ++i)
                midi.addEvent (events_[(size_t) i].bytes, 3, events_[(size_t) i].sample);
            return;
        }

        std::array<juce::uint8, (size_t) maxBytes> raw;
        auto* d = raw.data();
        for (int i = 0; i < count_; ++i)
            d = appendRaw (d, events_[(size_t) i]);
        midi.data.addArray (raw.data(), (int) (d - raw.data()));
    }

private:
    struct Event
    {
        int sample;
        juce::uint8 bytes[3];
    };

    // One event in the buffer's own layout: sample position, size, the three bytes.
    static juce::uint8* appendRaw (juce::uint8* d, const Event& e) noexcept
    {
        const auto sample = (juce::int32) e.sample;
        const auto numBytes = (juce::uint16) 3;
        std::memcpy (d, &sample, sizeof (sample));
        std::memcpy (d + sizeof (sample), &numBytes, sizeof (numBytes));
        std::memcpy (d + sizeof (sample) + sizeof (numBytes), e.bytes, 3);
        return d + bytesPerEvent;
    }

    // writeTo for more events than the room: the dropped ones are marked first.
    void writeCapped (juce::MidiBuffer& midi, int room) const
    {
        std::array<bool, (size_t) capacity> dropped {};
        markDropped (count_ - room, dropped);

        if (! midi.isEmpty())
        {
            for (int i = 0; i < count_; ++i)
                if (! dropped[(size_t) i])
                    midi.addEvent (events_[(size_t) i].bytes, 3, events_[(size_t) i].sample);
            return;
        }

        std::array<juce::uint8, (size_t) maxBytes> raw;
        auto* d = raw.data();
        for (int i = 0; i < count_; ++i)
            if (! dropped[(size_t) i])
                d = appendRaw (d, events_[(size_t) i]);
        midi.data.addArray (raw.data(), (int) (d - raw.data()));
    }

    bool removeLatestNoteOn() noexcept
    {
        for (int i = count_; --i >= 0;)
        {
            if (isNoteOn (events_[(size_t) i].bytes[0]))
            {
                for (int j = i + 1; j < count_; ++j)
                    events_[(size_t) (j - 1)] = events_[(size_t) j];
                --count_;
                return true;
            }
        }
        return false;
    }

    // Marks toDrop events: note-ons from the latest back, then, only if the room is
    // smaller than the note-offs alone, the latest of the rest.
    void markDropped (int toDrop, std::array<bool, (size_t) capacity>& dropped) const noexcept
    {
        for (int i = count_; --i >= 0 && toDrop > 0;)
            if (isNoteOn (events_[(size_t) i].bytes[0]))
            {
                dropped[(size_t) i] = true;
                --toDrop;
            }

        for (int i = count_; --i >= 0 && toDrop > 0;)
            if (! dropped[(size_t) i])
            {
                dropped[(size_t) i] = true;
                --toDrop;
            }
    }

    std::array<Event, (size_t) capacity> events_ {};
    int count_ = 0;
};
