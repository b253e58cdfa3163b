#include <gtest/gtest.h>
#include "../VstHost.h"
#include "HostWindow.h"
#include "../../common/FifoWatchdog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The editor as a host opens it: asked for its size, opened into a window of the host's
// own, kept alive by idle calls, clicked with the real pointer and closed again, while the
// host's audio thread plays.
using vsthost::Host;

namespace
{
constexpr int windowX = 120, windowY = 140;
// The middle of the first step cell of track 1's block 1 (the lowest strip) in the editor
// at its default size 882 x 329; the cell spans (37, 271, 34, 14).
constexpr int stepCellX = 54, stepCellY = 278;
// The middle of the top bar's Redo button at that size; it spans (684, 6, 40, 13).
constexpr int redoX = 704, redoY = 12;

void sleepMs (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

// A click of the real pointer where it stands, let go at once as a musician's is: the
// framework takes a press held 300 ms or more for a long press (a drag), however slowly the
// host's idle calls come.
void clickPointer()
{
    hostwindow::pressButton (true);
    sleepMs (20);
    hostwindow::pressButton (false);
}

// Gives the plugin idle time as a host's GUI thread does, about 60 times a second.
void idle (Host& host, hostwindow::Window& window, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    do
    {
        host.dispatch (effEditIdle);
        window.pumpEvents();
        sleepMs (15);
    } while (std::chrono::steady_clock::now() < end);
}

// Idles until the condition holds or the time runs out.
template <typename Condition>
bool idleUntil (Host& host, hostwindow::Window& window, Condition condition, int timeoutMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        idle (host, window, 15);
    }
    return true;
}

// Polls what the display shows, without idle calls (so the plugin runs nothing more): for
// what the plugin did at once, which the X server shows when it gets to it.
template <typename Condition>
bool displayShows (hostwindow::Window& window, Condition condition, int timeoutMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        window.pumpEvents();
        sleepMs (5);
    }
    return true;
}

// The settings file the module reads when it is created and writes when it is closed.
std::filesystem::path settingsFile()
{
    const char* configHome = std::getenv ("XDG_CONFIG_HOME");
    return std::filesystem::path (configHome != nullptr ? configHome : "/tmp") / "Tesmaro" / "KY-ZAN_vell.ini";
}

// The size the plugin's editor asks for (effEditGetRect).
std::pair<int, int> editorSize (Host& host)
{
    ERect* rect = nullptr;
    host.dispatch (effEditGetRect, 0, 0, &rect);
    if (rect == nullptr)
        return { 0, 0 };
    return { rect->right - rect->left, rect->bottom - rect->top };
}

// The host's audio thread: blocks of 512 samples at about the real rate, transport running.
class AudioThread
{
public:
    explicit AudioThread (Host& h) : host (h)
    {
        host.start (44100.0, 512);
        host.timeInfo.tempo = 120.0;
        host.timeInfo.ppqPos = 0.0;
        host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
        thread = std::thread ([this]
        {
            while (! stopRequested)
            {
                host.process (512);
                noteOns += countNoteOns();
                sleepMs (11);
            }
        });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopRequested = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> noteOns { 0 };

private:
    int countNoteOns()
    {
        int n = 0;
        for (const auto& e : host.received)
            n += ((e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] > 0) ? 1 : 0;
        host.received.clear();
        return n;
    }

    Host& host;
    std::atomic<bool> stopRequested { false };
    std::thread thread;
};

class HostDisplay : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE (hostwindow::prepareDisplay()) << "no X display: run under Xvfb";

        // Run with a window manager (run-under-xvfb-with-openbox.sh): it must be there.
        if (const char* expected = std::getenv ("KYZAN_WINDOW_MANAGER"))
        {
            std::string name;
            for (int tries = 0; tries < 100 && (name = hostwindow::windowManagerName()) != expected; ++tries)
                sleepMs (50);
            ASSERT_EQ (name, expected) << "the window manager does not run on the display";
            std::printf ("window manager: %s\n", name.c_str());
        }
    }
};

const auto* const hostDisplay = ::testing::AddGlobalTestEnvironment (new HostDisplay());

// Resident memory of this process in kilobytes.
long residentKb()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

// How many pixels of a row of the editor show the track area's grey.
int greyPixelsInRow (const hostwindow::Window& window, int localY, int width)
{
    std::vector<unsigned int> rgb;
    if (! window.grab (window.screenX(), window.screenY() + localY, width, 1, rgb))
        return 0;
    int n = 0;
    for (auto px : rgb)
        n += px == 0x3f3f3f ? 1 : 0;
    return n;
}
// The screen inside the host's window, 0xRRGGBB row by row.
std::vector<unsigned int> editorPixels (const hostwindow::Window& window, int width, int height)
{
    std::vector<unsigned int> rgb;
    window.grab (window.screenX(), window.screenY(), width, height, rgb);
    return rgb;
}

int differingPixels (const std::vector<unsigned int>& a, const std::vector<unsigned int>& b)
{
    int n = 0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// Whether a box or browser shows inside the editor: the editor's picture differs from one
// taken without it in thousands of pixels (a control under the pointer, or a changed value,
// in far fewer).
bool boxShows (const hostwindow::Window& window, int width, int height, const std::vector<unsigned int>& withoutBox)
{
    return differingPixels (withoutBox, editorPixels (window, width, height)) > 2000;
}

// Whether the box or browser a picture of the editor shows has gone: the picture now differs
// from that one in thousands of pixels.
bool boxGone (const hostwindow::Window& window, int width, int height, const std::vector<unsigned int>& withBox)
{
    return differingPixels (withBox, editorPixels (window, width, height)) > 2000;
}

// The editor's picture once its painting has settled (a busy machine paints it late): two
// grabs a tenth of a second apart agree, polled up to a generous deadline.
std::vector<unsigned int> settledPixels (Host& host, hostwindow::Window& window, int width, int height)
{
    auto last = editorPixels (window, width, height);
    idleUntil (host, window, [&]
    {
        idle (host, window, 100);
        auto now = editorPixels (window, width, height);
        const bool same = now == last;
        last = std::move (now);
        return same;
    });
    return last;
}
} // namespace

TEST (VstEditor, OpensIntoTheHostWindowPaintsAndCloses)
{
    Host host (KYZAN_VST_MODULE);
    ASSERT_NE (host.effect->flags & effFlagsHasEditor, 0);

    const auto [width, height] = editorSize (host);
    EXPECT_EQ (width, 882);
    EXPECT_EQ (height, 329);

    hostwindow::Window window (windowX, windowY, width, height);
    ASSERT_TRUE (window.isOpen()) << "no X display: run under Xvfb";

    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
    EXPECT_TRUE (idleUntil (host, window, [&] { return window.numChildren() == 1; }));

    // The editor has painted into the host's window: the track area's grey fills the
    // row just above the tooltip bar from edge to edge.
    EXPECT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
    // Drawn by the software renderer into the plugin's own window: no OpenGL window below it.
    EXPECT_EQ (window.numDescendants(), 1);

    host.dispatch (effEditClose);
    EXPECT_TRUE (idleUntil (host, window, [&] { return window.numChildren() == 0; }));
}

// Opening and closing the editor many times while the host plays: nothing crashes, the
// music goes on, and memory does not grow with every opening.
TEST (VstEditor, OpensAndClosesManyTimesWhileTheHostPlays)
{
    Host host (KYZAN_VST_MODULE);
    auto* e = host.effect;
    for (int step = 0; step < 8; ++step)
        e->setParameter (e, 3 + step, 1.0f); // t1_b1_stp1..8 on

    const auto [width, height] = editorSize (host);
    hostwindow::Window window (windowX, windowY, width, height);
    ASSERT_TRUE (window.isOpen());

    AudioThread audio (host);

    const auto openAndClose = [&]
    {
        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
        idle (host, window, 60);
        host.dispatch (effEditClose);
        idle (host, window, 20);
    };

    for (int i = 0; i < 3; ++i)
        openAndClose();
    const long before = residentKb();
    constexpr int cycles = 25;
    for (int i = 0; i < cycles; ++i)
        openAndClose();
    const long grown = residentKb() - before;
    std::printf ("resident memory grew by %ld kB over %d openings\n", grown, cycles);

    audio.stop();
    EXPECT_GT (audio.noteOns.load(), 0);
    EXPECT_EQ (window.numChildren(), 0);
    // A leaked editor with its panels and looks costs far more than this per opening. Under
    // AddressSanitizer freed memory stays quarantined, so the bound means nothing there;
    // LeakSanitizer checks for leaks instead.
#if ! defined (__SANITIZE_ADDRESS__)
    EXPECT_LT (grown, cycles * 200) << grown << " kB after " << cycles << " openings";
#endif
}

namespace
{
// Drags the resize corner (the 13-pixel square at the bottom right of the editor) 118 px
// right and 44 px down with the real pointer: the 882 x 329 editor asks for 1000 x 373.
void dragResizeCorner (Host& host, hostwindow::Window& window, int width, int height)
{
    const int startX = window.screenX() + width - 6, startY = window.screenY() + height - 6;
    hostwindow::movePointer (startX, startY);
    idle (host, window, 50);
    hostwindow::pressButton (true);
    idle (host, window, 50);
    for (int i = 1; i <= 12; ++i)
    {
        hostwindow::movePointer (startX + 118 * i / 12, startY + 44 * i / 12);
        idle (host, window, 20);
    }
    hostwindow::pressButton (false);
}
} // namespace

// Dragging the editor's resize corner with the real pointer asks the host to resize its
// window to the new size, at the editor's fixed ratio.
TEST (VstEditor, CornerDragAsksTheHostForTheNewSize)
{
    {
        Host host (KYZAN_VST_MODULE);
        const auto [width, height] = editorSize (host);
        hostwindow::Window window (windowX, windowY, width, height);
        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
        ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));

        dragResizeCorner (host, window, width, height);
        idle (host, window, 50);

        EXPECT_TRUE (idleUntil (host, window, [&] { return host.requestedWidth == 1000; }));
        EXPECT_EQ (host.requestedHeight, 373);
        EXPECT_EQ (editorSize (host), std::make_pair (1000, 373));

        host.dispatch (effEditClose);
        idle (host, window, 50);
    }
    // A slow machine gives the editor time to remember the new size: the next test's
    // editor would open at it.
    std::filesystem::remove (settingsFile());
}

