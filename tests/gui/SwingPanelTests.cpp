#include <gtest/gtest.h>
#include "KyZAN_SwingPanel.h"
#include "KyCLAF_Main.h"
#include <set>
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"

namespace
{
// What the host hears, in order, from the listened parameters: "+id" gesture begin,
// "-id" gesture end, "id=v" a value.
class HostEventLog : private juce::AudioProcessorListener
{
public:
    explicit HostEventLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEventLog() override { processor.removeListener (this); }

    std::vector<std::string> events() const
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        return log;
    }
    void clear()
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        log.clear();
    }

private:
    juce::String idOf (int index) const
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return p != nullptr ? p->getParameterID() : juce::String (index);
    }
    void add (juce::String entry)
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        log.push_back (entry.toStdString());
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
    {
        add (idOf (index) + "=" + juce::String (v, 3));
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ("+" + idOf (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ("-" + idOf (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    mutable juce::SpinLock mutex;
    std::vector<std::string> log;
};

struct SwingOnScreen
{
    // Twice the size of the panel in the chainer window example, so the pointer has room.
    explicit SwingOnScreen (kypanel::PanelFixture& fx) : panel (fx.state)
    {
        panel.setSize (776, 62);
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (panel);
    }
    ~SwingOnScreen()
    {
        kymouse::moveTo ({ 5, 5 });
        panel.removeFromDesktop();
    }

    juce::Point<int> centreOf (int k) { return panel.onOffRow_.buttons_[k]->getBounds().getCentre(); }

    KyCLAF_Main look; // the editor's default look, for the fonts
    kylook::ScopedDefaultLook defaultLook { look };
    KyZAN_SwingPanel panel;
};
} // namespace

TEST (KyZAN_SwingPanel, LayoutOfThePanelAndTheRow)
{
    kypanel::PanelFixture fx;
    KyZAN_SwingPanel panel (fx.state);
    panel.setSize (388, 31);
    EXPECT_EQ (panel.amountKnob_.getBounds(), juce::Rectangle<int> (62, 4, 44, 23));
    EXPECT_EQ (panel.onOffRow_.getBounds(), juce::Rectangle<int> (234, 3, 146, 25));
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (panel.onOffRow_.buttons_[k]->getBounds(), juce::Rectangle<int> (1 + 18 * k, 0, 18, 25)) << k;

    // Too small for the margins: nothing negative.
    panel.setSize (3, 2);
    EXPECT_GE (panel.amountKnob_.getWidth(), 0);
    EXPECT_GE (panel.onOffRow_.getWidth(), 0);
    EXPECT_GE (panel.onOffRow_.getHeight(), 0);

    const char* texts[] = { "1", "2", "3", "-", "-", "-", "-", "-" };
    for (int k = 0; k < 8; ++k)
    {
        auto& b = *panel.onOffRow_.buttons_[k];
        EXPECT_EQ (b.getButtonText(), texts[k]);
        EXPECT_EQ (b.getName(), "swingonoff");
        EXPECT_EQ (b.getTooltip(), "Swing On/Off > Track" + juce::String (k + 1));
        EXPECT_TRUE (b.getToggleState()); // "swg_onoff" defaults to on
    }
}

TEST (KyZAN_SwingOnOffButton, PressAndOneDragSwitchEachEnteredButtonOnce)
{
    kypanel::PanelFixture fx;
    HostEventLog log (fx.processor);
    SwingOnScreen s (fx);
    auto& row = s.panel.onOffRow_;
    const int rowH = row.getHeight();

    struct Move { int x, y; }; // row coordinates; x < 0 means "centre of button -x - 1"
    struct Case
    {
        const char* what;
        std::vector<Move> path;            // press at the first point, glide through the rest, release
        std::vector<int> toggles;          // the tracks switched, in order
    };
    const auto on = [] (int k) { return Move { -k - 1, 0 }; };
    const int lastRight = row.buttons_[7]->getRight();
    const Case cases[] = {
        { "press on 2", { on (1) }, { 2 } },
        { "press on 1, drag across 2 and 3", { on (0), on (2) }, { 1, 2, 3 } },
        { "press on 2, onto 3 and back onto 2", { on (1), on (2), on (1) }, { 2, 3, 2 } },
        { "press on 3, up off the row and back", { on (2), { row.buttons_[2]->getBounds().getCentreX(), -20 }, on (2) }, { 3, 3 } },
        { "press in the left margin", { { 0, rowH / 2 } }, {} },
        { "press in the right margin", { { lastRight, rowH / 2 } }, {} },
        { "drag from the left margin over 1 and 2", { { 0, rowH / 2 }, on (1) }, { 1, 2 } },
        { "press on 8, drag left onto 6", { on (7), on (5) }, { 8, 7, 6 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        log.clear();
        fx.resetCounts();
        const auto point = [&] (Move m) { return m.x < 0 ? s.centreOf (-m.x - 1) : juce::Point<int> (m.x, m.y); };

        kymouse::moveTo (row, point (c.path.front()));
        kymouse::press();
        for (size_t i = 1; i < c.path.size(); ++i)
            kymouse::glide (row, point (c.path[i - 1]), point (c.path[i]), 24);
        fx.pump (30);
        kymouse::release();
        fx.pump (30);

        std::vector<int> switched;
        for (const auto& e : log.events())
            if (e.rfind ("swg_onoff", 0) == 0)
                switched.push_back (std::stoi (e.substr (9, 1)));
        EXPECT_EQ (switched, c.toggles);
        EXPECT_EQ ((int) fx.writtenIds().size(), (int) std::set<int> (c.toggles.begin(), c.toggles.end()).size());

        // The buttons show the parameters.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (row.buttons_[k]->getToggleState(), fx.value ("swg_onoff" + juce::String (k + 1)) >= 0.5f) << k;
    }

    // A pressed button now shows the row's tooltip; one never pressed keeps its own.
    EXPECT_EQ (row.buttons_[1]->getTooltip(), "on/off track swing");
    EXPECT_EQ (row.buttons_[4]->getTooltip(), "Swing On/Off > Track5");

    // The host switches a track: the button follows without a click.
    const bool wasOn = row.buttons_[4]->getToggleState();
    fx.resetCounts();
    fx.setFromHostThread ("swg_onoff5", wasOn ? 0.0f : 1.0f);
    EXPECT_TRUE (fx.pumpUntil ([&] { return row.buttons_[4]->getToggleState() != wasOn; }));
    fx.pump (30);
    EXPECT_EQ (fx.writes ("swg_onoff5"), 1);
}

TEST (KyZAN_SwingPanel, KnobWritesOnceOnReleaseAndResetsOnDoubleClick)
{
    kypanel::PanelFixture fx;
    HostEventLog log (fx.processor);
    SwingOnScreen s (fx);
    auto& knob = s.panel.amountKnob_;
    const auto centre = knob.getLocalBounds().getCentre();

    // A drag upward: the drawn value follows, nothing is written until the release.
    kymouse::moveTo (knob, centre);
    kymouse::press();
    kymouse::glide (knob, centre, centre - juce::Point<int> (0, 60), 12);
    fx.pump (30);
    const double dragged = knob.getValue();
    EXPECT_GT (dragged, 0.0);
    EXPECT_EQ (fx.writes ("swg_amt"), 0);
    kymouse::release();
    EXPECT_TRUE (fx.pumpUntil ([&] { return fx.writes ("swg_amt") == 1; }));
    fx.pump (50);
    EXPECT_EQ (fx.writtenValues ("swg_amt"), std::vector<float> { (float) dragged });
    // Kept as the framework does it: the value arrives after the gesture has ended.
    EXPECT_EQ (log.events(), (std::vector<std::string> { "+swg_amt", "-swg_amt", "swg_amt=" + juce::String (dragged, 3).toStdString() }));

    // A double-click returns to the default (0) at once.
    fx.resetCounts();
    kymouse::click (knob, centre);
    kymouse::click (knob, centre);
    fx.pump (50);
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (fx.value ("swg_amt"), 0.0f);
    EXPECT_EQ (fx.writtenValues ("swg_amt"), std::vector<float> { 0.0f });

    // The host moves the knob.
    fx.setFromHostThread ("swg_amt", 0.25f);
    EXPECT_TRUE (fx.pumpUntil ([&] { return std::abs (knob.getValue() - 0.25) < 1.0e-6; }));
}
