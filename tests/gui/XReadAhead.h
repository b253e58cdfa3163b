#pragma once

#include <JuceHeader.h>

namespace kyx
{
// Resizes a window of the framework's on its own display connection, as a host resizes the
// window it gave the editor, then makes a round trip that reads the server's notice of it
// into Xlib's queue: nothing is left on the connection to wake the framework. Returns how
// many events then wait in the queue.
int resizeWithTheNoticeReadAhead (juce::ComponentPeer& peer, int width, int height);
} // namespace kyx