// With OpenGL chosen in the settings file the editor renders through OpenGL (Mesa's
// software renderer under Xvfb) inside the host's window, and opens and closes cleanly.
TEST (VstEditor, RendersThroughOpenGLWhenTheSettingsSaySo)
{
#if defined (__SANITIZE_ADDRESS__)
    // JUCE 7's OpenGL context on Linux never frees the X visual info it asks for, and Mesa's
    // software renderer keeps allocations that LeakSanitizer reports; the plain build runs it.
    GTEST_SKIP() << "OpenGL under LeakSanitizer";
#endif
    const char* configHome = std::getenv ("XDG_CONFIG_HOME");
    ASSERT_NE (configHome, nullptr);
    const auto folder = std::filesystem::path (configHome) / "Tesmaro";
    std::filesystem::create_directories (folder);
    const auto settings = folder / "KY-ZAN_vell.ini";
    {
        std::ofstream out (settings);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
               "  <VALUE name=\"openglonoff\" val=\"1\"/>\n</PROPERTIES>\n";
    }

    {
        Host host (KYZAN_VST_MODULE);
        const auto [width, height] = editorSize (host);
        hostwindow::Window window (windowX, windowY, width, height);
        for (int i = 0; i < 3; ++i)
        {
            host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
            EXPECT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }))
                << "opening " << i;
            // The OpenGL context's window sits inside the plugin's window.
            EXPECT_TRUE (idleUntil (host, window, [&] { return window.numDescendants() == 2; })) << "opening " << i;
            host.dispatch (effEditClose);
            EXPECT_TRUE (idleUntil (host, window, [&] { return window.numChildren() == 0; }));
        }
    }

    std::filesystem::remove (settings);
}

// A click with the real pointer on a step cell of the editor, opened by the host into its
// own window, changes the step's parameter as the host sees it (getParameter and the
// plugin's automation callback), and the host then hears the step played.
// The state a host takes with effGetChunk stays as given until its next effGetChunk or
// effClose, also once an editor has been opened (the framework's client frees its own copy
// two seconds after it was taken, on a timer the editor starts), and while the host idles it.
TEST (VstEditor, TheChunkAHostTookStaysUntilItTakesTheNext)
{
    Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    const auto [width, height] = editorSize (host);
    hostwindow::Window window (windowX, windowY, width, height);
    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
    idle (host, window, 100);

    void* data = nullptr;
    const auto size = (size_t) host.dispatch (effGetChunk, 0, 0, &data);
    ASSERT_NE (data, nullptr);
    ASSERT_GT (size, 1000u);
    const std::string taken (static_cast<const char*> (data), size);
    // The host writes a value, idles the editor a few seconds and saves another effect's
    // state meanwhile, then reads the chunk it took.
    host.effect->setParameter (host.effect, 41, 0.25f);
    idle (host, window, 3000);
    {
        Host other (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        other.effect->setParameter (other.effect, 41, 0.5f);
        for (int n = 0; n < 4; ++n)
            vsthost::chunkOf (other);
    }
    EXPECT_EQ (std::string (static_cast<const char*> (data), size), taken) << "the chunk changed under the host";

    host.dispatch (effEditClose);
    idle (host, window, 30);
    // A second chunk holds the write; the first one was the host's until then.
    const auto next = vsthost::chunkOf (host);
    EXPECT_NE (std::string (next.begin(), next.end()), taken);
}

TEST (VstEditor, ClickOnAStepCellIsHeardFromTheHost)
{
    Host host (KYZAN_VST_MODULE);
    auto* e = host.effect;
    constexpr int firstGate = 3; // t1_b1_stp1; t1_b1_stp2 to stp8 follow it
    for (int step = 0; step < 8; ++step)
        ASSERT_EQ (e->getParameter (e, firstGate + step), 0.0f);

    const auto [width, height] = editorSize (host);
    hostwindow::Window window (windowX, windowY, width, height);
    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
    ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));

    // The first step cell of track 1's block 1 (the lowest strip) at the default size.
    hostwindow::movePointer (window.screenX() + stepCellX, window.screenY() + stepCellY);
    idle (host, window, 60);
    clickPointer();

    EXPECT_TRUE (idleUntil (host, window, [&] { return e->getParameter (e, firstGate) == 1.0f; }));
    for (int step = 1; step < 8; ++step)
        EXPECT_EQ (e->getParameter (e, firstGate + step), 0.0f) << step;
    const auto automated = host.automated();
    EXPECT_NE (std::find (automated.begin(), automated.end(), std::make_pair (firstGate, 1.0f)), automated.end());

    host.dispatch (effEditClose);
    idle (host, window, 30);

    // Played: track 1's note (36) on its channel (1) at the first step of the first beat.
    host.start (44100.0, 512);
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    int noteOns = 0;
    for (int block = 0; block < 100; ++block)
    {
        host.received.clear();
        host.process (512);
        for (const auto& m : host.received)
            if (m.bytes[0] == 0x90 && m.bytes[1] == 36 && m.bytes[2] > 0)
                ++noteOns;
    }
    EXPECT_GT (noteOns, 0);
}

namespace
{
// The middle of the top bar's ">" preset arrow in the editor at its default size 882 x 329;
// the button spans (577, 5, 15, 14).
constexpr int presetRightX = 584, presetRightY = 12;
// The "OK" of a message box of three text lines over the editor.
constexpr int messageOkX = 433, messageOkY = 243;

// The plugin's state chunk as a host saves it: a 4-byte mark, the text's length, the text
// and a closing zero byte.
std::string stateChunk (Host& host)
{
    void* data = nullptr;
    const auto size = (size_t) host.dispatch (effGetChunk, 0, 0, &data);
    return data != nullptr ? std::string (static_cast<const char*> (data), size) : std::string();
}

std::string textOfChunk (const std::string& chunk)
{
    return chunk.size() > 9 ? chunk.substr (8, chunk.size() - 9) : std::string();
}

std::string chunkOfText (const std::string& like, const std::string& text)
{
    std::string chunk = like.substr (0, 4);
    const auto length = (uint32_t) text.size();
    for (int i = 0; i < 4; ++i)
        chunk.push_back ((char) ((length >> (8 * i)) & 0xff));
    return chunk + text + '\0';
}

uint32_t crc32Of (const std::string& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes)
    {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A ZIP archive with one stored entry.
void writeStoredZip (const std::filesystem::path& path, const std::string& entryName, const std::string& data)
{
    std::string out;
    const auto put = [&out] (uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back ((char) ((v >> (8 * i)) & 0xff));
    };
    const auto crc = crc32Of (data);
    const auto size = (uint32_t) data.size();
    const auto nameLength = (uint32_t) entryName.size();

    put (0x04034b50, 4); put (20, 2); put (0, 2); put (0, 2); put (0, 2); put (0x5021, 2);
    put (crc, 4); put (size, 4); put (size, 4); put (nameLength, 2); put (0, 2);
    out += entryName + data;

    const auto directory = (uint32_t) out.size();
    put (0x02014b50, 4); put (20, 2); put (20, 2); put (0, 2); put (0, 2); put (0, 2); put (0x5021, 2);
    put (crc, 4); put (size, 4); put (size, 4); put (nameLength, 2); put (0, 2); put (0, 2);
    put (0, 2); put (0, 2); put (0, 4); put (0, 4);
    out += entryName;
    const auto directorySize = (uint32_t) out.size() - directory;

    put (0x06054b50, 4); put (0, 2); put (0, 2); put (1, 2); put (1, 2);
    put (directorySize, 4); put (directory, 4); put (0, 2);

    std::ofstream (path, std::ios::binary) << out;
}
} // namespace

// ">" passes over what does not load to the next preset that does, and the next click goes
// on from there. A FIFO named like a preset is not listed; it used to block the host's GUI
// thread in open(), and a foreign file stopped the arrows for good.
TEST (VstEditor, PresetArrowPassesOverFilesThatDoNotLoad)
{
    const char* configHome = std::getenv ("XDG_CONFIG_HOME");
    const char* dataHome = std::getenv ("XDG_DATA_HOME");
    ASSERT_NE (configHome, nullptr);
    ASSERT_NE (dataHome, nullptr);
    const auto presets = std::filesystem::path (dataHome) / "arrow-presets";
    std::filesystem::remove_all (presets);
    std::filesystem::create_directories (presets);
    const auto settingsFolder = std::filesystem::path (configHome) / "Tesmaro";
    std::filesystem::create_directories (settingsFolder);
    const auto settings = settingsFolder / "KY-ZAN_vell.ini";
    std::ofstream (settings) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"presetLocation\" val=\""
                             << presets.string() << "\"/>\n</PROPERTIES>\n";

    constexpr int gate = 3; // t1_b1_stp1: off in presets a and its current state, on in d
    std::string chunkA, chunkD;
    {
        Host maker (KYZAN_VST_MODULE);
        chunkA = stateChunk (maker);
        maker.effect->setParameter (maker.effect, gate, 1.0f);
        chunkD = stateChunk (maker);
    }
    writeStoredZip (presets / "a.zip", "a.kypreset", textOfChunk (chunkA));
    std::ofstream (presets / "c.zip") << "not a preset";
    writeStoredZip (presets / "d.zip", "d.kypreset", textOfChunk (chunkD));
    kytest::FifoWatchdog fifo ((presets / "b.zip").string(), 3000);
    ASSERT_TRUE (fifo.wasMade());

    {
        Host host (KYZAN_VST_MODULE);
        auto* e = host.effect;
        // The host restores a project whose last preset was a.
        auto text = textOfChunk (chunkA);
        const std::string noPath ("lastPresetFolder=\"\"");
        const auto at = text.find (noPath);
        ASSERT_NE (at, std::string::npos);
        text.replace (at, noPath.size(), "lastPresetFolder=\"" + (presets / "a.zip").string() + "\"");
        const auto restore = chunkOfText (chunkA, text);
        host.dispatch (effSetChunk, 0, (t_fstPtrInt) restore.size(), const_cast<char*> (restore.data()));
        ASSERT_EQ (e->getParameter (e, gate), 0.0f);

        const auto [width, height] = editorSize (host);
        hostwindow::Window window (windowX, windowY, width, height);
        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
        ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));

