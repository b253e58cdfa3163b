/*
 * Tests the eight-button snapshot selector bound to a parameter with setAttachment: the lit button
 * follows the parameter's value, and a click on an unlit button writes that button's index. Clicks
 * go through the real X pointer on a window shown on screen, and host changes come from a separate
 * thread through setFromAnotherThread. WriteCounter records every value the parameter's listener
 * hears, host writes included, so a write-back shows up as an extra entry. Further cases cover
 * values that name no button, off-grid values, change gestures seen through PanelFixture, layout,
 * looks and names. A gallery entry renders both looks.
 */
#include <gtest/gtest.h>
#include "KyProcBase.h"
#include "KyBlockChainer_SnapshotButton.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "PluginProcessor.h"
#include "RealMouse.h"
#include "TestHelpers.h"
#include <thread>

namespace
{
// Counts what reaches one parameter, on whatever thread it arrives.
struct WriteCounter : juce::AudioProcessorValueTreeState::Listener
{
    // Registers in the constructor and unregisters in the destructor, so it must be destroyed
    // before the state it listens to; each test declares it after its processor.
    WriteCounter (juce::AudioProcessorValueTreeState& s, juce::String id) : state (s), paramId (std::move (id))
    {
        state.addParameterListener (paramId, this);
    }
    ~WriteCounter() override { state.removeParameterListener (paramId, this); }

    // May run on the thread that set the value, hence the spin lock around the vector.
    void parameterChanged (const juce::String&, float newValue) override
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        values.push_back (newValue);
    }

    // Returns a copy taken under the lock, so callers can compare it freely while writes continue.
    std::vector<float> written()
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        return values;
    }

    juce::AudioProcessorValueTreeState& state;
    juce::String paramId;
    juce::SpinLock mutex;
    std::vector<float> values;
};

// Returns the index of the single lit button, -1 if none is lit, and -2 if two or more are lit, so
// an expected index also fails when a second button stays lit.
int litButton (KyBlockChainer_SnapshotButton& selector)
{
    int lit = -1;
    for (int i = 0; i < KyBlockChainer_SnapshotButton::numButtons; ++i)
        if (selector.buttons_[(size_t) i].getToggleState())
        {
            if (lit >= 0)
                return -2; // more than one
            lit = i;
        }
    return lit;
}

// Sets a parameter the way the host does, from a thread of its own.
void setFromAnotherThread (juce::RangedAudioParameter& param, float value)
{
    // The lambda captures by reference; joining before returning keeps param alive and ensures the
    // value has been set before the test pumps messages.
    std::thread host ([&] { param.setValueNotifyingHost (param.convertTo0to1 (value)); });
    host.join();
}

juce::Point<int> buttonCentre (KyBlockChainer_SnapshotButton& selector, int index)
{
    // The button's bounds are relative to the selector, which is the component-relative point that
    // kymouse::click expects.
    return selector.buttons_[(size_t) index].getBounds().getCentre();
}
} // namespace

namespace
{
// A plugin with one snapshot-like parameter of any id and range.
class SingleParamProcessor : public KyProcBase
{
public:
    // A step of 1.0 keeps the value on whole numbers within [lowest, highest], and the default is
    // 0.0.
    SingleParamProcessor (const juce::String& id, float lowest, float highest)
        : state (*this, nullptr, "state",
                 { std::make_unique<juce::AudioParameterFloat> (id, id, juce::NormalisableRange<float> (lowest, highest, 1.0f), 0.0f) })
    {
    }

    void initialize() override {}

    juce::AudioProcessorValueTreeState state;
};
} // namespace

