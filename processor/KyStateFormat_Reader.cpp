// The state reader: checks outside text against the limits and the grammar of the state
// and, for a text it lets through, makes the element in the same pass.
#include "KyStateFormat.h"
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace
{
bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The framework's parser takes the same characters as part of a name, and more beyond
// ASCII: a name ends at the first other byte, which then has to be markup.
bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

// The framework's parser takes the named references in any letter case.
bool equalsIgnoringAsciiCase (const char* text, const char* lowerCaseWord, size_t length) noexcept
{
    for (size_t i = 0; i < length; ++i)
        if ((text[i] >= 'A' && text[i] <= 'Z' ? (char) (text[i] - 'A' + 'a') : text[i]) != lowerCaseWord[i])
            return false;
    return true;
}

class StateTextCheck
{
public:
    // With build set, the pass also makes the element it reads (attributes decoded, text
    // between the tags, comments and instructions left out), in the same linear pass.
    StateTextCheck (const char* text, size_t numBytes, bool build = false)
        : p (text), end (text + numBytes), building (build)
    {
    }

    std::unique_ptr<juce::XmlElement> takeElement() { return std::move (root); }

    juce::Result run()
    {
        if (! skipMarkupAround())
            return result();

        if (p == end || *p != '<' || startsWith ("<!"))
            return refuse ("it holds no element");

        if (! readElement())
            return result();

        if (! skipMarkupAround())
            return result();

        if (p != end)
            return refuse ("text follows the element");

        return juce::Result::ok();
    }

private:
    struct OpenElement
    {
        std::string_view name;
        int numChildren = 0;
    };

    const char* p;
    const char* const end;
    OpenElement open[KyStateFormat::maxNestingDepth];
    int depth = 0;
    juce::String problem;

    const bool building;
    std::unique_ptr<juce::XmlElement> root;
    juce::XmlElement* made[KyStateFormat::maxNestingDepth] {};
    std::string value; // the attribute value being decoded

    // The framework's element and attribute names begin with a letter, '_' or ':'.
    static bool isNameStart (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    void appendCodePoint (juce::uint32 code)
    {
        char bytes[4];
        juce::CharPointer_UTF8 writer (bytes);
        writer.write ((juce::juce_wchar) code);
        value.append (bytes, (size_t) (writer.getAddress() - bytes));
    }

    juce::Result result() const { return juce::Result::fail (problem); }

    juce::Result refuse (const juce::String& why)
    {
        fail (why);
        return result();
    }

    bool fail (const juce::String& why)
    {
        if (problem.isEmpty())
            problem = why;
        return false;
    }

    bool cutShort()
    {
        return fail (depth > 0 ? "it ends inside <" + juce::String (open[depth - 1].name.data(), open[depth - 1].name.size()) + ">"
                               : juce::String ("it ends inside a tag"));
    }

    bool startsWith (const char* marker) const noexcept
    {
        const auto length = std::strlen (marker);
        return (size_t) (end - p) >= length && std::memcmp (p, marker, length) == 0;
    }

    // Moves past the next occurrence of marker.
    bool skipPast (const char* marker) noexcept
    {
        const auto at = std::string_view (p, (size_t) (end - p)).find (marker);
        if (at == std::string_view::npos)
            return false;
        p += at + std::strlen (marker);
        return true;
    }

    bool skipBlanks() noexcept
    {
        const auto* start = p;
        while (p != end && isBlank (*p))
            ++p;
        return p != start;
    }

    std::string_view readName() noexcept
    {
        const auto* start = p;
        while (p != end && isNameChar (*p))
            ++p;
        return { start, (size_t) (p - start) };
    }

    // A comment or a processing instruction (the declaration among them) at p, skipped.
    // Returns false at other text, or with a problem set when the section is not closed.
    bool skipSection()
    {
        if (startsWith ("<!--"))
        {
            p += 4;
            return skipPast ("-->") || cutShort();
        }

        if (startsWith ("<?"))
        {
            p += 2;
            return skipPast ("?>") || cutShort();
        }

        return false;
    }

    // Blanks, comments and processing instructions before and after the element.
    bool skipMarkupAround()
    {
        for (;;)
        {
            skipBlanks();
            if (! skipSection())
                return problem.isEmpty();
        }
    }

    // A character reference at p (on its '&'): one of the five named ones, or the number
    // of a Unicode character, decimal or hexadecimal, ended by ';'.
    // With decode set, the character it stands for is appended to value.
    bool readReference (bool decode = false)
    {
        ++p;

        static constexpr struct { const char* name; char character; } named[] = {
            { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
        };

        for (const auto& n : named)
        {
            const auto length = std::strlen (n.name);
            if ((size_t) (end - p) >= length && equalsIgnoringAsciiCase (p, n.name, length))
            {
                p += length;
                if (decode)
                    value.push_back (n.character);
                return true;
            }
        }

        if (p == end || *p != '#')
            return fail ("it holds an unknown character reference");

        ++p;
        const bool hex = p != end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        juce::int64 code = 0;
        int digits = 0;

        for (; p != end && *p != ';'; ++p, ++digits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                  : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

            if (digit < 0 || digits >= 8)
                return fail ("it holds a malformed character reference");

            code = code * (hex ? 16 : 10) + digit;
        }

        if (p == end)
            return cutShort();

        ++p;

        if (digits == 0 || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail ("it holds a malformed character reference");

        if (decode)
            appendCodePoint ((juce::uint32) code);

        return true;
    }

    int attributeLimit() const noexcept
    {
        return depth == 1 ? KyStateFormat::maxRootAttributes : KyStateFormat::maxNodeAttributes;
    }

    int childLimit() const noexcept
    {
        return depth == 1 ? KyStateFormat::maxRootChildren : KyStateFormat::maxNodeChildren;
    }

    // A start tag at p (on its '<'), with its attributes. Pushes the element unless it
    // closes itself.
    bool readStartTag()
    {
        ++p;
        const auto name = readName();

        if (name.empty())
            return p == end ? cutShort() : fail ("it holds a tag without a name");

        if (depth > 0 && ++open[depth - 1].numChildren > childLimit())
            return fail ("an element holds more children than a state has");

        if (depth == KyStateFormat::maxNestingDepth)
            return fail ("its elements nest deeper than a state's");

        if (! isNameStart (name.front()))
            return fail ("it holds a name that does not begin with a letter");

        open[depth++] = { name, 0 };
        int numAttributes = 0;
        juce::XmlElement* element = nullptr;

        if (building)
        {
            element = new juce::XmlElement (juce::String::fromUTF8 (name.data(), (int) name.size()));
            if (depth == 1)
                root.reset (element);
            else
                made[depth - 2]->addChildElement (element);
            made[depth - 1] = element;
        }

        for (;;)
        {
            const bool blank = skipBlanks();

            if (p == end)
                return cutShort();

            if (*p == '>')
            {
                ++p;
                return true;
            }

            if (*p == '/')
            {
                if (end - p < 2)
                    return cutShort();
                if (p[1] != '>')
                    return fail ("it holds a malformed tag");
                p += 2;
                --depth;
                return true;
            }

            const auto attributeName = blank ? readName() : std::string_view();

            if (attributeName.empty())
                return fail ("it holds a malformed tag");

            if (! isNameStart (attributeName.front()))
                return fail ("it holds a name that does not begin with a letter");

            skipBlanks();
            if (p == end)
                return cutShort();
            if (*p != '=')
                return fail ("it holds an attribute without a value");

            ++p;
            skipBlanks();
            if (p == end)
                return cutShort();
            if (*p != '"' && *p != '\'')
                return fail ("it holds an attribute without quotes");

            const char quote = *p++;
            value.clear();

            for (;;)
            {
                if (p == end)
                    return cutShort();
                if (*p == quote)
                    break;
                if (*p == '<')
                    return fail ("it holds a '<' inside an attribute");
                if (*p == '&')
                {
                    if (! readReference (building))
                        return false;
                }
                else
                {
                    // The run up to the next markup at once.
                    const auto* start = p;
                    while (p != end && *p != quote && *p != '<' && *p != '&')
                        ++p;
                    if (building)
                        value.append (start, (size_t) (p - start));
                }
            }

            ++p;

            // A name given twice keeps its last value.
            if (building)
                element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributeName.data(), (int) attributeName.size())),
                                       juce::String::fromUTF8 (value.data(), (int) value.size()));

            if (++numAttributes > attributeLimit())
                return fail ("an element holds more attributes than a state has");
        }
    }

    // An end tag at p (on its "</"): it has to close the innermost open element.
    bool readEndTag()
    {
        p += 2;
        const auto name = readName();
        skipBlanks();

        if (p == end)
            return cutShort();

        if (*p != '>' || name != open[depth - 1].name)
            return fail ("its closing tag </" + juce::String (name.data(), name.size()) + "> does not match <"
                         + juce::String (open[depth - 1].name.data(), open[depth - 1].name.size()) + ">");

        ++p;
        --depth;
        return true;
    }

    // The element at p with everything inside it, read without recursion.
    bool readElement()
    {
        if (! readStartTag())
            return false;

        while (depth > 0)
        {
            // Text between the tags: the framework's parser keeps it, the state reads none.
            while (p != end && *p != '<')
            {
                if (*p == '&')
                {
                    if (! readReference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            if (p == end)
                return cutShort();

            if (startsWith ("</"))
            {
                if (! readEndTag())
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                p += 9;
                if (! skipPast ("]]>"))
                    return cutShort();
            }
            else if (startsWith ("<!--") || startsWith ("<?"))
            {
                const bool instruction = startsWith ("<?");
                if (! skipSection())
                    return false;

                // The framework's parser loops for ever on text that follows a processing
                // instruction inside an element (it goes back to the instruction for the
                // text and stops at it again).
                if (instruction)
                {
                    if (! skipMarkupAround())
                        return false;
                    if (p != end && *p != '<')
                        return fail ("it holds text after a processing instruction inside an element");
                }
            }
            else if (startsWith ("<!"))
            {
                return fail ("it holds a declaration inside an element");
            }
            else if (! readStartTag())
            {
                return false;
            }
        }

        return true;
    }
};
} // namespace

juce::Result KyStateFormat::checkStateText (const char* utf8, size_t numBytes)
{
    if (numBytes > maxTextBytes)
        return juce::Result::fail ("it is larger than any state");

    // The framework's decoder steps over as many bytes as a lead byte announces, also
    // over the end of the text: only well-formed UTF-8 goes further.
    if (! isValidUtf8 (utf8, numBytes))
        return juce::Result::fail ("it is not UTF-8 text");

    return StateTextCheck (utf8, numBytes).run();
}

std::unique_ptr<juce::XmlElement> KyStateFormat::parseStateText (const juce::String& text, juce::String* whyRefused)
{
    const auto* raw = text.toRawUTF8();
    const auto numBytes = std::strlen (raw);
    auto check = numBytes > maxTextBytes ? juce::Result::fail ("it is larger than any state")
                 : ! isValidUtf8 (raw, numBytes) ? juce::Result::fail ("it is not UTF-8 text")
                                                 : juce::Result::ok();

    // The element is made by the check's own pass: the framework's parser takes time
    // quadratic in the character references of a value (each appends to the value's end
    // by measuring it again).
    std::unique_ptr<juce::XmlElement> xml;
    if (check.wasOk())
    {
        StateTextCheck reader (raw, numBytes, true);
        check = reader.run();
        if (check.wasOk())
            xml = reader.takeElement();
    }

    if (check.failed())
    {
        if (whyRefused != nullptr)
            *whyRefused = check.getErrorMessage();
        return nullptr;
    }

    return xml;
}