        const auto click = [&] (int x, int y)
        {
            hostwindow::movePointer (window.screenX() + x, window.screenY() + y);
            idle (host, window, 60);
            clickPointer();
        };
        const auto withoutBox = settledPixels (host, window, width, height);

        // a -> (b, a FIFO, is not listed) -> c does not load -> d.
        click (presetRightX, presetRightY);
        EXPECT_TRUE (idleUntil (host, window, [&] { return e->getParameter (e, gate) == 1.0f; }));
        // The box naming c is answered with its "OK".
        idle (host, window, 300);
        ASSERT_TRUE (idleUntil (host, window, [&] { return boxShows (window, width, height, withoutBox); }))
            << "no box naming c";
        const auto withBox = settledPixels (host, window, width, height);
        click (messageOkX, messageOkY);
        idle (host, window, 300);
        ASSERT_TRUE (idleUntil (host, window, [&] { return boxGone (window, width, height, withBox); }))
            << "the box stays after its OK";
        // d -> a, wrapping round: from where the last click arrived.
        click (presetRightX, presetRightY);
        EXPECT_TRUE (idleUntil (host, window, [&] { return e->getParameter (e, gate) == 0.0f; }));

        host.dispatch (effEditClose);
        idle (host, window, 50);
    }

    EXPECT_FALSE (fifo.finish()) << "the editor waited on the FIFO";
    std::filesystem::remove (settings);
    std::filesystem::remove_all (presets);
}

namespace
{
// The middle of the top bar's "Menu" button in the editor at 882 x 329 (it spans
// (310, 5, 48, 14)), and of the main menu's second item "Save as...", 24 pixels high,
// in the popup that opens below the button.
constexpr int menuButtonX = 334, menuButtonY = 12;
constexpr int saveAsItemX = 334, saveAsItemY = 57;
// The save chooser, a browser inside the editor: its file name box and its "Save".
constexpr int chooserNameBoxX = 450, chooserNameBoxY = 256;
constexpr int chooserSaveX = 687, chooserSaveY = 291;

} // namespace

// On a new machine the default preset folder does not exist: "Save as..." opened its chooser
// on the missing folder and saving the first preset failed. The folder is made and the
// chooser opens in it: a name typed there and "Save" pressed save the preset.
TEST (VstEditor, FirstSaveAsOnAnEmptyHomeSavesIntoTheNewPresetFolder)
{
    const char* dataHome = std::getenv ("XDG_DATA_HOME");
    const char* configHome = std::getenv ("XDG_CONFIG_HOME");
    ASSERT_NE (dataHome, nullptr);
    ASSERT_NE (configHome, nullptr);
    std::filesystem::remove_all (std::filesystem::path (dataHome) / "Audio");
    std::filesystem::remove (std::filesystem::path (configHome) / "Tesmaro" / "KY-ZAN_vell.ini");
    const auto presetFolder = std::filesystem::path (dataHome) / "Audio/Presets/Tesmaro/KY-ZAN_vell";

    Host host (KYZAN_VST_MODULE);
    const auto [width, height] = editorSize (host);
    hostwindow::Window window (windowX, windowY, width, height);
    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
    ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));

    const auto clickOnScreen = [&] (int x, int y)
    {
        hostwindow::movePointer (x, y);
        idle (host, window, 60);
        clickPointer();
        idle (host, window, 300);
    };

    const auto withoutChooser = settledPixels (host, window, width, height);
    clickOnScreen (window.screenX() + menuButtonX, window.screenY() + menuButtonY);
    // The menu's window is there; it takes no release in its first 250 ms, which the idle
    // after it was seen gives it.
    ASSERT_TRUE (idleUntil (host, window, [&] { return ! hostwindow::otherTopLevelWindows (window.id()).empty(); }))
        << "the menu did not open";
    idle (host, window, 300);
    clickOnScreen (window.screenX() + saveAsItemX, window.screenY() + saveAsItemY);
    // The chooser opens inside the editor: its name box, then "Save". The host gives the
    // plugin's window the keyboard for the typing.
    idle (host, window, 500);
    ASSERT_TRUE (idleUntil (host, window, [&] { return boxShows (window, width, height, withoutChooser); }))
        << "the chooser did not open";
    window.focusPlugin();
    clickOnScreen (window.screenX() + chooserNameBoxX, window.screenY() + chooserNameBoxY);
    for (const char* key : { "f", "i", "r", "s", "t" })
        hostwindow::pressKey (key);
    idle (host, window, 100);
    clickOnScreen (window.screenX() + chooserSaveX, window.screenY() + chooserSaveY);

    EXPECT_TRUE (idleUntil (host, window, [&] { return std::filesystem::is_regular_file (presetFolder / "first.zip"); }));

    host.dispatch (effEditClose);
    idle (host, window, 50);
    std::filesystem::remove_all (std::filesystem::path (dataHome) / "Audio");
}

namespace
{
// The top bar's "Preset" button and track 1's output note combo in the editor at its default
// size 882 x 329 (the "Menu" button's middle is above).
constexpr int presetButtonX = 459, presetButtonY = 12;
constexpr int noteComboX = 816, noteComboY = 293;

// The main menu at the default size: 13 items 24 pixels high; a 2-pixel separator follows
// items 3, 4, 6, 7, 8 and 11 (0-based).
constexpr int mainMenuItemHeight = 24, mainMenuSeparatorHeight = 2, mainMenuHeight = 13 * 24 + 6 * 2;
enum MainMenuItem { saveAsItem = 1, copyToClipboardItem = 2, pasteFromClipboardItem = 3, setPresetFolderItem = 5, openPresetFolderItem = 6, aboutItem = 12 };

int mainMenuItemCentreY (int item)
{
    int separators = 0;
    for (int after : { 3, 4, 6, 7, 8, 11 })
        separators += after < item ? 1 : 0;
    return item * mainMenuItemHeight + separators * mainMenuSeparatorHeight + mainMenuItemHeight / 2;
}

// A click of the real pointer at a point of the editor.
void clickInEditor (Host& host, hostwindow::Window& window, int x, int y)
{
    hostwindow::movePointer (window.screenX() + x, window.screenY() + y);
    idle (host, window, 60);
    clickPointer();
    idle (host, window, 60);
}

// The plugin's windows on the display outside the host's window (menus, boxes, dialogs).
size_t pluginWindowCount (const hostwindow::Window& window)
{
    return hostwindow::otherTopLevelWindows (window.id()).size();
}

// Opens the main menu and chooses an item with the real pointer.
bool chooseFromMainMenu (Host& host, hostwindow::Window& window, int item)
{
    clickInEditor (host, window, menuButtonX, menuButtonY);
    hostwindow::Area menu;
    const bool open = idleUntil (host, window, [&]
    {
        for (const auto& w : hostwindow::otherTopLevelWindows (window.id()))
            if (w.height == mainMenuHeight)
                menu = w;
        return menu.id != 0;
    });
    if (! open)
        return false;

    // The menu follows the pointer on a timer of its own: glide down to the item, then click.
    const int x = menu.x + menu.width / 2;
    for (int y = menu.y + 4; y < menu.y + mainMenuItemCentreY (item); y += 8)
    {
        hostwindow::movePointer (x, y);
        idle (host, window, 15);
    }
    hostwindow::movePointer (x, menu.y + mainMenuItemCentreY (item));
    idle (host, window, 150);
    clickPointer();
    idle (host, window, 300);
    return true;
}

// Writes the settings file the plugin reads when it is created: the preset folder.
class PresetFolderSetting
{
public:
    explicit PresetFolderSetting (const std::filesystem::path& folder)
    {
        const char* configHome = std::getenv ("XDG_CONFIG_HOME");
        if (configHome == nullptr)
            return;
        const auto settingsFolder = std::filesystem::path (configHome) / "Tesmaro";
        std::filesystem::create_directories (settingsFolder);
        file = settingsFolder / "KY-ZAN_vell.ini";
        std::ofstream out (file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
               "  <VALUE name=\"presetLocation\" val=\"" << folder.string() << "\"/>\n</PROPERTIES>\n";
    }

    ~PresetFolderSetting()
    {
        if (! file.empty())
            std::filesystem::remove (file);
    }

private:
    std::filesystem::path file;
};

// A preset folder holding two preset archives (the preset popup lists them by name).
std::filesystem::path presetFolderWithTwoPresets()
{
    const char* home = std::getenv ("HOME");
    const auto folder = std::filesystem::path (home != nullptr ? home : "/tmp") / "presets";
    std::filesystem::create_directories (folder);
    for (const char* name : { "first.zip", "second.zip" })
        std::ofstream (folder / name) << "not opened by the listing";
    return folder;
}
} // namespace

// The host closes the editor while one of the editor's boxes, choosers or menus is open,
// plays on and closes the plugin. The editor leaves the host's window at once, nothing it
// opened stays on the display, and nothing of it is painted or freed twice afterwards (the
// sanitizer pass catches a use after free; the assertion pass an assertion).
TEST (VstEditor, ClosingTheEditorWithABoxOpenLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        bool presetFolderExists;
        std::function<bool (Host&, hostwindow::Window&)> open;
    };
    const Case cases[] = {
        { "main menu", true, [] (Host& h, hostwindow::Window& w)
          {
              clickInEditor (h, w, menuButtonX, menuButtonY);
              return idleUntil (h, w, [&] { return pluginWindowCount (w) > 0; });
          } },
        { "preset popup", true, [] (Host& h, hostwindow::Window& w)
          {
              clickInEditor (h, w, presetButtonX, presetButtonY);
              return idleUntil (h, w, [&] { return pluginWindowCount (w) > 0; });
          } },
        { "note combo list", true, [] (Host& h, hostwindow::Window& w)
          {
              // The framework's list closes at once if it sees no focus in time (a busy
              // machine): then it is clicked open again, as a musician would.
              for (int attempt = 0; attempt < 3; ++attempt)
              {
                  clickInEditor (h, w, noteComboX, noteComboY);
                  if (idleUntil (h, w, [&] { return pluginWindowCount (w) > 0; }, 8000))
                      return true;
              }
              return false;
          } },
        { "About box", true, [] (Host& h, hostwindow::Window& w) { return chooseFromMainMenu (h, w, aboutItem); } },
        { "Preset folder not found", false,
          [] (Host& h, hostwindow::Window& w) { return chooseFromMainMenu (h, w, openPresetFolderItem); } },
        { "Save as chooser", true, [] (Host& h, hostwindow::Window& w) { return chooseFromMainMenu (h, w, saveAsItem); } },
        { "folder chooser", true,
          [] (Host& h, hostwindow::Window& w) { return chooseFromMainMenu (h, w, setPresetFolderItem); } },
    };

