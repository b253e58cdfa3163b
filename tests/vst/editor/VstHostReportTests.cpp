// What the host hears of the plugin's own changes, and where: the host ends up holding every
// value getParameter answers, gestures come balanced and in order, every report comes on the
// host's GUI thread inside effEditIdle while the host idles the editor (inside its audio
// thread's blocks while nothing idles it), the display notice once per change outside the
// parameters, and neither a value the host wrote nor a state it restored is told back.
#include <gtest/gtest.h>
#include "../VstHost.h"
#include "ShownEditor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using vsthost::Host;
using vsthost::HostCall;
using vsthost::Report;

namespace
{
// Parameter indexes: t1_b1_stp1, t1_b1_v1, trk1_ss, swg_amt.
constexpr int firstGate = 3, firstVelocity = 41, track1Selector = 141, swingAmount = 1428;

// Points of the editor at its default size 882 x 329 (see VstEditorTests.cpp): in track 1's
// strip (the lowest), its first step cell, block 1's reset "C" of the gates below the cells
// and the track's reset "C" at the right; track 1's block 1 in the multi-slider area (the
// first velocity slider, the block's random "R" and reset "C" of the lane values); the top
// bar's Undo and Redo; track 1's snapshot buttons "1" to "8" (11 pixels apart); track 2's
// name label.
constexpr int stepCellX = 54, stepCellY = 278;
constexpr int stripResetX = 166, stripButtonsY = 298, trackResetX = 605, trackResetY = 296;
constexpr int velocitySliderX = 49, velocitySliderY = 90;
constexpr int blockRandomX = 140, blockResetX = 162, blockButtonsY = 173;
constexpr int undoX = 660, redoX = 704, topBarY = 12;
constexpr int track1SnapshotX = 676, snapshotSpacing = 11, track1SnapshotY = 295;
constexpr int track2NameX = 782, track2NameY = 254;

void sleepMs (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

// The editor in the host's window, idled by the test's thread as a host's GUI thread does.
struct Editor : vsthost::ShownEditor
{
    Editor()
    {
        shown = idleUntil ([&] { return window->numChildren() == 1; });
        idle (200);
    }

    template <typename Condition>
    bool idleUntil (Condition condition, int timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            idle (15);
        }
        return true;
    }

    void pointTo (int x, int y)
    {
        hostwindow::movePointer (window->screenX() + x, window->screenY() + y);
        idle (60);
    }

    // A click of the real pointer at a point of the editor, let go at once.
    void click (int x, int y)
    {
        pointTo (x, y);
        buttons ({ true, false });
        idle (60);
    }

    // Presses (true) and releases (false) of the real pointer with no idle call between
    // them, then one idle call, which handles them all: a host busy elsewhere while the
    // musician clicks.
    void buttons (const std::vector<bool>& downs)
    {
        for (const bool down : downs)
        {
            hostwindow::pressButton (down);
            sleepMs (5);
        }
        sleepMs (25);
        host.dispatch (effEditIdle);
        window->pumpEvents();
    }

    bool shown = false;
};

// The host's audio thread: a block of 512 samples about every 11 ms, the transport running;
// before each block the host's own writes, if the test gives any (its automation).
class AudioThread
{
public:
    explicit AudioThread (Host& h, std::function<void (int block)> writes = {}) : host (h)
    {
        host.start (44100.0, 512);
        host.timeInfo.tempo = 120.0;
        host.timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
        thread = std::thread ([this, writes]
        {
            for (int block = 0; ! stopRequested; ++block)
            {
                if (writes)
                    writes (block);
                host.process (512);
                ++blocks;
                sleepMs (11);
            }
        });
        threadId = thread.get_id();
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopRequested = true;
        if (thread.joinable())
            thread.join();
    }

