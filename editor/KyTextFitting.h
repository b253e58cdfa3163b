#pragma once

#include <JuceHeader.h>

// Fitting the text of the editor's boxes to their lines: a word wider than a line is
// shortened in its middle, a path breaks after its separators.
namespace kytext
{
// The message made to fit the box's lines. An absolute path in a line (up to a ": " or the
// line's end) is one word whose blanks do not break it (a file name with blanks stays on
// one line); it breaks only after its separators.
juce::String fitMessage (const juce::String& message, const juce::Font& font);
} // namespace kytext