    const auto presets = presetFolderWithTwoPresets();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const PresetFolderSetting setting (c.presetFolderExists ? presets : presets / "missing");
        {
            Host host (KYZAN_VST_MODULE);
            const auto [width, height] = editorSize (host);
            hostwindow::Window window (windowX, windowY, width, height);
            host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
            ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
            ASSERT_EQ (pluginWindowCount (window), 0u);

            const auto before = settledPixels (host, window, width, height);
            ASSERT_TRUE (c.open (host, window));
            // Open: on a window of its own or inside the editor.
            EXPECT_TRUE (idleUntil (host, window, [&]
            {
                return pluginWindowCount (window) > 0 || boxShows (window, width, height, before);
            }));

            AudioThread audio (host);
            idle (host, window, 100);
            host.dispatch (effEditClose);
            EXPECT_TRUE (displayShows (window, [&] { return window.numChildren() == 0; }))
                << "the editor stays in the host's window after its close";
            EXPECT_TRUE (displayShows (window, [&] { return pluginWindowCount (window) == 0; }))
                << "a window of the editor's outlives it";
            sleepMs (60);
            audio.stop();
        }
        hostwindow::movePointer (0, 0);
    }
}

// After "Preset folder not found" is answered with OK, the editor shows itself again where
// the box and the menu were, at once rather than at its next change.
TEST (VstEditor, AnsweredBoxLeavesNoStaleDrawingBehind)
{
    const char* home = std::getenv ("HOME");
    const PresetFolderSetting setting (std::filesystem::path (home != nullptr ? home : "/tmp") / "missing");
    Host host (KYZAN_VST_MODULE);
    const auto [width, height] = editorSize (host);
    hostwindow::Window window (windowX, windowY, width, height);
    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
    ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
    // The pointer rests where neither the menu nor the box will be.
    hostwindow::movePointer (window.screenX() + 40, window.screenY() + 120);
    idle (host, window, 300);
    const auto before = settledPixels (host, window, width, height);

    ASSERT_TRUE (chooseFromMainMenu (host, window, openPresetFolderItem));
    hostwindow::movePointer (window.screenX() + 40, window.screenY() + 120);
    ASSERT_TRUE (idleUntil (host, window, [&] { return boxShows (window, width, height, before); })) << "no box seen";

    hostwindow::pressKey ("Return");
    // Only the top bar (the menu button's look, the tooltip) may differ from before. (Left
    // stale, the drawing would stay so: nothing else changes while this waits.)
    const auto topBarRows = 30 * width;
    const std::vector<unsigned int> beforeBody (before.begin() + topBarRows, before.end());
    int differing = 0;
    EXPECT_TRUE (idleUntil (host, window, [&]
    {
        const auto after = editorPixels (window, width, height);
        if (after.size() != before.size())
            return false;
        differing = differingPixels (beforeBody, std::vector<unsigned int> (after.begin() + topBarRows, after.end()));
        return differing < 200;
    })) << differing << " pixels differ";

    host.dispatch (effEditClose);
    idle (host, window, 50);
}

namespace
{
// Two instances of the plugin in one host process, each with its editor open in a host
// window of its own: the first above, the second below it.
struct TwoEditors
{
    TwoEditors()
    {
        const auto [width, height] = editorSize (first);
        w = width;
        h = height;
        firstWindow = std::make_unique<hostwindow::Window> (60, 40, w, h);
        secondWindow = std::make_unique<hostwindow::Window> (60, 760, w, h);
        first.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (firstWindow->id()));
        second.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (secondWindow->id()));
    }

    bool painted()
    {
        return idleUntil (first, *firstWindow, [&] { return greyPixelsInRow (*firstWindow, 250, w) > w / 2; })
            && idleUntil (second, *secondWindow, [&] { return greyPixelsInRow (*secondWindow, 250, w) > w / 2; });
    }

    // The plugin's windows outside both host windows (the first editor's menu).
    std::vector<hostwindow::Area> pluginWindows() const
    {
        std::vector<hostwindow::Area> found;
        for (const auto& a : hostwindow::otherTopLevelWindows (firstWindow->id()))
            if (a.id != secondWindow->id())
                found.push_back (a);
        return found;
    }

    // The first editor and whatever window of the plugin is open besides, painted anew
    // (as when a window that covered them goes away) and read from the screen once two
    // reads 300 ms apart agree (a slow machine may still be painting after the first).
    std::vector<unsigned int> firstRepainted()
    {
        firstWindow->exposePlugin();
        for (const auto& a : pluginWindows())
            hostwindow::exposeWindow (a.id);

        const auto read = [&]
        {
            idle (first, *firstWindow, 300);
            auto pixels = editorPixels (*firstWindow, w, h);
            for (const auto& a : pluginWindows())
            {
                std::vector<unsigned int> rgb;
                firstWindow->grab (a.x, a.y, a.width, a.height, rgb);
                pixels.insert (pixels.end(), rgb.begin(), rgb.end());
            }
            return pixels;
        };
        auto pixels = read();
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
             std::chrono::steady_clock::now() < deadline;)
        {
            auto again = read();
            if (again == pixels)
                break;
            pixels = std::move (again);
        }
        return pixels;
    }

    // The host windows outlive the plugins (declared first, destroyed last).
    std::unique_ptr<hostwindow::Window> firstWindow, secondWindow;
    Host first { KYZAN_VST_MODULE };
    Host second { KYZAN_VST_MODULE };
    int w = 0, h = 0;
};
// Opens the first editor's main menu with the real pointer.
bool openMainMenu (Host& host, hostwindow::Window& window)
{
    clickInEditor (host, window, menuButtonX, menuButtonY);
    return idleUntil (host, window, [&]
    {
        for (const auto& a : hostwindow::otherTopLevelWindows (window.id()))
            if (a.height == mainMenuHeight)
                return true;
        return false;
    });
}
} // namespace

// Each editor made its own look the process's default and reset the default when it
// closed: closing the editor opened last left the other one drawn in the framework's look
// (fonts of the title and logo, label sizes, menus, the About box) until it was reopened.
TEST (VstEditor, ClosingOneEditorLeavesAnothersLookAlone)
{
    struct Case
    {
        const char* name;
        bool (*open) (Host&, hostwindow::Window&); // opens something in the first editor
    };
    const Case cases[] = {
        { "editor alone", [] (Host&, hostwindow::Window&) { return true; } },
        { "main menu open", openMainMenu },
        { "About box open", [] (Host& h, hostwindow::Window& w) { return chooseFromMainMenu (h, w, aboutItem); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TwoEditors editors;
        ASSERT_TRUE (editors.painted());
        ASSERT_TRUE (c.open (editors.first, *editors.firstWindow));
        // The pointer rests on the first editor's tooltip bar, where it shows no tip.
        hostwindow::movePointer (editors.firstWindow->screenX() + 840, editors.firstWindow->screenY() + 320);
        const auto before = editors.firstRepainted();

        editors.second.dispatch (effEditClose);
        idle (editors.first, *editors.firstWindow, 200);
        auto after = editors.firstRepainted();

        // The other editor's close may have closed the menu (the framework's menus close
        // together): then the first editor's menu is opened again for the comparison.
        if (after.size() < before.size() && editors.pluginWindows().empty() && c.open == openMainMenu)
        {
            ASSERT_TRUE (openMainMenu (editors.first, *editors.firstWindow));
            hostwindow::movePointer (editors.firstWindow->screenX() + 840, editors.firstWindow->screenY() + 320);
            after = editors.firstRepainted();
        }
        EXPECT_EQ (after.size(), before.size()) << "a window of the first editor opened, closed or changed its size";
        if (after.size() == before.size())
            EXPECT_EQ (differingPixels (before, after), 0);

        editors.first.dispatch (effEditClose);
        idle (editors.first, *editors.firstWindow, 100);
    }
}

// A host closing a project or deleting a track may close the plugin with its editor still
// open: the framework's client deleted the editor there without the guard it takes for
// effEditClose, and its repaint timer read the freed window (a crash in some runs, a use
// after free in every sanitizer run). One instance, and three closed in turn while the
// host plays all of them.
TEST (VstEditor, ClosingThePluginWithItsEditorOpenWhilePlaying)
{
    for (const int instances : { 1, 3 })
    {
        for (int run = 0; run < 6; ++run)
        {
            SCOPED_TRACE ("instances " + std::to_string (instances) + ", run " + std::to_string (run));
            std::vector<std::unique_ptr<Host>> hosts;
            std::vector<std::unique_ptr<hostwindow::Window>> windows;
            for (int i = 0; i < instances; ++i)
            {
                hosts.push_back (std::make_unique<Host> (KYZAN_VST_MODULE));
                auto* e = hosts.back()->effect;
                for (int step = 0; step < 8; ++step)
                    e->setParameter (e, 3 + step, 1.0f);
                hosts.back()->start (44100.0, 512);
                hosts.back()->timeInfo.tempo = 120.0;
                hosts.back()->timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
                const auto [width, height] = editorSize (*hosts.back());
                windows.push_back (std::make_unique<hostwindow::Window> (40 + 30 * i, 40 + 360 * i, width, height));
                hosts.back()->dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (windows.back()->id()));
            }

            // One audio thread plays every instance still open.
            std::atomic<int> playing { instances };
            std::atomic<int> rounds { 0 };
            std::atomic<bool> stop { false };
            std::thread audio ([&]
            {
                while (! stop)
                {
                    const int n = playing;
                    for (int j = 0; j < n; ++j)
                        hosts[(size_t) j]->process (512);
                    ++rounds;
                    sleepMs (5);
                }
            });

            // One GUI thread idles every open editor; the host then closes the plugins one by
            // one (the last opened first) without closing their editors.
            // Idles the editors up to instance `last` at least for the given time, and on until
            // the condition holds or a few seconds have passed.
            const auto idleOpenEditors = [&] (int last, int milliseconds, const std::function<bool()>& condition)
            {
                const auto start = std::chrono::steady_clock::now();
                const auto end = start + std::chrono::milliseconds (milliseconds);
                const auto deadline = end + std::chrono::seconds (5);
                for (;;)
                {
                    const auto now = std::chrono::steady_clock::now();
                    if (now >= deadline || (now >= end && condition()))
                        return condition();
                    for (int j = 0; j <= last; ++j)
                    {
                        hosts[(size_t) j]->dispatch (effEditIdle);
                        windows[(size_t) j]->pumpEvents();
                    }
                    sleepMs (4);
                }
            };

            for (int i = instances; --i >= 0;)
            {
                EXPECT_TRUE (idleOpenEditors (i, 150 + 37 * run, [&] { return windows[(size_t) i]->numChildren() == 1; }))
                    << "the editor never reached the host's window";

                // The audio thread leaves this instance before the host closes it.
                playing = i;
                const int seen = rounds;
                while (rounds < seen + 2)
                    sleepMs (1);
                hosts[(size_t) i]->dispatch (effMainsChanged, 0, 0);
                hosts[(size_t) i]->dispatch (effClose);
                hosts[(size_t) i]->effect = nullptr;

                // No window of the closed plugin is left, the others keep theirs.
                EXPECT_TRUE (idleOpenEditors (i - 1, 100, [&] { return windows[(size_t) i]->numChildren() == 0; }))
                    << "the closed plugin's editor stays in the host's window";
                EXPECT_TRUE (idleOpenEditors (i - 1, 0, [&]
                {
                    return hostwindow::otherTopLevelWindows (windows[(size_t) i]->id()).size() <= (size_t) instances - 1;
                })) << "a window of the plugin outlived it";
                for (int j = 0; j < i; ++j)
                    EXPECT_EQ (windows[(size_t) j]->numChildren(), 1);
            }

            stop = true;
            audio.join();
            hosts.clear();
            windows.clear();
        }
    }
}

namespace
{
bool settingsSayOpenGL()
{
    std::ifstream in (settingsFile());
    const std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    return text.find ("name=\"openglonoff\" val=\"1\"") != std::string::npos;
}

// Where a box holds the click, the time after it in which the click would have landed on an
// idle machine (it never lands, however slow the machine).
constexpr int heldClickMs = 600;

// Clicks the first step cell of track 1's block 1 and reports whether its parameter came on
// within the time given.
bool stepCellTakesAClick (Host& host, hostwindow::Window& window, int timeoutMs = 20000)
{
    constexpr int firstGate = 3; // t1_b1_stp1
    clickInEditor (host, window, stepCellX, stepCellY);
    return idleUntil (host, window, [&] { return host.effect->getParameter (host.effect, firstGate) == 1.0f; }, timeoutMs);
}

constexpr int useOpenGLItem = 7;

class VstEditorWithoutGLX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (hostwindow::displayHasGLX())
            GTEST_SKIP() << "the display offers GLX: these run under Xvfb started with -extension GLX";
    }

    void TearDown() override { std::filesystem::remove (settingsFile()); }
};
} // namespace

