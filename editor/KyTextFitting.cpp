#include "KyTextFitting.h"

namespace kytext
{
namespace
{
// The widest line of a box's message: with the icon's 80 pixels and the box's edges the box
// stays within the share of the owner's width the framework's box layout allows it (0.7).
constexpr int maxMessageLineWidth = 470;

// Shortens a text without separators in its middle until it fits, keeping both ends.
juce::String shortenInTheMiddle (const juce::String& text, const juce::Font& font, int maxWidth)
{
    if (font.getStringWidth (text) <= maxWidth)
        return text;

    for (int keep = text.length() - 1; keep > 1; --keep)
    {
        const auto shortened = text.substring (0, (keep + 1) / 2) + "..." + text.substring (text.length() - keep / 2);
        if (font.getStringWidth (shortened) <= maxWidth)
            return shortened;
    }
    return "...";
}

// A word of a message wider than a line: a path breaks after a separator (the whole path
// stays readable, the file name on the last line); a part still too wide, or a word without
// separators, is shortened in its middle.
juce::String fitWord (const juce::String& word, const juce::Font& font, int maxWidth)
{
    if (font.getStringWidth (word) <= maxWidth)
        return word;

    juce::StringArray parts;
    const auto separator = juce::File::getSeparatorChar();
    int begin = 0;
    for (int i = 1; i <= word.length(); ++i)
        if (i == word.length() || word[i] == separator)
        {
            parts.add (word.substring (begin, i));
            begin = i;
        }

    juce::StringArray lines;
    juce::String line;
    for (auto part : parts)
    {
        part = shortenInTheMiddle (part, font, maxWidth);
        if (line.isNotEmpty() && font.getStringWidth (line + part) > maxWidth)
        {
            lines.add (line);
            line.clear();
        }
        line += part;
    }
    lines.add (line);
    return lines.joinIntoString ("\n");
}

// The words of a text with every word wider than a line made to fit.
juce::String fitWords (const juce::String& text, const juce::Font& font)
{
    juce::StringArray words;
    words.addTokens (text, " ", {});
    for (auto& word : words)
        word = fitWord (word, font, maxMessageLineWidth);
    return words.joinIntoString (" ");
}
} // namespace

juce::String fitMessage (const juce::String& message, const juce::Font& font)
{
    const juce::String noBreakSpace (juce::CharPointer_UTF8 ("\xc2\xa0"));
    juce::StringArray lines;
    lines.addLines (message);

    for (auto& line : lines)
    {
        const int pathStart = line.startsWithChar (juce::File::getSeparatorChar())
                                  ? 0
                                  : line.indexOf (" " + juce::File::getSeparatorString()) + 1;

        if (pathStart <= 0 && ! line.startsWithChar (juce::File::getSeparatorChar()))
        {
            line = fitWords (line, font);
            continue;
        }

        int pathEnd = line.indexOf (pathStart, ": ");
        if (pathEnd < 0)
            pathEnd = line.length();

        const auto path = line.substring (pathStart, pathEnd).replace (" ", noBreakSpace);
        const auto before = line.substring (0, pathStart).trimEnd();
        line = (before.isEmpty() ? juce::String() : fitWords (before, font) + " ") + fitWord (path, font, maxMessageLineWidth)
             + fitWords (line.substring (pathEnd), font);
    }
    return lines.joinIntoString ("\n");
}
} // namespace kytext
