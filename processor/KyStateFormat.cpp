#include "KyStateFormat.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

juce::String KyStateFormat::formatNumber (double value)
{
    // std::to_chars never consults the locale; general format with 20 digits is printf's
    // "%.20g" in the C locale.
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 20);

    if (result.ec != std::errc())
        return "0";

    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

double KyStateFormat::readNumber (const juce::String& text)
{
    // The framework's own reader overflows a signed int on long exponents; from_chars
    // reads the same grammar without locale and without undefined behaviour.
    auto p = text.getCharPointer().findEndOfWhitespace();
    const char* start = p.getAddress();
    const char* end = start + std::strlen (start);

    if (start != end && *start == '+' && (end - start < 2 || start[1] != '-'))
        ++start;

    double number = 0.0;
    if (std::from_chars (start, end, number, std::chars_format::general).ec != std::errc())
        return 0.0;

    return number;
}

float KyStateFormat::toUnitValue (const juce::var& value)
{
    double number = 0.0;

    if (value.isString())
        number = readNumber (value.toString());
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        number = (double) value;

    if (! std::isfinite (number))
        return 0.0f;

    return (float) juce::jlimit (0.0, 1.0, number);
}

std::unique_ptr<juce::XmlElement> KyStateFormat::treeToXml (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> (tree.getType());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& v = tree.getProperty (name);

        if (v.isDouble() || v.isInt() || v.isInt64() || v.isBool())
            element->setAttribute (name, formatNumber ((double) v));
        else
            element->setAttribute (name, v.toString());
    }

    for (const auto& child : tree)
        if (auto childXml = treeToXml (child))
            element->addChildElement (childXml.release());

    return element;
}

namespace
{
bool hasTextContent (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (child->isTextElement() || hasTextContent (*child))
            return true;
    return false;
}

void removeTextContent (juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        removeTextContent (*child);
}

// The framework turns an attribute named "base64:" + name into a binary property named
// name (an empty one for "base64:" alone), which our texts never hold and which could not
// be written back as XML: such properties are dropped.
void dropForeignProperties (juce::ValueTree& tree)
{
    for (int i = tree.getNumProperties(); --i >= 0;)
    {
        const auto name = tree.getPropertyName (i);
        if (name.isNull() || tree.getProperty (name).isBinaryData())
            tree.removeProperty (name, nullptr);
    }

    for (auto child : tree)
        dropForeignProperties (child);
}
} // namespace

juce::ValueTree KyStateFormat::xmlToTree (const juce::XmlElement& element)
{
    juce::ValueTree tree;

    if (hasTextContent (element))
    {
        juce::XmlElement copy (element);
        removeTextContent (copy);
        tree = juce::ValueTree::fromXml (copy);
    }
    else
    {
        tree = juce::ValueTree::fromXml (element);
    }

    dropForeignProperties (tree);
    return tree;
}

juce::ValueTree KyStateFormat::numericCopy (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return {};

    juce::ValueTree copy (tree.getType());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        copy.setProperty (name, (double) toUnitValue (tree.getProperty (name)), nullptr);
    }

    for (const auto& child : tree)
        copy.appendChild (numericCopy (child), nullptr);

    return copy;
}

void KyStateFormat::writeChunk (const juce::XmlElement& xml, juce::MemoryBlock& destData)
{
    {
        juce::MemoryOutputStream out (destData, false);
        out.writeInt ((int) chunkMagic);
        out.writeInt (0);
        xml.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }

    const auto textLength = (juce::uint32) (destData.getSize() - 9);
    destData.copyFrom (&textLength, 4, 4);
    if constexpr (juce::ByteOrder::isBigEndian())
    {
        const auto swapped = juce::ByteOrder::swap (textLength);
        destData.copyFrom (&swapped, 4, 4);
    }
}

std::unique_ptr<juce::XmlElement> KyStateFormat::readChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return nullptr;

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    // A length that runs past the data means the chunk is cut or damaged: refused whole,
    // whatever the bytes present hold.
    if (storedLength <= 0 || storedLength > sizeInBytes - 8 || (size_t) storedLength > maxTextBytes)
        return nullptr;

    const auto textLength = (size_t) storedLength;

    if (! isValidUtf8 (bytes + 8, textLength))
        return nullptr;

    // Decoded from a copy with zero bytes behind it, so no decoder can step past the end.
    std::vector<char> text (textLength + 4, 0);
    std::memcpy (text.data(), bytes + 8, textLength);

    return parseStateText (juce::String::fromUTF8 (text.data(), (int) textLength));
}

namespace
{
// The length of the well-formed UTF-8 sequence of one Unicode character at p (at most
// end - p bytes), or 0 when the bytes there are not one.
size_t wellFormedSequenceLength (const unsigned char* p, const unsigned char* end) noexcept
{
    const auto lead = p[0];

    if (lead > 0 && lead < 0x80)
        return 1;

    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte

    if (lead >= 0xc2 && lead <= 0xdf)      length = 2;
    else if (lead == 0xe0)                 { length = 3; low = 0xa0; }
    else if (lead == 0xed)                 { length = 3; high = 0x9f; } // no surrogates
    else if (lead >= 0xe1 && lead <= 0xef) length = 3;
    else if (lead == 0xf0)                 { length = 4; low = 0x90; }
    else if (lead >= 0xf1 && lead <= 0xf3) length = 4;
    else if (lead == 0xf4)                 { length = 4; high = 0x8f; }
    else                                   return 0;

    if ((size_t) (end - p) < length || p[1] < low || p[1] > high)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;

    return length;
}
} // namespace

juce::String KyStateFormat::validName (const juce::String& text, int maxChars)
{
    // The string's own bytes, as the file system or the host gave them.
    const auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto* end = p + std::strlen (text.toRawUTF8());

    std::string valid;
    valid.reserve ((size_t) (end - p));
    int numChars = 0;

    while (p < end && numChars < maxChars)
    {
        if (const auto length = wellFormedSequenceLength (p, end))
        {
            valid.append (reinterpret_cast<const char*> (p), length);
            p += length;
        }
        else
        {
            valid.append ("\xef\xbf\xbd"); // U+FFFD
            ++p;
        }

        ++numChars;
    }

    return juce::String::fromUTF8 (valid.data(), (int) valid.size());
}

bool KyStateFormat::isValidUtf8 (const char* text, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* end = p + numBytes;

    while (p < end)
    {
        const auto length = wellFormedSequenceLength (p, end);
        if (length == 0)
            return false; // a zero byte, a stray or missing continuation, an overlong form, a surrogate
        p += length;
    }

    return true;
}