// A host that answers the report of a control's change by writing a parameter back (a
// linked parameter): the write is taken in after the report returns, so no report of the
// plugin's comes from inside another.
TEST (VstEditor, AWriteTheHostMakesInsideAControlsReportIsTakenInAfterItReturns)
{
    Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* e = host.effect;
    constexpr int firstGate = 3, track2Selector = 283, track2Velocity = 183; // t1_b1_stp1, trk2_ss, t2_b1_v1
    // Track 2's snapshot 4 holds a velocity of its own: the switch written back recalls it.
    e->setParameter (e, track2Selector, 3.0f / 7.0f);
    e->setParameter (e, track2Velocity, 0.25f);
    e->setParameter (e, track2Selector, 0.0f);
    vsthost::chunkOf (host);

    const auto [width, height] = editorSize (host);
    hostwindow::Window window (windowX, windowY, width, height);
    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
    ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));

    thread_local int depth = 0;
    std::atomic<int> deepest { 0 };
    host.onAutomate = [&] (int index, float)
    {
        ++depth;
        deepest = std::max (deepest.load(), depth);
        if (index == firstGate)
            e->setParameter (e, track2Selector, 3.0f / 7.0f);
        --depth;
    };
    EXPECT_TRUE (stepCellTakesAClick (host, window));
    EXPECT_TRUE (idleUntil (host, window, [&] { return e->getParameter (e, track2Velocity) == 0.25f; }))
        << "the switch written back was taken in";
    idle (host, window, 100);
    host.onAutomate = nullptr;
    EXPECT_EQ (deepest.load(), 1) << "a report came from inside another";

    host.dispatch (effEditClose);
    idle (host, window, 30);
}

// A click on the top bar's Redo (with nothing to redo) while a host thread writes thousands
// of snapshot switches: the click waits for no backlog, and no idle call holds the host's
// GUI thread for most of the time the plugin takes to take the switches in.
TEST (VstEditor, AClickDuringABacklogOfSwitchesFreezesNoIdleCall)
{
    Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    auto* e = host.effect;
    // Every track's snapshot 2 differs from its snapshot 1: each switch recalls values.
    for (int t = 0; t < 8; ++t)
    {
        e->setParameter (e, 141 + 142 * t, 1.0f / 7.0f);
        for (int k = 0; k < 96; ++k)
            e->setParameter (e, 41 + 142 * t + k, 0.5f);
        e->setParameter (e, 141 + 142 * t, 0.0f);
    }
    vsthost::chunkOf (host);

    const auto [width, height] = editorSize (host);
    hostwindow::Window window (windowX, windowY, width, height);
    host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
    ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
    hostwindow::movePointer (window.screenX() + redoX, window.screenY() + redoY);
    idle (host, window, 60);

    // The switches, then the swing amount (no snapshot holds it): its display text follows
    // once the plugin has taken it in, after every switch.
    constexpr int swingAmount = 1428;
    const auto swingText = [&] { return host.getString (effGetParamDisplay, swingAmount); };
    const auto swingBefore = swingText();
    const auto msSince = [] (std::chrono::steady_clock::time_point t)
    { return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t).count(); };
    const auto start = std::chrono::steady_clock::now();
    std::atomic<int> written { 0 };
    std::thread writer ([e, &written]
    {
        for (int n = 0; n < 8000; ++n, ++written)
            e->setParameter (e, 141 + 142 * (n % 8), (float) ((n / 8) % 2) / 7.0f);
        e->setParameter (e, swingAmount, 0.77f);
    });
    // The click while the host thread is still writing.
    while (written.load() < 2000)
        std::this_thread::yield();

    double longestIdle = 0.0;
    const auto idleOnce = [&]
    {
        const auto before = std::chrono::steady_clock::now();
        host.dispatch (effEditIdle);
        longestIdle = std::max (longestIdle, msSince (before));
        window.pumpEvents();
        sleepMs (15);
    };
    hostwindow::pressButton (true);
    idleOnce();
    hostwindow::pressButton (false);
    bool takenIn = false;
    while (! takenIn && msSince (start) < 600000.0)
    {
        idleOnce();
        takenIn = swingText() != swingBefore;
    }
    writer.join();
    const double totalMs = msSince (start);
    std::printf ("a click during 8000 switches: the longest idle call %.1f ms of %.0f ms\n", longestIdle, totalMs);
    EXPECT_TRUE (takenIn);
    EXPECT_LT (longestIdle, totalMs / 4.0) << "one idle call took the host's GUI thread for most of the backlog";

    host.dispatch (effEditClose);
    idle (host, window, 30);
}

// OpenGL stored as the choice, on a display without it: the editor opens and draws in
// software, tells the musician once in a box (which holds the pointer's clicks until it is
// answered), takes a click, and the stored choice goes off.
TEST_F (VstEditorWithoutGLX, StoredOpenGLChoiceOpensInSoftwareAndGoesOff)
{
    std::filesystem::create_directories (settingsFile().parent_path());
    std::ofstream (settingsFile()) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                      "  <VALUE name=\"openglonoff\" val=\"1\"/>\n</PROPERTIES>\n";
    {
        Host host (KYZAN_VST_MODULE);
        const auto [width, height] = editorSize (host);
        hostwindow::Window window (windowX, windowY, width, height);
        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
        // Row 268 (between the lowest strip's cells) is the track area's grey from edge to edge,
        // below the box.
        ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 268, width) == width; }));
        EXPECT_EQ (window.numDescendants(), 1) << "no OpenGL window";
        EXPECT_FALSE (stepCellTakesAClick (host, window, heldClickMs)) << "the box was not there to hold the click";
        hostwindow::pressKey ("Return");
        idle (host, window, 200);
        EXPECT_TRUE (stepCellTakesAClick (host, window));

        host.dispatch (effEditClose);
        idle (host, window, 50);
    }
    EXPECT_FALSE (settingsSayOpenGL());
}

// The main menu's "Use OpenGL" on a display without it: the editor stays in software and
// the choice off; the box tells why.
TEST_F (VstEditorWithoutGLX, MenuToggleCannotSwitchOpenGLOn)
{
    {
        Host host (KYZAN_VST_MODULE);
        const auto [width, height] = editorSize (host);
        hostwindow::Window window (windowX, windowY, width, height);
        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
        ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
        const auto withoutBox = settledPixels (host, window, width, height);

        ASSERT_TRUE (chooseFromMainMenu (host, window, useOpenGLItem));
        idle (host, window, 200);
        ASSERT_TRUE (idleUntil (host, window, [&] { return boxShows (window, width, height, withoutBox); }))
            << "no box seen";
        EXPECT_EQ (window.numDescendants(), 1) << "no OpenGL window";
        EXPECT_FALSE (stepCellTakesAClick (host, window, heldClickMs)) << "the box was not there to hold the click";
        const auto withBox = settledPixels (host, window, width, height);
        hostwindow::pressKey ("Return");
        idle (host, window, 200);
        EXPECT_TRUE (idleUntil (host, window, [&] { return boxGone (window, width, height, withBox); }))
            << "the box stays after Return";

        EXPECT_TRUE (stepCellTakesAClick (host, window));

        host.dispatch (effEditClose);
        idle (host, window, 50);
    }
    EXPECT_FALSE (settingsSayOpenGL());
}