    std::thread::id id() const { return threadId; }
    std::atomic<int> blocks { 0 };

private:
    Host& host;
    std::atomic<bool> stopRequested { false };
    std::thread thread;
    std::thread::id threadId;
};

std::string describe (const Report& r)
{
    const char* what = r.opcode == audioMasterAutomate    ? "value"
                       : r.opcode == audioMasterBeginEdit ? "begin"
                       : r.opcode == audioMasterEndEdit   ? "end"
                                                          : "display notice";
    const char* inside = r.inside == HostCall::editIdle           ? "effEditIdle"
                         : r.inside == HostCall::processReplacing ? "processReplacing"
                         : r.inside == HostCall::other            ? "another host call"
                                                                  : "no host call";
    return std::string (what) + " of " + std::to_string (r.index)
           + (r.opcode == audioMasterAutomate ? " = " + std::to_string (r.value) : std::string()) + " inside " + inside;
}

// Walks a record per parameter: a begin inside an open gesture, an end with no open begin
// and a value of a parameter the test sets only by gestures (gestured) told outside a gesture
// of it are faults; gestures still open at the end are counted.
struct GestureCheck
{
    std::string faults; // the first few, one a line; empty when none
    int begins = 0, open = 0;
};

GestureCheck checkGestures (const std::vector<Report>& reports, const std::set<int>& gestured)
{
    GestureCheck check;
    std::map<int, bool> open;
    int faults = 0;
    const auto fault = [&] (size_t at, const char* what)
    {
        if (++faults <= 6)
            check.faults += "report " + std::to_string (at) + " (" + describe (reports[at]) + "): " + what + "\n";
    };
    for (size_t at = 0; at < reports.size(); ++at)
    {
        const auto& r = reports[at];
        if (r.opcode == audioMasterBeginEdit)
        {
            ++check.begins;
            if (std::exchange (open[r.index], true))
                fault (at, "a begin inside an open gesture");
        }
        else if (r.opcode == audioMasterEndEdit)
        {
            if (! std::exchange (open[r.index], false))
                fault (at, "an end with no open begin");
        }
        else if (r.opcode == audioMasterAutomate && gestured.count (r.index) > 0 && ! open[r.index])
        {
            fault (at, "a gesture's value outside a gesture");
        }
    }
    for (const auto& [index, isOpen] : open)
        check.open += isOpen ? 1 : 0;
    return check;
}

// The parameters whose value the host holds (held: what it read or wrote itself, then the last
// value it was told) differs from what getParameter answers: the first few, or empty.
std::string valuesTheHostMisses (Host& host, std::vector<float> held)
{
    for (const auto& r : host.reports())
        if (r.opcode == audioMasterAutomate && r.index >= 0 && r.index < (int) held.size())
            held[(size_t) r.index] = r.value;
    std::string missed;
    int count = 0;
    for (int i = 0; i < (int) held.size(); ++i)
    {
        const float answered = host.effect->getParameter (host.effect, i);
        if (held[(size_t) i] != answered && ++count <= 6)
            missed += "parameter " + std::to_string (i) + ": the host holds " + std::to_string (held[(size_t) i])
                      + ", getParameter answers " + std::to_string (answered) + "\n";
    }
    return missed;
}

std::vector<float> valuesOf (Host& host)
{
    std::vector<float> values;
    for (int i = 0; i < host.effect->numParams; ++i)
        values.push_back (host.effect->getParameter (host.effect, i));
    return values;
}

// The reports of one kind (audioMasterAutomate, ...).
std::vector<Report> reportsOf (Host& host, int opcode)
{
    auto reports = host.reports();
    reports.erase (std::remove_if (reports.begin(), reports.end(), [opcode] (const Report& r) { return r.opcode != opcode; }),
                   reports.end());
    return reports;
}
} // namespace

