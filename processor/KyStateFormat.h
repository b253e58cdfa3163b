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
    // length of 0 or less or one that runs past the data, or a text that does not parse as
    // a document. Bytes after the stored length are not read.
    static std::unique_ptr<juce::XmlElement> readChunk (const void* data, int sizeInBytes);

    // Parses outside text as an XML document. Refuses text that is not well-formed UTF-8,
    // text whose elements nest deeper than maxNestingDepth (the parser recurses per
    // level), text with a document type declaration (whose entities the parser
    // expands without bound) and text with a malformed character reference (on which
    // the parser can step past the end of the text).
    static std::unique_ptr<juce::XmlElement> parseStateText (const juce::String& text);

    // True when the bytes are well-formed UTF-8 without a zero byte.
    static bool isValidUtf8 (const char* text, size_t numBytes);

    // The state's trees nest four deep; anything far deeper is not a state of ours.
    static constexpr int maxNestingDepth = 64;

    // True when the text holds a document type declaration, a malformed character
    // reference or elements nested deeper than the limit. Counts generously (markup inside comments and similar sections
    // counts too), never less deep than the parser will recurse.
    static bool hasUnsafeMarkup (const juce::String& text, int limit);
};