namespace
{
// The settings file's text under a key, or nothing.
std::string settingText (const std::string& key)
{
    std::ifstream in (settingsFile());
    const std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const std::string start = "name=\"" + key + "\" val=\"";
    const auto at = text.find (start);
    if (at == std::string::npos)
        return {};
    const auto from = at + start.size();
    return text.substr (from, text.find ('"', from) - from);
}
} // namespace

// Two instances in one host process, with no settings file yet: one resizes its editor, the
// other turns OpenGL on. Every instance wrote its whole copy of the settings when it closed,
// so the one closed last undid the other's change.
TEST (VstEditor, OneInstancesCloseDoesNotUndoAnothersSettings)
{
#if defined (__SANITIZE_ADDRESS__)
    // Turning OpenGL on attaches JUCE 7's OpenGL context, whose leaks LeakSanitizer reports
    // (see RendersThroughOpenGLWhenTheSettingsSaySo); the processor tests cover the file there.
    GTEST_SKIP() << "OpenGL under LeakSanitizer";
#endif
    for (const bool resizerClosesFirst : { true, false })
    {
        SCOPED_TRACE (resizerClosesFirst ? "the resizing instance closes first" : "the OpenGL instance closes first");
        std::filesystem::remove (settingsFile());
        auto resizer = std::make_unique<Host> (KYZAN_VST_MODULE);
        auto openGL = std::make_unique<Host> (KYZAN_VST_MODULE);

        {
            // 1000 x 373. The editor remembers its size half a second after the last change,
            // on a timer that a busy machine makes late: asked for its size once closed, the
            // plugin tells whether it did; if not, the editor is opened and resized again and
            // given longer.
            auto& host = *resizer;
            const auto resized = std::make_pair (1000, 373);
            for (int attempt = 0; attempt < 4 && editorSize (host) != resized; ++attempt)
            {
                const auto [width, height] = editorSize (host);
                hostwindow::Window window (windowX, windowY, width, height);
                host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
                ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
                host.requestedWidth = 0;
                dragResizeCorner (host, window, width, height);
                ASSERT_TRUE (idleUntil (host, window, [&] { return host.requestedWidth == 1000; }));
                idle (host, window, 700 << attempt);
                host.dispatch (effEditClose);
                idle (host, window, 50);
            }
            ASSERT_EQ (editorSize (host), resized) << "the editor never remembered its size";
        }
        {
            auto& host = *openGL;
            const auto [width, height] = editorSize (host);
            hostwindow::Window window (windowX, windowY, width, height);
            host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
            ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
            ASSERT_TRUE (chooseFromMainMenu (host, window, useOpenGLItem));
            EXPECT_TRUE (idleUntil (host, window, [&] { return window.numDescendants() == 2; })) << "OpenGL did not come on";
            host.dispatch (effEditClose);
            idle (host, window, 50);
        }

        if (resizerClosesFirst)
            resizer.reset();
        openGL.reset();
        resizer.reset();

        EXPECT_EQ (settingText ("window_width"), "1000");
        EXPECT_EQ (settingText ("window_height"), "373");
        EXPECT_EQ (settingText ("openglonoff"), "1");
    }
    std::filesystem::remove (settingsFile());
}

namespace
{
// A preset folder of its own for the keyboard tests, named in the settings file the module
// reads when it is created; emptied and removed afterwards.
class KeyboardPresetFolder
{
public:
    KeyboardPresetFolder()
        : folder (std::filesystem::path (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "/tmp") / "keyboard-presets")
    {
        std::filesystem::remove_all (folder);
        std::filesystem::create_directories (folder);
        setting = std::make_unique<PresetFolderSetting> (folder);
    }

    ~KeyboardPresetFolder()
    {
        setting.reset();
        std::filesystem::remove_all (folder);
    }

    std::vector<std::string> archives() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (folder))
            if (entry.path().extension() == ".zip")
                names.push_back (entry.path().filename().string());
        std::sort (names.begin(), names.end());
        return names;
    }

    const std::filesystem::path folder;

private:
    std::unique_ptr<PresetFolderSetting> setting;
};

// The editor opened at its default size into a host window; closed at the end.
struct OpenEditor
{
    OpenEditor() : window (windowX, windowY, editorSize (host).first, editorSize (host).second)
    {
        std::tie (width, height) = editorSize (host);
        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
        shown = idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; });
    }

    ~OpenEditor()
    {
        host.dispatch (effEditClose);
        idle (host, window, 50);
        hostwindow::movePointer (0, 0);
    }

    void type (const std::string& text)
    {
        for (char c : text)
        {
            const char key[2] = { c, 0 };
            hostwindow::pressKey (key);
            idle (host, window, 20);
        }
    }

    void press (const char* key)
    {
        hostwindow::pressKey (key);
        idle (host, window, 400);
    }

    Host host { vsthost::moduleUnderTest (KYZAN_VST_MODULE) };
    hostwindow::Window window;
    int width = 0, height = 0;
    bool shown = false;
};
} // namespace

// "Save as..." chosen from the menu, one click into the browser's name box, a name typed and
// Return: the preset is saved under that name; Escape instead closes the browser and saves
// nothing (also where the name box surely has the keyboard: it kept Escape). The focus the editor had before the menu came back at the click (the window
// manager's focus hand-over, or the pointer's first press) and took the typed keys away.
TEST (VstEditorKeyboard, SaveAsTakesANameTypedAfterOneClick)
{
    struct Case
    {
        const char* key;
        int clicks; // into the name box
        std::vector<std::string> saved;
    };
    // Two clicks put the keyboard into the name box before too, where Escape stayed.
    const Case cases[] = { { "Return", 1, { "typed.zip" } }, { "Escape", 1, {} }, { "Escape", 2, {} } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.key) + " after " + std::to_string (c.clicks) + " click(s)");
        const KeyboardPresetFolder presets;
        OpenEditor e;
        ASSERT_TRUE (e.shown);
        const auto withoutBrowser = settledPixels (e.host, e.window, e.width, e.height);
        ASSERT_TRUE (chooseFromMainMenu (e.host, e.window, saveAsItem));
        idle (e.host, e.window, 300);
        ASSERT_TRUE (idleUntil (e.host, e.window, [&] { return boxShows (e.window, e.width, e.height, withoutBrowser); }))
            << "no browser seen";

        for (int i = 0; i < c.clicks; ++i)
        {
            clickInEditor (e.host, e.window, chooserNameBoxX, chooserNameBoxY);
            idle (e.host, e.window, 300);
        }
        e.type ("typed");
        e.press (c.key);
        // Where nothing is saved, the wait only gives a wrong save time to show.
        idleUntil (e.host, e.window, [&] { return ! presets.archives().empty(); }, c.saved.empty() ? 1500 : 20000);

        EXPECT_EQ (presets.archives(), c.saved);
        EXPECT_EQ (pluginWindowCount (e.window), 0u) << "a menu opened";
        // The browser is gone: the editor beneath takes a click again.
        EXPECT_TRUE (stepCellTakesAClick (e.host, e.window)) << "the browser is still open";
    }
}

// Return and Escape answer every box: the one-button boxes opened from the menu close with
// either key (before, they waited for a click into the editor), and Return on the "could not
// be loaded" box closes it instead of opening the preset list again over it.
TEST (VstEditorKeyboard, BoxesAnswerReturnAndEscape)
{
    struct Case
    {
        const char* name;
        const char* key;
        bool presetFolderExists;
        std::function<bool (OpenEditor&)> open;
    };
    const auto fromMenu = [] (int item) { return [item] (OpenEditor& e) { return chooseFromMainMenu (e.host, e.window, item); }; };
    const auto badPreset = [] (OpenEditor& e)
    {
        clickInEditor (e.host, e.window, presetButtonX, presetButtonY);
        hostwindow::Area menu;
        if (! idleUntil (e.host, e.window, [&]
            {
                const auto windows = hostwindow::otherTopLevelWindows (e.window.id());
                return ! windows.empty() && (menu = windows.front()).id != 0;
            }))
            return false;
        // Its only item, "bad".
        const int x = menu.x + menu.width / 2, y = menu.y + menu.height / 2;
        hostwindow::movePointer (x, menu.y + 2);
        idle (e.host, e.window, 60);
        hostwindow::movePointer (x, y);
        idle (e.host, e.window, 150);
        clickPointer();
        idle (e.host, e.window, 300);
        return true;
    };
    const Case cases[] = {
        { "About", "Return", true, fromMenu (aboutItem) },
        { "About", "Escape", true, fromMenu (aboutItem) },
        { "Preset folder not found", "Return", false, fromMenu (openPresetFolderItem) },
        { "Preset folder not found", "Escape", false, fromMenu (openPresetFolderItem) },
        { "could not be loaded", "Return", true, badPreset },
        { "could not be loaded", "Escape", true, badPreset },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + ", " + c.key);
        const KeyboardPresetFolder presets;
        std::ofstream (presets.folder / "bad.zip") << "not a preset";
        const PresetFolderSetting setting (c.presetFolderExists ? presets.folder : presets.folder / "missing");
        OpenEditor e;
        ASSERT_TRUE (e.shown);
        hostwindow::movePointer (e.window.screenX() + 40, e.window.screenY() + 120);
        idle (e.host, e.window, 100);
        const auto before = settledPixels (e.host, e.window, e.width, e.height);

        ASSERT_TRUE (c.open (e));
        hostwindow::movePointer (e.window.screenX() + 40, e.window.screenY() + 120);
        idle (e.host, e.window, 300);
        ASSERT_TRUE (idleUntil (e.host, e.window, [&] { return boxShows (e.window, e.width, e.height, before); }))
            << "no box seen";

        e.press (c.key);
        EXPECT_EQ (pluginWindowCount (e.window), 0u) << "a menu opened";
        EXPECT_TRUE (stepCellTakesAClick (e.host, e.window)) << "the box is still open";
    }
}

