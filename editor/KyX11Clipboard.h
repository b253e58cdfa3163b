#pragma once

#include <JuceHeader.h>

// The X clipboard of this process, owned on an X connection and a thread of its own.
//
// The framework owns the clipboard with its message window, which answers other programs'
// requests only when the host runs the editor's events. A host whose GUI thread asks the
// clipboard and waits for the answer (Qt does after each change, for up to 5 s) then waits
// on itself. This owner's thread answers at once, whatever the host's threads do.
//
// Threads: copyText and getText on the message thread; the owner's thread alone uses its
// X connection. The text and the ownership flags are under the owner's mutex. Where no X
// display can be reached, both fall back to the framework's clipboard.
class KyX11Clipboard
{
public:
    // Owns CLIPBOARD and PRIMARY with the text: getText answers it from now on, and the
    // owner's thread takes the selections at once.
    static void copyText (const juce::String& text);
    // The text copied here while this process still owns CLIPBOARD, whole; otherwise what
    // the framework reads from the selection's owner.
    static juce::String getText();
};