// Clicks the editor handles inside one idle call: track 1's first step cell clicked on (the
// host is told 1), then block 1's or the track's reset of the gates clicked once or twice.
// Each value is told once, and the host ends holding every value getParameter answers: a
// double click inside one idle call left it holding the gate's 1 while getParameter answered 0.
TEST (VstHostReports, TheHostHoldsEveryValueGetParameterAnswersAfterClicksInsideOneIdleCall)
{
    struct Case
    {
        const char* what;
        int x, y;
        std::vector<bool> downs; // the presses and releases the one idle call handles
    };
    const Case cases[] = {
        { "the block's reset clicked once", stripResetX, stripButtonsY, { true, false } },
        { "the block's reset double-clicked", stripResetX, stripButtonsY, { true, false, true, false } },
        { "the track's reset double-clicked", trackResetX, trackResetY, { true, false, true, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Editor e;
        ASSERT_TRUE (e.shown);
        auto* effect = e.host.effect;
        const auto loaded = valuesOf (e.host);
        e.host.clearAutomation();

        e.click (stepCellX, stepCellY);
        ASSERT_TRUE (e.idleUntil ([&]
        {
            return effect->getParameter (effect, firstGate) == 1.0f && valuesTheHostMisses (e.host, loaded).empty();
        })) << "the step cell's click: " << valuesTheHostMisses (e.host, loaded);

        e.idle (200);
        e.pointTo (c.x, c.y);
        e.buttons (c.downs);

        std::string missed;
        EXPECT_TRUE (e.idleUntil ([&]
        {
            missed = valuesTheHostMisses (e.host, loaded);
            return effect->getParameter (effect, firstGate) == 0.0f && missed.empty();
        })) << missed;
        e.idle (300);
        std::vector<float> gateTold;
        for (const auto& r : reportsOf (e.host, audioMasterAutomate))
            if (r.index == firstGate)
                gateTold.push_back (r.value);
        EXPECT_EQ (gateTold, (std::vector<float> { 1.0f, 0.0f })) << "each change told once";
        EXPECT_EQ (checkGestures (e.host.reports(), {}).faults, "");
    }
}

// Presses and releases on a velocity slider, some handled inside one idle call: per
// parameter every begin is closed by exactly one end, no end comes without its begin, no
// begin inside an open gesture, and every value the slider sets comes inside a gesture of it.
// A press, release and press inside one idle call, then the release (a double click),
// ended a gesture that was not open.
TEST (VstHostReports, GesturesComeBalancedAndInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<bool>> idleCalls; // the presses and releases each idle call handles
    };
    const Case cases[] = {
        { "a click over two idle calls", { { true }, { false } } },
        { "a click inside one idle call", { { true, false } } },
        { "a double click, its last release in the next idle call", { { true, false, true }, { false } } },
        { "a double click inside one idle call", { { true, false, true, false } } },
        { "a press, then a release and a press, then a release", { { true }, { false, true }, { false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Editor e;
        ASSERT_TRUE (e.shown);
        e.pointTo (velocitySliderX, velocitySliderY);
        e.host.clearAutomation();

        for (const auto& downs : c.idleCalls)
            e.buttons (downs);

        GestureCheck check;
        EXPECT_TRUE (e.idleUntil ([&]
        {
            check = checkGestures (e.host.reports(), { firstVelocity });
            return check.begins > 0 && check.open == 0;
        })) << check.begins << " begins, " << check.open << " gestures left open";
        e.idle (200);
        EXPECT_EQ (checkGestures (e.host.reports(), { firstVelocity }).faults, "");
        EXPECT_NE (e.host.effect->getParameter (e.host.effect, firstVelocity), 0.79f) << "the slider did not move";
    }
}

// While the host idles the editor on its GUI thread and plays on an audio thread of its own,
// every report comes on the GUI thread inside effEditIdle, whatever made the change: the
// editor's controls, undo and redo, or a snapshot switch the host writes on its audio thread
// (its recall is the plugin's own change).
TEST (VstHostReports, WhileTheHostIdlesTheEditorEveryReportComesInsideItsIdleCalls)
{
    Editor e;
    ASSERT_TRUE (e.shown);
    vsthost::makeTrack1Snapshot2Differ (e.host);
    e.idle (100);
    e.host.clearAutomation();
    const auto guiThread = std::this_thread::get_id();
    // The host's automation switches track 1 between its snapshots 2 and 1 every 40 blocks.
    AudioThread audio (e.host, [&e] (int block)
    {
        if (block % 40 == 39)
            e.host.write (track1Selector, block / 40 % 2 == 0 ? 1.0f / 7.0f : 0.0f);
    });

    const std::pair<int, int> clicks[] = {
        { track1SnapshotX + snapshotSpacing, track1SnapshotY }, // "2"
        { track1SnapshotX, track1SnapshotY },                   // "1"
        { blockRandomX, blockButtonsY }, { blockResetX, blockButtonsY }, { undoX, topBarY }, { redoX, topBarY },
    };
    for (const auto& [x, y] : clicks)
    {
        e.click (x, y);
        e.idle (300);
    }
    EXPECT_TRUE (e.idleUntil ([&] { return audio.blocks >= 320; })) << "the host's automation switched less than 8 times";
    audio.stop();
    e.idle (100);

    const auto reports = e.host.reports();
    EXPECT_GT (std::count_if (reports.begin(), reports.end(), [] (const Report& r)
                              { return r.opcode == audioMasterAutomate && r.index == firstVelocity + 1; }), 4)
        << "the switches' recalls were not reported";
    int elsewhere = 0;
    std::string examples;
    for (const auto& r : reports)
        if (r.thread != guiThread || r.inside != HostCall::editIdle)
            if (++elsewhere <= 6)
                examples += describe (r) + (r.thread == audio.id() ? " on the audio thread\n" : " on another thread\n");
    EXPECT_EQ (elsewhere, 0) << "of " << reports.size() << " reports, for example:\n" << examples;
    // Undo and redo may take back a switch the host wrote: a selector's value comes outside
    // gestures then.
    EXPECT_EQ (checkGestures (reports, {}).faults, "");
}

// With nothing idling the editor (closed, or open in a host that never idles it), the reports
// of the plugin's own changes come on the audio thread inside its blocks: the recalls of the
// snapshot switches the host writes on its GUI thread.
TEST (VstHostReports, WithNoIdleCallsTheReportsComeInsideTheAudioThreadsBlocks)
{
    for (const bool editorOpen : { false, true })
    {
        SCOPED_TRACE (editorOpen ? "the editor open, never idled" : "the editor closed");
        std::unique_ptr<Editor> editor;
        std::unique_ptr<Host> plain;
        if (editorOpen)
            editor = std::make_unique<Editor>();
        else
            plain = std::make_unique<Host> (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        Host& host = editor != nullptr ? editor->host : *plain;
        vsthost::makeTrack1Snapshot2Differ (host);
        const auto held = valuesOf (host);
        host.clearAutomation();

        AudioThread audio (host);
        for (int n = 0; n < 6; ++n)
        {
            host.write (track1Selector, n % 2 == 0 ? 1.0f / 7.0f : 0.0f);
            sleepMs (100);
        }
        std::string missed;
        EXPECT_TRUE (vsthost::eventually ([&]
        {
            missed = valuesTheHostMisses (host, held);
            return ! host.automated().empty() && missed.empty();
        })) << "the recalls were not told: " << missed;
        audio.stop();

        const auto reports = host.reports();
        int elsewhere = 0;
        std::string examples;
        for (const auto& r : reports)
            if (r.thread != audio.id() || r.inside != HostCall::processReplacing)
                if (++elsewhere <= 6)
                    examples += describe (r) + "\n";
        EXPECT_EQ (elsewhere, 0) << "of " << reports.size() << " reports, for example:\n" << examples;
    }
}

// Values the host gives are never told back to it, with the editor open and idled and blocks
// playing: its writes (on its GUI thread, or on its audio thread before every block as its
// automation does), and a state it restores whose values differ from the plugin's.
TEST (VstHostReports, NoValueTheHostGaveIsToldBack)
{
    // The state restored: track 1's velocities and gates, the swing and track 2's snapshot
    // differ from a new instance's.
    std::vector<char> state;
    {
        Host maker (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
        auto* m = maker.effect;
        for (int k = 0; k < 8; ++k)
        {
            m->setParameter (m, firstVelocity + k, 0.125f * (float) k);
            m->setParameter (m, firstGate + k, 1.0f);
        }
        m->setParameter (m, swingAmount, 0.5f);
        m->setParameter (m, track1Selector + 142, 2.0f / 7.0f);
        state = vsthost::chunkOf (maker);
    }

    enum class Gives { guiThreadWrites, audioThreadWrites, stateRestore };
    const std::pair<const char*, Gives> cases[] = {
        { "writes on its GUI thread", Gives::guiThreadWrites },
        { "writes on its audio thread", Gives::audioThreadWrites },
        { "a state restore", Gives::stateRestore },
    };
    // The values written: a velocity, a gate and the swing.
    const auto write = [] (Host& host)
    {
        host.write (firstVelocity + 3, 0.25f);
        host.write (firstGate + 5, 1.0f);
        host.write (swingAmount, 0.3f);
    };

    for (const auto& [what, gives] : cases)
    {
        SCOPED_TRACE (what);
        Editor e;
        ASSERT_TRUE (e.shown);
        auto* effect = e.host.effect;
        const auto swingText = e.host.getString (effGetParamDisplay, swingAmount);
        e.host.clearAutomation();
        AudioThread audio (e.host, [&, gives = gives] (int) { if (gives == Gives::audioThreadWrites) write (e.host); });
        e.idle (100);

        if (gives == Gives::guiThreadWrites)
            write (e.host);
        if (gives == Gives::stateRestore)
            e.host.dispatch (effSetChunk, 0, (t_fstPtrInt) state.size(), state.data());
        const float swing = gives == Gives::stateRestore ? 0.5f : 0.3f;
        // Taken in: the swing's display text follows it then.
        EXPECT_TRUE (e.idleUntil ([&]
        {
            return effect->getParameter (effect, swingAmount) == swing && e.host.getString (effGetParamDisplay, swingAmount) != swingText;
        })) << "swing " << effect->getParameter (effect, swingAmount) << ", shown as " << e.host.getString (effGetParamDisplay, swingAmount);
        e.idle (500);
        audio.stop();

        std::string told;
        for (const auto& r : reportsOf (e.host, audioMasterAutomate))
            told += describe (r) + "\n";
        EXPECT_EQ (told, "");
    }
}

// The display notice follows a change outside the parameters (a track renamed in the editor),
// once per change, on the GUI thread inside effEditIdle, with blocks playing; none comes
// while nothing changes.
TEST (VstHostReports, TheDisplayNoticeComesOncePerRenameInsideAnIdleCall)
{
    Editor e;
    ASSERT_TRUE (e.shown);
    AudioThread audio (e.host);
    e.idle (100);
    e.host.clearAutomation();
    e.idle (500);
    EXPECT_EQ (reportsOf (e.host, vsthost::opcodeUpdateDisplay).size(), 0u) << "a notice while nothing changed";

    const auto name = [&] { return vsthost::chunkAttribute (vsthost::chunkOf (e.host), "instname_trk2"); };
    size_t notices = 0;
    for (const char* typed : { "kick", "snare" })
    {
        SCOPED_TRACE (typed);
        e.click (track2NameX, track2NameY);
        e.idle (300);
        for (const char* c = typed; *c != '\0'; ++c)
        {
            const char key[2] = { *c, 0 };
            hostwindow::pressKey (key);
            e.idle (20);
        }
        hostwindow::pressKey ("Return");
        EXPECT_TRUE (e.idleUntil ([&] { return name() == typed; })) << "the state holds " << name();
        EXPECT_TRUE (e.idleUntil ([&] { return reportsOf (e.host, vsthost::opcodeUpdateDisplay).size() > notices; }))
            << "no notice of the rename";
        e.idle (500);
        EXPECT_EQ (reportsOf (e.host, vsthost::opcodeUpdateDisplay).size(), ++notices);
    }
    audio.stop();

    for (const auto& r : reportsOf (e.host, vsthost::opcodeUpdateDisplay))
        EXPECT_TRUE (r.thread == std::this_thread::get_id() && r.inside == HostCall::editIdle) << describe (r);
}