// "Overwrite existing file?" reached from "Save as" and answered "Cancel" (Escape) goes back
// to the browser with the typed name; Return there asks again, and Return ("OK") replaces
// the preset. Return in the browser before any click neither opens the main menu over it
// nor stacks a second browser.
TEST (VstEditorKeyboard, OverwriteCancelReturnsToTheBrowserWithTheTypedName)
{
    const KeyboardPresetFolder presets;
    const auto existing = presets.folder / "dup.zip";
    std::ofstream (existing) << "an older preset";
    const auto oldSize = std::filesystem::file_size (existing);

    OpenEditor e;
    ASSERT_TRUE (e.shown);
    const auto withoutBrowser = settledPixels (e.host, e.window, e.width, e.height);
    ASSERT_TRUE (chooseFromMainMenu (e.host, e.window, saveAsItem));
    idle (e.host, e.window, 300);
    ASSERT_TRUE (idleUntil (e.host, e.window, [&] { return boxShows (e.window, e.width, e.height, withoutBrowser); }))
        << "no browser seen";

    // Return before anything was clicked: the name is empty, so nothing is saved, and the
    // keys stay with the browser.
    e.press ("Return");
    EXPECT_EQ (pluginWindowCount (e.window), 0u) << "Return opened a menu over the browser";

    clickInEditor (e.host, e.window, chooserNameBoxX, chooserNameBoxY);
    idle (e.host, e.window, 300);
    e.type ("dup");
    e.press ("Return");
    e.press ("Escape");
    EXPECT_EQ (std::filesystem::file_size (existing), oldSize) << "replaced after Cancel";
    EXPECT_FALSE (stepCellTakesAClick (e.host, e.window, heldClickMs)) << "the browser did not come back";

    e.press ("Return");
    e.press ("Return");
    EXPECT_TRUE (idleUntil (e.host, e.window, [&] { return std::filesystem::file_size (existing) != oldSize; }))
        << "not replaced";
    EXPECT_EQ (presets.archives(), std::vector<std::string> { "dup.zip" });
    EXPECT_TRUE (stepCellTakesAClick (e.host, e.window)) << "a browser or box is still open";
}

namespace
{
// The middle of track 2's instrument name label in the editor at its default size (it spans
// (768, 247, 28, 15)).
constexpr int track2NameX = 782, track2NameY = 254;

// Moves the keyboard focus as a host does, and idles until the X server holds it there and
// the plugin has had idle calls to hear of the change.
void moveFocus (Host& host, hostwindow::Window& window, bool toPlugin)
{
    if (toPlugin)
        window.focusPlugin();
    else
        window.focusHost();
    EXPECT_TRUE (idleUntil (host, window, [&] { return toPlugin ? window.pluginHasFocus() : window.hostHasFocus(); }))
        << "the focus did not reach the " << (toPlugin ? "plugin's window" : "host window");
    idle (host, window, 100);
}
} // namespace

// A track's name box, opened with a click, keeps the keyboard whatever the host does with
// the X focus, and the typed name is kept: the host takes the focus to its own window and
// gives it back while the box is open (the box closed when the focus left), or, as a DAW
// does when it handles a click, takes it after a click on a step cell and the label is
// clicked then (the framework handed the focus back to the step cell, which the box's keys
// never reached). Return or a click on a step cell closes the box; that click toggles the
// step too. The rename tells the host that the state changed.
TEST (VstEditorKeyboard, NameBoxKeepsTheKeyboardThroughTheHostsFocusChanges)
{
    struct Case
    {
        const char* name;
        bool stepCellFirst;
        bool hostTakesFocusBeforeTheLabel; // else it takes it and gives it back while the box is open
        bool closeWithStepClick;
    };
    const Case cases[] = {
        { "label first, focus away and back", false, false, false },
        { "step cell first, focus away and back", true, false, false },
        { "step cell, focus away, label", true, true, false },
        { "step cell, focus away, label, closed by a step click", true, true, true },
        { "label first, closed by a step click", false, false, true },
    };
    constexpr int firstGate = 3; // t1_b1_stp1

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        ASSERT_TRUE (e.shown);
        auto* effect = e.host.effect;
        if (c.stepCellFirst)
            ASSERT_TRUE (stepCellTakesAClick (e.host, e.window));
        const float gateBefore = effect->getParameter (effect, firstGate);

        if (c.hostTakesFocusBeforeTheLabel)
            moveFocus (e.host, e.window, false);
        // The box is open once the label's area shows it (its text selected).
        const auto beforeBox = editorPixels (e.window, e.width, e.height);
        const auto labelAreaChanged = [&]
        {
            const auto now = editorPixels (e.window, e.width, e.height);
            int changed = 0;
            for (int y = track2NameY - 7; y < track2NameY + 7; ++y)
                for (int x = track2NameX - 13; x < track2NameX + 13; ++x)
                    changed += now[(size_t) (y * e.width + x)] != beforeBox[(size_t) (y * e.width + x)] ? 1 : 0;
            return changed > 20;
        };
        clickInEditor (e.host, e.window, track2NameX, track2NameY);
        ASSERT_TRUE (idleUntil (e.host, e.window, labelAreaChanged)) << "the name box did not open";
        idle (e.host, e.window, 300);
        if (! c.hostTakesFocusBeforeTheLabel)
        {
            moveFocus (e.host, e.window, false);
            moveFocus (e.host, e.window, true);
        }

        const int noticesBefore = e.host.displayUpdates;
        e.type ("snare");
        if (c.closeWithStepClick)
            clickInEditor (e.host, e.window, stepCellX, stepCellY);
        else
            e.press ("Return");

        const auto name = [&] { return vsthost::chunkAttribute (vsthost::chunkOf (e.host), "instname_trk2"); };
        EXPECT_TRUE (idleUntil (e.host, e.window, [&] { return name() == "snare"; })) << "the state holds " << name();
        EXPECT_TRUE (idleUntil (e.host, e.window, [&] { return e.host.displayUpdates > noticesBefore; }))
            << "the host was not told of the rename";
        if (c.closeWithStepClick)
            EXPECT_TRUE (idleUntil (e.host, e.window, [&] { return effect->getParameter (effect, firstGate) != gateBefore; }))
                << "the click that closed the box was lost";
        EXPECT_EQ (pluginWindowCount (e.window), 0u) << "a menu opened";
    }
}

namespace
{
// The middle of the top bar's Undo button at the default size; it spans (640, 6, 40, 13).
constexpr int undoX = 660, undoY = 12;
} // namespace

// A state pasted from the clipboard, then Undo and Redo clicked in turn a second apart, as a
// musician compares two patterns: each shows in the host's view and on screen within a
// bounded time of its click, with the host idling the editor as usual.
TEST (VstEditor, APasteAndItsUndoAndRedoShowAtOnce)
{
    OpenEditor e;
    ASSERT_TRUE (e.shown);
    auto* effect = e.host.effect;
    constexpr int firstGate = 3, firstVelocity = 41; // t1_b1_stp1, t1_b1_v1
    const auto cellPixel = [&] { return editorPixels (e.window, e.width, e.height)[(size_t) ((stepCellY + 4) * e.width + stepCellX - 12)]; };
    const auto offPixel = cellPixel();

    ASSERT_TRUE (chooseFromMainMenu (e.host, e.window, copyToClipboardItem));
    // The pattern the paste replaces: track 1's velocities from the host, a gate clicked.
    for (int k = 0; k < 32; ++k)
        effect->setParameter (effect, firstVelocity + k, 0.25f);
    ASSERT_TRUE (stepCellTakesAClick (e.host, e.window));
    ASSERT_TRUE (idleUntil (e.host, e.window, [&] { return cellPixel() != offPixel; }));
    const auto onPixel = cellPixel();
    idle (e.host, e.window, 300);

    const auto shows = [&] (bool pasted)
    {
        return effect->getParameter (effect, firstGate) == (pasted ? 0.0f : 1.0f)
               && std::abs (effect->getParameter (effect, firstVelocity + 31) - (pasted ? 0.79f : 0.25f)) < 1.0e-4f
               && cellPixel() == (pasted ? offPixel : onPixel);
    };
    const auto msToShow = [&] (bool pasted)
    {
        const auto start = std::chrono::steady_clock::now();
        idleUntil (e.host, e.window, [&] { return shows (pasted); });
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    };

    ASSERT_TRUE (chooseFromMainMenu (e.host, e.window, pasteFromClipboardItem));
    const double pasteMs = msToShow (true);
    EXPECT_TRUE (shows (true)) << "the paste never showed";
    for (int n = 0; n < 3; ++n)
    {
        for (const bool undo : { true, false })
        {
            SCOPED_TRACE ((undo ? "undo " : "redo ") + std::to_string (n));
            idle (e.host, e.window, 1000);
            clickInEditor (e.host, e.window, undo ? undoX : redoX, undo ? undoY : redoY);
            const double ms = msToShow (! undo);
            EXPECT_LT (ms, 2000.0);
            std::printf ("%s %d shown %.0f ms after the click\n", undo ? "undo" : "redo", n, ms);
        }
    }
    std::printf ("paste shown %.0f ms after the click\n", pasteMs);
    EXPECT_LT (pasteMs, 2000.0);
}

namespace
{
// In the multi-slider area at the default size: track 1's block 1 shows its velocities; its
// first slider spans x 43 to 55 and y 70 to 116; the block's random ("R") and reset ("C")
// buttons sit below its lanes.
constexpr int velocitySliderX = 49, velocitySliderTop = 72, velocitySliderBottom = 116;
constexpr int blockRandomX = 140, blockResetX = 162, blockButtonsY = 173;

// The value the host holds of each parameter: what it read when it loaded the effect, then
// the last value the plugin told it.
std::vector<float> valuesTheHostHolds (Host& host, const std::vector<float>& loaded)
{
    auto held = loaded;
    for (const auto& [index, value] : host.automated())
        if (index >= 0 && index < (int) held.size())
            held[(size_t) index] = value;
    return held;
}
} // namespace

