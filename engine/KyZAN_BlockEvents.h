#pragma once

#include <JuceHeader.h>
#include <array>
#include <cstring>

// The MIDI events of one audio block, gathered by the sequencer blocks in a fixed array
// kept in time order (events at the same sample stay in the order they were added), then
// written into the output buffer in one go. Audio thread only; never allocates.
class KyZAN_BlockEvents
{
public:
    // Room for 455 events: the most bytes the engine writes into one block's MIDI buffer.
    static constexpr int bytesPerEvent = 3 + (int) sizeof (juce::int32) + (int) sizeof (juce::uint16);
    static constexpr int capacity = 4096 / bytesPerEvent;

    void clear() noexcept { count_ = 0; }
    int size() const noexcept { return count_; }

    void add (int sample, juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
    {
        if (count_ == capacity)
            return;

        int i = count_++;
        while (i > 0 && events_[(size_t) (i - 1)].sample > sample)
        {
            events_[(size_t) i] = events_[(size_t) (i - 1)];
            --i;
        }
        events_[(size_t) i] = { sample, { status, data1, data2 } };
    }

    // Appends every event to the buffer. An empty buffer takes them as one block of bytes
    // in the buffer's own layout (sample position, size, message), without a search per
    // event; otherwise each is inserted at its place. Events that would grow the buffer
    // beyond maxBytes are dropped.
    void writeTo (juce::MidiBuffer& midi, int maxBytes) const
    {
        if (count_ == 0)
            return;

        if (! midi.isEmpty())
        {
            for (int i = 0; i < count_; ++i)
                if (midi.data.size() + bytesPerEvent <= maxBytes)
                    midi.addEvent (events_[(size_t) i].bytes, 3, events_[(size_t) i].sample);
            return;
        }

        const int n = juce::jmin (count_, maxBytes / bytesPerEvent);
        std::array<juce::uint8, (size_t) (capacity * bytesPerEvent)> raw;
        auto* d = raw.data();
        for (int i = 0; i < n; ++i)
        {
            const auto sample = (juce::int32) events_[(size_t) i].sample;
            const auto numBytes = (juce::uint16) 3;
            std::memcpy (d, &sample, sizeof (sample));
            std::memcpy (d + sizeof (sample), &numBytes, sizeof (numBytes));
            std::memcpy (d + sizeof (sample) + sizeof (numBytes), events_[(size_t) i].bytes, 3);
            d += bytesPerEvent;
        }
        midi.data.addArray (raw.data(), n * bytesPerEvent);
    }

private:
    struct Event
    {
        int sample;
        juce::uint8 bytes[3];
    };
    std::array<Event, (size_t) capacity> events_ {};
    int count_ = 0;
};
