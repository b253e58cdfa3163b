#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <cstdint>

// Output state of a sequencer block: the note it plays, the notes it has switched on,
// and the step it publishes.
//
// Threads: outNote_ is written by parameter changes (any thread) and read by the audio
// thread. publishedStepPos_ is written by the audio thread and copied into stepPos_ by the
// engine's step-position publisher on the message thread; stepPos_ is read by the editor.
// The rest belongs to the audio thread.
class KyZAN_SBV2_StepPosNoteOutHandler
{
public:
    static constexpr int notPublished = -1;

    // A note that has been switched on and not yet off.
    struct SoundingNote
    {
        juce::uint8 offStatus = 0x80; // note-off status byte with the note's channel
        juce::uint8 note = 0;
        std::int64_t offAt = 0;       // sample clock position of its note-off
    };

    // Fixed ring of sounding notes, oldest first; in operation it holds at most one.
    class NoteOffQueue
    {
    public:
        static constexpr int capacity = 4;
        bool empty() const noexcept { return count_ == 0; }
        int size() const noexcept { return count_; }
        SoundingNote& front() noexcept { return entries_[(size_t) head_]; }
        void push (const SoundingNote& n) noexcept
        {
            if (count_ == capacity)
                pop(); // never reached in operation: drop the oldest rather than grow
            entries_[(size_t) ((head_ + count_) % capacity)] = n;
            ++count_;
        }
        void pop() noexcept
        {
            if (count_ > 0)
            {
                head_ = (head_ + 1) % capacity;
                --count_;
            }
        }
        void clear() noexcept { head_ = count_ = 0; }

    private:
        std::array<SoundingNote, capacity> entries_ {};
        int head_ = 0;
        int count_ = 0;
    };

    virtual ~KyZAN_SBV2_StepPosNoteOutHandler() = default;

    juce::Value stepPos_;
    std::atomic<int> publishedStepPos_ { notPublished };
    std::atomic<int> outNote_ { 0 };
    NoteOffQueue noteOffQueue_;
    int currentStep_ = -1;
    juce::Random stepRandom_;
};
