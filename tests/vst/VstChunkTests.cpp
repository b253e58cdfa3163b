// The host state chunk through the binary interface, as a host restores a project.
#include <gtest/gtest.h>
#include "VstHost.h"
#include "../common/HostileStateTexts.h"

using vsthost::Host;

namespace
{
std::string getChunk (Host& host)
{
    void* data = nullptr;
    const auto size = host.dispatch (effGetChunk, 0, 0, &data);
    return data != nullptr && size > 0 ? std::string (static_cast<const char*> (data), (size_t) size) : std::string();
}

// "VC2!", the text's length, the text and a terminating 0.
void setChunkText (Host& host, const std::string& text)
{
    std::string chunk = "VC2!";
    const auto length = (std::uint32_t) text.size();
    for (int shift = 0; shift < 32; shift += 8)
        chunk += (char) ((length >> shift) & 0xff);
    chunk += text;
    chunk += '\0';
    host.dispatch (effSetChunk, 0, (t_fstPtrInt) chunk.size(), chunk.data());
}

std::string textOf (const std::string& chunk)
{
    return chunk.size() > 9 ? chunk.substr (8, chunk.size() - 9) : std::string();
}
} // namespace

TEST (VstChunk, HostileStatesAreRefusedWholeAndChangeNothing)
{
    // A fresh instance: a host edit would mark its preset name as modified a moment later.
    Host host (KYZAN_VST_MODULE);
    const auto before = getChunk (host);
    ASSERT_GT (before.size(), 9u);

    for (const auto& c : kytest::hostileStateTexts (textOf (before)))
    {
        SCOPED_TRACE (c.what);
        setChunkText (host, c.text);
        EXPECT_TRUE (getChunk (host) == before);
    }

    // The same state, whole, loads.
    setChunkText (host, kytest::markedState (textOf (before)));
    EXPECT_NE (getChunk (host).find ("presetName=\"Hostile\""), std::string::npos);
}