TEST (KyBlockChainer_SnapshotButton, FollowsItsParameterBothWaysWithRealClicks)
{
    for (const char* paramId : { "trk1_ss", "bc2_ss", "g_trk_snap" })
    {
        SCOPED_TRACE (paramId);
        KyzanvellAudioProcessor processor;
        auto& state = *processor.apvts_;
        auto& param = *state.getParameter (paramId);
        // Set before the counter exists, so this setup write is never counted.
        param.setValueNotifyingHost (param.convertTo0to1 (5.0f));
        WriteCounter counter (state, paramId);

        KyBlockChainer_SnapshotButton selector;
        selector.setAttachment (state, paramId);
        selector.setSize (400, 30);
        // Parks the pointer at (5, 5), away from the window that showOnScreen opens at (100, 100).
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (selector);

        // Binding lights the value's button ("6" for 5) and writes nothing.
        EXPECT_EQ (litButton (selector), 5);
        EXPECT_TRUE (counter.written().empty());

        // A click on the lit button writes nothing.
        kymouse::click (selector, buttonCentre (selector, 5));
        kytest::pumpMessages (50);
        EXPECT_EQ (litButton (selector), 5);
        EXPECT_TRUE (counter.written().empty());

        // A click on "3" writes 2 once; "6" turning off writes nothing.
        kymouse::click (selector, buttonCentre (selector, 2));
        kytest::pumpMessages (50);
        EXPECT_EQ (litButton (selector), 2);
        // The old button turning off must not add a second write.
        EXPECT_EQ (counter.written(), std::vector<float> { 2.0f });

        // The host moves it from another thread: the light follows, nothing is written back.
        setFromAnotherThread (param, 6.0f);
        // Waits for the light to follow, then pumps longer so any late write-back would show up as
        // a third entry. The 6.0 in the list is the host's own write.
        EXPECT_TRUE (kytest::pumpUntil ([&] { return litButton (selector) == 6; }));
        kytest::pumpMessages (100);
        EXPECT_EQ (litButton (selector), 6);
        EXPECT_EQ (counter.written(), (std::vector<float> { 2.0f, 6.0f }));

        // Two quick changes: only the last one's button ends up lit, still no write-back.
        setFromAnotherThread (param, 0.0f);
        setFromAnotherThread (param, 3.0f);
        EXPECT_TRUE (kytest::pumpUntil ([&] { return litButton (selector) == 3; }));
        kytest::pumpMessages (100);
        EXPECT_EQ (litButton (selector), 3);
        EXPECT_EQ (counter.written(), (std::vector<float> { 2.0f, 6.0f, 0.0f, 3.0f }));

        // And the user can take it back.
        kymouse::click (selector, buttonCentre (selector, 7));
        kytest::pumpMessages (50);
        EXPECT_EQ (litButton (selector), 7);
        EXPECT_EQ (counter.written().back(), 7.0f);
        // Five entries: 2 from the first click, the host's 6, 0 and 3, and 7 from this click.
        EXPECT_EQ (counter.written().size(), 5u);
        EXPECT_EQ (param.convertFrom0to1 (param.getValue()), 7.0f);
        // Closes the window so the next case shows a fresh selector on screen.
        selector.removeFromDesktop();
    }
}

// A host recording in touch mode sees a snapshot switch clicked in a track strip, a chainer
// unit or the editor's global selector as one begun and ended edit, like any other selector.
TEST (KyBlockChainer_SnapshotButton, AClickWritesInsideOneChangeGesture)
{
    for (const char* paramId : { "trk2_ss", "bc3_ss", "g_trk_snap" })
    {
        SCOPED_TRACE (paramId);
        kypanel::PanelFixture fx;
        KyBlockChainer_SnapshotButton selector;
        selector.setAttachment (fx.state, paramId);
        selector.setSize (400, 30);
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (selector);
        // Cleared after binding and showing, so only the click's own writes and gesture are
        // counted.
        fx.resetCounts();

        kymouse::click (selector, buttonCentre (selector, 4));
        EXPECT_TRUE (fx.pumpUntil ([&] { return fx.value (paramId) == 4.0f; }));
        fx.pump (50);
        EXPECT_EQ (fx.writtenValues (paramId), std::vector<float> { 4.0f });
        // Exactly one gesture begins, and every begin is matched by an end.
        EXPECT_EQ (fx.gestureBegins (paramId), 1);
        EXPECT_TRUE (fx.gesturesPaired (paramId));
        selector.removeFromDesktop();
    }
}

