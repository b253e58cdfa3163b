#pragma once

#include <JuceHeader.h>

// File access for paths that outside text or other programs may have put anything at: a
// FIFO, a device, a folder, a huge file or a planted link. Nothing here can block on a
// file: a file is opened without waiting (O_NONBLOCK) and refused unless fstat shows a
// regular file. Any thread.
class KySafeFile
{
public:
    // True when something (anything, a dangling link included) has this name.
    static bool exists (const juce::File& file);

    // True when the path names a regular file, directly or through links. Opens nothing.
    static bool isRegularFile (const juce::File& file);

    // Reads a whole regular file (or a link to one) of at most maxBytes into bytes. Fails,
    // saying why, for anything else: missing, not a regular file, larger than maxBytes, or
    // unreadable.
    static juce::Result readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes);

    // Creates a new file in folder named prefix followed by a random part, never through an
    // existing name or link (O_CREAT | O_EXCL | O_NOFOLLOW), writes the bytes to disk and
    // sets created to it. On failure nothing is left behind and the result says why.
    static juce::Result writeNewFile (const juce::File& folder, const juce::String& prefix,
                                      const juce::MemoryBlock& bytes, juce::File& created);
};