// Every value the editor changes, by a control or by the model itself (undo, redo, a block's
// random and reset, a paste, a preset load), reaches the host inside its idle calls with no
// write of the host's to wake it: after each, the host holds for every parameter the value
// getParameter answers.
TEST (VstEditor, TheHostHearsEveryChangeTheEditorMakesWithinItsIdleCalls)
{
    constexpr int velocity = 41; // t1_b1_v1
    const char* dataHome = std::getenv ("XDG_DATA_HOME");
    ASSERT_NE (dataHome, nullptr);
    const auto presets = std::filesystem::path (dataHome) / "report-presets";
    std::filesystem::remove_all (presets);
    std::filesystem::create_directories (presets);
    // Two presets: a, the state the host restores; b with velocities and a gate of its own,
    // track 2 on its snapshot 3.
    std::string restore;
    {
        Host maker (KYZAN_VST_MODULE);
        const auto chunkA = stateChunk (maker);
        writeStoredZip (presets / "a.zip", "a.kypreset", textOfChunk (chunkA));
        auto text = textOfChunk (chunkA);
        const std::string noPath ("lastPresetFolder=\"\"");
        ASSERT_NE (text.find (noPath), std::string::npos);
        text.replace (text.find (noPath), noPath.size(), "lastPresetFolder=\"" + (presets / "a.zip").string() + "\"");
        restore = chunkOfText (chunkA, text);
        for (int k = 0; k < 8; ++k)
            maker.effect->setParameter (maker.effect, velocity + k, 0.125f * (float) k);
        maker.effect->setParameter (maker.effect, 5, 1.0f);
        maker.effect->setParameter (maker.effect, 283, 2.0f / 7.0f);
        writeStoredZip (presets / "b.zip", "b.kypreset", textOfChunk (stateChunk (maker)));
    }
    const PresetFolderSetting setting (presets);

    OpenEditor e;
    ASSERT_TRUE (e.shown);
    auto* effect = e.host.effect;
    e.host.dispatch (effSetChunk, 0, (t_fstPtrInt) restore.size(), restore.data());
    const int numParams = effect->numParams;
    std::vector<float> loaded;
    for (int i = 0; i < numParams; ++i)
        loaded.push_back (effect->getParameter (effect, i));
    const auto before = loaded[(size_t) velocity];
    ASSERT_GT (before, 0.0f);
    ASSERT_TRUE (chooseFromMainMenu (e.host, e.window, copyToClipboardItem));

    std::string mismatch;
    const auto hostHoldsEveryValue = [&]
    {
        const auto held = valuesTheHostHolds (e.host, loaded);
        for (int i = 0; i < numParams; ++i)
            if (held[(size_t) i] != effect->getParameter (effect, i))
            {
                mismatch = "parameter " + std::to_string (i) + ": the host holds " + std::to_string (held[(size_t) i])
                           + ", getParameter answers " + std::to_string (effect->getParameter (effect, i));
                return false;
            }
        return true;
    };
    // Idles until the change shows in getParameter and the host holds every value; then a
    // further half second of idle calls changes nothing it holds.
    const auto expectTheHostHolds = [&] (const char* what, const std::function<bool()>& changed)
    {
        SCOPED_TRACE (what);
        EXPECT_TRUE (idleUntil (e.host, e.window, [&] { return changed() && hostHoldsEveryValue(); }))
            << "the host was not told (" << what << "): " << mismatch;
        const auto held = valuesTheHostHolds (e.host, loaded);
        idle (e.host, e.window, 500);
        EXPECT_EQ (valuesTheHostHolds (e.host, loaded), held);
        EXPECT_TRUE (hostHoldsEveryValue());
    };

    // A stroke down the first velocity slider, to its bottom.
    hostwindow::movePointer (e.window.screenX() + velocitySliderX, e.window.screenY() + velocitySliderTop);
    idle (e.host, e.window, 60);
    hostwindow::pressButton (true);
    for (int y = velocitySliderTop; y <= velocitySliderBottom + 10; y += 4)
    {
        hostwindow::movePointer (e.window.screenX() + velocitySliderX, e.window.screenY() + y);
        idle (e.host, e.window, 20);
    }
    hostwindow::pressButton (false);
    expectTheHostHolds ("a stroke", [&] { return effect->getParameter (effect, velocity) == 0.0f; });

    idle (e.host, e.window, 200);
    clickInEditor (e.host, e.window, undoX, undoY);
    expectTheHostHolds ("undo", [&] { return effect->getParameter (effect, velocity) == before; });
    clickInEditor (e.host, e.window, redoX, redoY);
    expectTheHostHolds ("redo", [&] { return effect->getParameter (effect, velocity) == 0.0f; });

    const auto velocities = [&]
    {
        std::vector<float> values;
        for (int k = 0; k < 8; ++k)
            values.push_back (effect->getParameter (effect, velocity + k));
        return values;
    };
    auto shown = velocities();
    clickInEditor (e.host, e.window, blockRandomX, blockButtonsY);
    expectTheHostHolds ("the block's random", [&] { return velocities() != shown; });
    shown = velocities();
    clickInEditor (e.host, e.window, blockResetX, blockButtonsY);
    expectTheHostHolds ("the block's reset", [&] { return velocities() != shown; });

    ASSERT_TRUE (chooseFromMainMenu (e.host, e.window, pasteFromClipboardItem));
    expectTheHostHolds ("a paste", [&] { return effect->getParameter (effect, velocity) == before; });

    shown = velocities();
    clickInEditor (e.host, e.window, presetRightX, presetRightY);
    expectTheHostHolds ("a preset load", [&] { return velocities() != shown && effect->getParameter (effect, 283) == 2.0f / 7.0f; });
    std::filesystem::remove_all (presets);
}

// A host asked by the plugin for a new size resizes its window, and maybe the plugin's window
// inside it, at a moment of its own: after "Reset Window Size" (chosen with the arrow keys and
// Return) from a smaller editor, the plugin's window has the host window's size and the whole
// editor is drawn with the pointer at rest.
TEST (VstEditor, AResetFromASmallerSizeDrawsTheWholeEditorWithThePointerAtRest)
{
    using Resizes = hostwindow::Window::Resizes;
    struct Case
    {
        const char* host;
        int idleMs;                // the time between two idle calls
        bool resizesInsideTheCall; // else from its own event loop a little later
        Resizes resizes;
        int menuOpenMs;
    };
    const Case cases[] = {
        { "both windows from its event loop later, the menu chosen at once", 15, false, Resizes::ownAndPluginWindow, 300 },
        // As Qtractor does: idle calls every 66 ms, its own window resized inside the call, the
        // plugin's never. The menu stays open longer than the 3 s after which the framework
        // lets go of its picture of a window that nothing painted; its next paint sets the
        // plugin's window to the size the framework holds for it, the old one until the X
        // server's notice of the new size is handled.
        { "its own window only, inside the call, idle every 66 ms, the menu open 4 s", 66, true, Resizes::ownWindowOnly, 4000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.host);
        std::filesystem::remove (settingsFile());
        Host host (KYZAN_VST_MODULE);
        const auto [width, height] = editorSize (host);
        hostwindow::Window window (windowX, windowY, width, height);
        std::pair<int, int> pendingSize { 0, 0 };
        host.onSizeWindow = [&] (int w, int h)
        {
            if (c.resizesInsideTheCall)
                window.resize (w, h, c.resizes);
            else
                pendingSize = { w, h };
        };
        const auto idleAsHost = [&] (int milliseconds)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
            do
            {
                host.dispatch (effEditIdle);
                window.pumpEvents();
                if (pendingSize.first > 0)
                {
                    const auto [w, h] = std::exchange (pendingSize, { 0, 0 });
                    window.resize (w, h, c.resizes);
                }
                sleepMs (c.idleMs);
            } while (std::chrono::steady_clock::now() < end);
        };
        const auto idleAsHostUntil = [&] (auto condition)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
            while (! condition() && std::chrono::steady_clock::now() < end)
                idleAsHost (15);
            return condition();
        };

        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window.id()));
        ASSERT_TRUE (idleUntil (host, window, [&] { return greyPixelsInRow (window, 250, width) > width / 2; }));
        hostwindow::movePointer (window.screenX() + width - 6, window.screenY() + height - 6);
        const auto full = settledPixels (host, window, width, height);

        // Smaller by the corner.
        const int startX = window.screenX() + width - 6, startY = window.screenY() + height - 6;
        hostwindow::pressButton (true);
        idleAsHost (50);
        for (int i = 1; i <= 12; ++i)
        {
            hostwindow::movePointer (startX - 349 * i / 12, startY - 130 * i / 12);
            idleAsHost (20);
        }
        hostwindow::pressButton (false);
        ASSERT_TRUE (idleAsHostUntil ([&] { return host.requestedWidth > 0 && host.requestedWidth < width; }));
        idleAsHost (600);
        const int smallWidth = host.requestedWidth, smallHeight = host.requestedHeight;

        // The menu from its button, then its ninth item by the keyboard.
        hostwindow::movePointer (window.screenX() + menuButtonX * smallWidth / width,
                                 window.screenY() + menuButtonY * smallHeight / height);
        idleAsHost (60);
        clickPointer();
        ASSERT_TRUE (idleAsHostUntil ([&] { return pluginWindowCount (window) > 0; })) << "no menu";
        idleAsHost (c.menuOpenMs);
        for (int i = 0; i < 9; ++i)
        {
            hostwindow::pressKey ("Down");
            idleAsHost (60);
        }
        hostwindow::pressKey ("Return");
        ASSERT_TRUE (idleAsHostUntil ([&] { return host.requestedWidth == width; })) << "no reset";

        // What lay outside the smaller editor is drawn, without the pointer moving.
        const auto outsideDrawn = [&]
        {
            const auto now = editorPixels (window, width, height);
            int differing = 0, outside = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (x >= smallWidth || y >= smallHeight)
                    {
                        ++outside;
                        differing += now[(size_t) (y * width + x)] != full[(size_t) (y * width + x)] ? 1 : 0;
                    }
            return differing < outside / 50;
        };
        const auto start = std::chrono::steady_clock::now();
        bool drawn = false;
        while (! drawn && std::chrono::steady_clock::now() - start < std::chrono::seconds (3))
        {
            idleAsHost (15);
            drawn = window.pluginWindowSize() == std::make_pair (width, height) && outsideDrawn();
        }
        const auto [pluginWidth, pluginHeight] = window.pluginWindowSize();
        EXPECT_TRUE (drawn) << "the editor grew back to " << width << " x " << height << " but its window is "
                            << pluginWidth << " x " << pluginHeight << " and only part of it is drawn";
        host.dispatch (effEditClose);
        idle (host, window, 50);
    }
    std::filesystem::remove (settingsFile());
}