TEST (KyBlockChainer_SnapshotButton, ButtonsLayoutLooksAndNames)
{
    KyzanvellAudioProcessor processor;

    struct LookCase { const char* paramId; bool masterLook; };
    for (const auto& c : { LookCase { "g_trk_snap", true }, LookCase { "trk3_ss", false }, LookCase { "G_trk_snap", false } })
    {
        SCOPED_TRACE (c.paramId);
        // An id in another letter case is another id: it is bound on a tree that has it.
        SingleParamProcessor other (c.paramId, 0.0f, 7.0f);
        // Uses the processor's tree only if it has this exact id; "G_trk_snap" is absent there, so
        // it is bound on the single-parameter tree instead.
        auto& state = processor.apvts_->getParameter (c.paramId) != nullptr ? *processor.apvts_ : other.state;
        KyBlockChainer_SnapshotButton selector;
        selector.setAttachment (state, c.paramId);
        for (auto& button : selector.buttons_)
        {
            auto& look = button.getLookAndFeel();
            // Exactly one of the two looks is set on each button, and only the exact id
            // "g_trk_snap" gets the master look.
            EXPECT_EQ (dynamic_cast<KyCLAF_MasterTrkSnapButton*> (&look) != nullptr, c.masterLook);
            EXPECT_EQ (dynamic_cast<KyCLAF_BlockChainerDirButton*> (&look) != nullptr, ! c.masterLook);
            EXPECT_EQ (button.getComponentID(), c.paramId);
            EXPECT_EQ (button.getName(), "snapbutton");
        }
    }

    KyBlockChainer_SnapshotButton selector;
    EXPECT_TRUE (selector.isOpaque());
    // An unbound selector lights nothing.
    EXPECT_EQ (litButton (selector), -1); // nothing lit before binding
    struct LayoutCase { int width, buttonWidth, left; };
    // Eight equal buttons side by side, with the leftover width split on the left: for example,
    // 400 wide gives 8 × 49 = 392, leaving 4 on the left; 7 wide gives zero-width buttons starting
    // at 3.
    for (const auto& c : { LayoutCase { 100, 12, 2 }, LayoutCase { 7, 0, 3 }, LayoutCase { 400, 49, 4 } })
    {
        selector.setSize (c.width, 20);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (selector.buttons_[(size_t) i].getBounds(), juce::Rectangle<int> (c.left + i * c.buttonWidth, 0, c.buttonWidth, 20))
                << "width " << c.width << " button " << i;
    }

    // The end buttons connect on their inner side only, and the six middle buttons connect on both
    // sides.
    const auto edges = [&] (int i) { return selector.buttons_[(size_t) i].getConnectedEdgeFlags(); };
    EXPECT_EQ (edges (0), juce::Button::ConnectedOnRight);
    EXPECT_EQ (edges (7), juce::Button::ConnectedOnLeft);
    for (int i = 1; i < 7; ++i)
        EXPECT_EQ (edges (i), juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
}


TEST (KyBlockChainer_SnapshotButton, ValuesThatNameNoButtonLightNoneAndWriteNothing)
{
    struct Case
    {
        float bindValue;
        int litAtBinding;
        std::vector<std::pair<float, int>> changes; // value set from another thread, button lit after
    };
    // The parameter runs from -3 to 12, so values outside 0 to 7 name no button. The first case
    // goes out of range, back in, and out again after binding.
    const Case cases[] = {
        { 2.0f, 2, { { 9.0f, -1 }, { 12.0f, -1 }, { 4.0f, 4 }, { -3.0f, -1 }, { 7.0f, 7 }, { 8.0f, -1 } } },
        { 11.0f, -1, { { 0.0f, 0 } } },
        { -2.0f, -1, { { 5.0f, 5 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bindValue);
        SingleParamProcessor processor ("wide_ss", -3.0f, 12.0f);
        auto& param = *processor.state.getParameter ("wide_ss");
        param.setValueNotifyingHost (param.convertTo0to1 (c.bindValue));
        WriteCounter counter (processor.state, "wide_ss");

        KyBlockChainer_SnapshotButton selector;
        selector.setAttachment (processor.state, "wide_ss");
        EXPECT_EQ (litButton (selector), c.litAtBinding);

        size_t writes = 0;
        for (const auto& [value, lit] : c.changes)
        {
            setFromAnotherThread (param, value);
            ++writes;
            // Captured as a copy named lit, since a structured binding cannot be captured directly
            // before C++20.
            EXPECT_TRUE (kytest::pumpUntil ([&, lit = lit] { return litButton (selector) == lit; })) << value;
            kytest::pumpMessages (50);
            // Each change adds exactly one entry, the host's own write, so the size matching the
            // number of changes means nothing was written back.
            EXPECT_EQ (counter.written().size(), writes) << "written back after " << value;
        }

        // With nothing lit, a click on any button writes it.
        if (litButton (selector) < 0)
        {
            // A programmatic click, since this selector is never shown on screen.
            selector.buttons_[1].triggerClick();
            kytest::pumpMessages (50);
            EXPECT_EQ (litButton (selector), 1);
            EXPECT_EQ (counter.written().back(), 1.0f);
        }
    }
}

TEST (KyBlockChainer_SnapshotButton, OffGridValueLightsItsWholePartAndAClickOnTheLitButtonWritesNothing)
{
    // "g_trk_snap" takes any value from 0 to 7 and the model plays its whole part, as the
    // selector lights it: a click on the lit button asks for the snapshot already in use
    // and writes nothing; a click on another button writes that button's number once.
    struct Case { float value; int lit; int other; };
    // The lit button is the whole part of the value, as in 5.5 lighting button 5; "other" is any
    // different button.
    const Case cases[] = { { 5.5f, 5, 2 }, { 0.25f, 0, 7 }, { 6.9f, 6, 0 } };

    // Runs every case twice: once with the value set before binding, and once with it set by the
    // host after the selector is already on screen.
    for (const bool movedByHost : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.value) + (movedByHost ? ", set by the host after binding" : ", bound at it"));
            KyzanvellAudioProcessor processor;
            auto& state = *processor.apvts_;
            auto& param = *state.getParameter ("g_trk_snap");
            if (! movedByHost)
                param.setValueNotifyingHost (param.convertTo0to1 (c.value));

            KyBlockChainer_SnapshotButton selector;
            selector.setAttachment (state, "g_trk_snap");
            selector.setSize (400, 30);
            kymouse::moveTo ({ 5, 5 });
            kymouse::showOnScreen (selector);
            if (movedByHost)
            {
                setFromAnotherThread (param, c.value);
                kytest::pumpMessages (100);
            }
            // "g_trk_snap" keeps off-grid values such as 5.5, so the case really starts between
            // two buttons.
            ASSERT_NEAR (param.convertFrom0to1 (param.getValue()), c.value, 1e-5f);
            EXPECT_EQ (litButton (selector), c.lit);

            // Created after all setup, so only the two clicks below can add entries.
            WriteCounter counter (state, "g_trk_snap");
            kymouse::click (selector, buttonCentre (selector, c.lit));
            kytest::pumpMessages (50);
            EXPECT_EQ (litButton (selector), c.lit);
            EXPECT_TRUE (counter.written().empty());
            // The click on the lit button leaves the off-grid value as it was, rather than
            // rounding it to the button's number.
            EXPECT_NEAR (param.convertFrom0to1 (param.getValue()), c.value, 1e-5f);

            kymouse::click (selector, buttonCentre (selector, c.other));
            kytest::pumpMessages (50);
            EXPECT_EQ (litButton (selector), c.other);
            EXPECT_EQ (counter.written(), std::vector<float> { (float) c.other });
            selector.removeFromDesktop();
        }
    }
}

namespace
{
// Button states are set directly for each image, and the hover on button 4 is cleared before the
// next image; a new selector is made for each id, so no state carries over to the next id.
const kylook::GalleryEntry selectorSheet ("KyBlockChainer_SnapshotButton", [] {
    KyzanvellAudioProcessor processor;
    kylook::SheetBuilder sheet (300, 30, 2);
    for (const char* paramId : { "trk1_ss", "g_trk_snap" })
    {
        KyBlockChainer_SnapshotButton selector;
        selector.setAttachment (*processor.apvts_, paramId);
        selector.setSize (300, 30);
        sheet.add (juce::String (paramId) + ", 1 on", selector);
        selector.buttons_[4].setState (juce::Button::buttonOver);
        sheet.add (juce::String (paramId) + ", 1 on, 5 over", selector);
        selector.buttons_[4].setState (juce::Button::buttonNormal);
        selector.buttons_[6].setToggleState (true, juce::dontSendNotification);
        sheet.add (juce::String (paramId) + ", 7 on", selector);
        selector.buttons_[6].setState (juce::Button::buttonDown);
        sheet.add (juce::String (paramId) + ", 7 on, down", selector);
    }
    return sheet.build();
});
} // namespace
