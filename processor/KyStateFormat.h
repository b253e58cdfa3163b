#pragma once

#include <JuceHeader.h>
#include <memory>

// The texts of the saved state: the number format, the snapshot trees as XML, the host
// chunk ("VC2!", length, one-line XML, a terminating 0) and the reading of values that
// come from outside (chunks, preset files, clipboard text). Stateless; any thread.
class KyStateFormat
{
public:
    static constexpr juce::uint32 chunkMagic = 0x21324356; // "VC2!" read little-endian

    // A number with 20 significant digits in general notation, trailing zeros dropped,
    // exponent form below 0.0001; always with a '.' whatever the process locale.
    static juce::String formatNumber (double value);

    // A text read as a decimal number: leading blanks, a sign, digits with a point and an
    // exponent; reading stops at the first other character; no digits (or a number out
    // of the double range) read 0.
    static double readNumber (const juce::String& text);

    // A value as a number in 0..1: numbers as they are, texts read as decimal numbers
    // (leading blanks, sign, digits, point, exponent; reading stops at the first other
    // character). Anything non-numeric or non-finite reads 0; the result is clamped.
    static float toUnitValue (const juce::var& value);

    // The XML form of a value tree: element name = type, one attribute per property in
    // property order (numbers in formatNumber's form, texts unchanged), one child
    // element per child tree. Null for an invalid tree.
    static std::unique_ptr<juce::XmlElement> treeToXml (const juce::ValueTree& tree);

    // A value tree built from an element: the element name as type, every attribute as a
    // text property, every child element (text content skipped) as a child tree.
    static juce::ValueTree xmlToTree (const juce::XmlElement& element);

    // A deep copy of a snapshot tree whose every value is a number in 0..1 (toUnitValue),
    // for readers that should never see outside text.
    static juce::ValueTree numericCopy (const juce::ValueTree& tree);

    // Writes the chunk of an element into destData, replacing its content.
    static void writeChunk (const juce::XmlElement& xml, juce::MemoryBlock& destData);

    // The element of a chunk, or null when the chunk is short, has another magic, a stored
    // length of 0 or less, above maxTextBytes or one that runs past the data, or a text the
    // state reader refuses. Bytes after the stored length are not read.
    static std::unique_ptr<juce::XmlElement> readChunk (const void* data, int sizeInBytes);

    // The limits of the state reader, in one place. A state this program writes is at most
    // about half a megabyte of text (longer only by the names a musician types), nests
    // four deep (root, snapshot tree, track or chainer, snapshot), and its root
    // holds 1450 attributes (version, preset name and path, 1439 parameters, eight
    // instrument names) and three children (the snapshot trees); every tree node holds at
    // most eight children (tracks, chainers, snapshots) and at most 137 attributes (a
    // track snapshot's values). Outside text beyond any of these is refused whole.
    static constexpr size_t maxTextBytes = 4 * 1024 * 1024;
    static constexpr int maxNestingDepth = 4;
    static constexpr int maxRootAttributes = 1450;
    static constexpr int maxRootChildren = 3;
    static constexpr int maxNodeAttributes = 137;
    static constexpr int maxNodeChildren = 8;

    // Checks outside text, in one pass linear in its length, before anything parses it:
    // well-formed UTF-8 without zero bytes, at most maxTextBytes, one element whose tags
    // all match and close, with only blanks, comments and processing instructions around
    // it; attributes as name="value" or name='value' without '<' in the value; character
    // references only the five named ones and numbers of Unicode characters; no document
    // type declaration (whose entities the framework's parser expands without bound);
    // depth, attribute and child counts within the limits above. The result's message
    // says why a text is refused.
    static juce::Result checkStateText (const char* utf8, size_t numBytes);

    // The element of outside text that checkStateText lets through, made in the check's own
    // pass (linear in the text, without recursion; attribute values decoded, a name given
    // twice keeps its last value, text between tags left out); null (with the reason in
    // whyRefused, when given) otherwise. Names have to begin with a letter, '_' or ':', as
    // the framework's elements require.
    static std::unique_ptr<juce::XmlElement> parseStateText (const juce::String& text, juce::String* whyRefused = nullptr);

    // True when the bytes are well-formed UTF-8 without a zero byte: every sequence
    // complete, in its shortest form, of a Unicode character (no surrogate).
    static bool isValidUtf8 (const char* text, size_t numBytes);

    // A name from outside (a file name, a typed or loaded name) as the state may hold it:
    // every byte that does not start a well-formed UTF-8 sequence of a Unicode character
    // (surrogates and overlong forms included) is replaced by U+FFFD, and the result is
    // cut after maxChars characters. The writer escapes whatever remains in a form the
    // reader takes.
    static juce::String validName (const juce::String& text, int maxChars);

    // The names a state carries, bounded so that the largest state this program writes
    // stays far below maxTextBytes (about 474 KB on one line with every value at its
    // longest) and names alone never push a state past what the X11 clipboard hands over
    // whole (about 400,000 bytes): an instrument name at what a track strip shows, a
    // preset name at a file name's length, a preset path at a path's.
    static constexpr int maxInstrumentNameChars = 64;
    static constexpr int maxPresetNameChars = 255;
    static constexpr int maxPresetPathChars = 4096;
};
