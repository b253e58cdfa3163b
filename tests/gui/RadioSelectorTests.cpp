/*
 * Tests the radio-button selectors bound to sequencer and chainer parameters. They drive each
 * selector with the real pointer and from outside, and check that the lit button follows the
 * parameter while showing a value never writes it back. Each test builds a kypanel::PanelFixture,
 * binds a selector with setAttachment and puts it on screen. It then counts writes and gestures
 * through the fixture, starting from resetCounts. litButton reads the toggle states of buttons_,
 * and clickButton presses one with the mouse and pumps messages so asynchronous updates land
 * before the checks. Further tests cover undo and redo, hidden or disabled selectors, values that
 * name no button, destruction with an update pending, and the texts, colours, edges and layout of
 * the buttons.
 */
#include <gtest/gtest.h>
#include "KyBlockChainer_SeqDirButton.h"
#include "KyBlockChainer_SnapshotButton.h"
#include "KyBlockChainer_UnitSelectButton.h"
#include "KyChainerSeqMode_SeqDirButton.h"
#include "KyTrk_MasterChainerSelectButton.h"
#include "KyProcBase.h"
#include "KyZAN_Layout.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"

namespace
{
// Works for any selector type that exposes a static numButtons and an indexable buttons_ array of
// toggle buttons.
template <class Selector>
int litButton (Selector& selector)
{
    // Returns the index of the only toggled button, -1 when none is on and -2 as soon as a second
    // one is found. A radio group with two lit buttons therefore never matches a valid index in
    // the tests' comparisons.
    int lit = -1;
    for (int i = 0; i < Selector::numButtons; ++i)
        if (selector.buttons_[(size_t) i].getToggleState())
        {
            if (lit >= 0)
                return -2; // more than one
            lit = i;
        }
    return lit;
}

// The point is the button's centre in the selector's own coordinates, which is what kymouse::click
// takes together with the component.
template <class Selector>
void clickButton (Selector& selector, int index)
{
    kymouse::click (selector, selector.buttons_[(size_t) index].getBounds().getCentre());
    // The 40 ms pump lets the click's listener chain and any asynchronous update run before the
    // caller checks the lit button or the counts.
    kytest::pumpMessages (40);
}

// One selector kind bound to one parameter, driven with the real pointer and from the host.
struct SelectorScript
{
    // Every value in the script is in range units, so a value such as 2.0f is both the stored
    // parameter value and the index of the button it should light.
    const char* paramId;
    float bindValue;       // stored before binding
    int clickTo;           // a clickable button other than the bound one
    float hostValue;       // set from another thread
    // Two values set one right after the other from the host thread, so the selector may still
    // have an update pending for the first when the second arrives.
    std::pair<float, float> quickChanges;
};

// The expected write counts build up step by step: the click gives 1, the host-thread change 2,
// the two quick changes 4, the message-thread change 5 and the final click 6. No step may add a
// write from the selector itself.
template <class Selector>
void runBothWays (const SelectorScript& s)
{
    SCOPED_TRACE (s.paramId);
    kypanel::PanelFixture fx;
    // The value is stored before the selector exists and the counts are then cleared, so the
    // binding starts from a known value and that setup write is not counted.
    fx.setFromHost (s.paramId, s.bindValue);
    fx.resetCounts();

    Selector selector;
    selector.setAttachment (fx.state, s.paramId);
    selector.setSize (400, 24);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (selector);

    // Binding lights the stored value's button and writes nothing.
    const int bound = (int) s.bindValue;
    // The lit index comes from truncating the range value: a bindValue of 2.0f must light button 2
    // and nothing else.
    EXPECT_EQ (litButton (selector), bound);
    EXPECT_EQ (selector.getSelectedIndex(), bound);
    EXPECT_EQ (fx.totalWrites(), 0);

    // A click on the lit button writes nothing.
    clickButton (selector, bound);
    EXPECT_EQ (litButton (selector), bound);
    EXPECT_EQ (fx.totalWrites(), 0);

    // A click on another button writes its value once, as one gesture.
    clickButton (selector, s.clickTo);
    EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == s.clickTo; }));
    // The extra pump catches any late write-back that would arrive after the light has changed.
    fx.pump (50);
    // Exactly one value must arrive, and it must be the clicked index: a stray intermediate write
    // would make this vector longer.
    EXPECT_EQ (fx.writtenValues (s.paramId), std::vector<float> { (float) s.clickTo });
    EXPECT_EQ (fx.gestureBegins (s.paramId), 1);
    EXPECT_TRUE (fx.gesturesPaired (s.paramId));
    EXPECT_EQ (fx.totalWrites(), 1);

    // The host sets it from its own thread: the light follows, nothing is written back.
    fx.setFromHostThread (s.paramId, s.hostValue);
    // The wait checks that the change made on another thread reaches the selector's light on the
    // message thread.
    EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == (int) s.hostValue; }));
    fx.pump (80);
    // The count is 2: the earlier click plus the host's own change. A selector that echoed the
    // value would push it to 3.
    EXPECT_EQ (fx.writes (s.paramId), 2);

    // Two quick changes: only the last one's button ends up lit, no write-back.
    fx.setFromHostThread (s.paramId, s.quickChanges.first);
    fx.setFromHostThread (s.paramId, s.quickChanges.second);
    // Only the second value's button may end up lit, even though the first change may not have
    // been shown yet.
    EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == (int) s.quickChanges.second; }));
    fx.pump (80);
    EXPECT_EQ (litButton (selector), (int) s.quickChanges.second);
    EXPECT_EQ (selector.getSelectedIndex(), (int) s.quickChanges.second);
    EXPECT_EQ (fx.writes (s.paramId), 4);
    EXPECT_EQ (fx.totalWrites(), 4);

    // The same on the message thread (undo, state load and program writes arrive there).
    fx.setFromHost (s.paramId, s.bindValue);
    EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == bound; }));
    fx.pump (50);
    EXPECT_EQ (fx.totalWrites(), 5);

    // And the user takes it back with one click.
    clickButton (selector, s.clickTo);
    // The wait is on the parameter value, not the light, because this step is about the click
    // reaching the parameter.
    EXPECT_TRUE (fx.pumpUntil ([&] { return fx.value (s.paramId) == (float) s.clickTo; }));
    fx.pump (50);
    EXPECT_EQ (fx.totalWrites(), 6);
    EXPECT_EQ (litButton (selector), s.clickTo);
    selector.removeFromDesktop();
}
} // namespace

TEST (RadioSelectors, FollowTheirParametersBothWaysWithRealClicks)
{
    runBothWays<KyChainerSeqMode_SeqDirButton> ({ "t2_b3_dir", 2.0f, 0, 1.0f, { 0.0f, 2.0f } });
    runBothWays<KyChainerSeqMode_SeqDirButton> ({ "t1_b1_dir", 0.0f, 2, 1.0f, { 2.0f, 0.0f } });
    runBothWays<KyBlockChainer_SeqDirButton> ({ "bc2_dir", 3.0f, 4, 1.0f, { 4.0f, 2.0f } });
    runBothWays<KyBlockChainer_SeqDirButton> ({ "bc8_dir", 0.0f, 1, 4.0f, { 3.0f, 0.0f } });
    runBothWays<KyBlockChainer_UnitSelectButton> ({ "bc_sel", 0.0f, 2, 1.0f, { 0.0f, 2.0f } });
}

TEST (RadioSelectors, UndoMovesTheLightBackWithoutAWrite)
{
    // The undo history comes from the processor's undo manager, so the click below must become an
    // undoable edit before undo is called.
    kypanel::PanelFixture fx;
    KyChainerSeqMode_SeqDirButton selector;
    selector.setAttachment (fx.state, "t1_b2_dir");
    selector.setSize (300, 24);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (selector);

    clickButton (selector, 2);
    // clickButton already pumped 40 ms, so the parameter holds the clicked value when this check
    // runs.
    EXPECT_EQ (fx.value ("t1_b2_dir"), 2.0f);
    // Let the parameter tree and the undo history take the edit.
    fx.pump (700);
    // Counts are cleared after the edit has settled, so only what the undo causes is counted.
    fx.resetCounts();

    ASSERT_TRUE (fx.processor.undoManager_->canUndo());
    fx.processor.undoManager_->undo();
    EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == 0; }));
    fx.pump (80);
    EXPECT_EQ (fx.value ("t1_b2_dir"), 0.0f);
    // The single 0.0f is the undo restoring the default. Moving the light back must add no second
    // write.
    EXPECT_EQ (fx.writtenValues ("t1_b2_dir"), std::vector<float> { 0.0f }); // the undo's own
    selector.removeFromDesktop();
}

namespace
{
// Each standing combines visibility and enabled state, covering all four ways a chainer unit other
// than the shown one can sit.
enum class Standing { shown, hidden, disabled, hiddenAndDisabled };

// Outside changes (host thread, message thread, undo, redo) reach a selector that is not
// on screen or takes no clicks, as chainer units other than the shown one are.
template <class Selector>
void outsideChangesReachAnUnusableSelector (const char* paramId, float clicked, float fromHostThread, float fromMessageThread)
{
    // A fresh fixture and selector are built for each standing, so the counts and the undo history
    // of one standing never leak into the next.
    for (const auto standing : { Standing::shown, Standing::hidden, Standing::disabled, Standing::hiddenAndDisabled })
    {
        SCOPED_TRACE (juce::String (paramId) + ", standing " + juce::String ((int) standing));
        kypanel::PanelFixture fx;
        Selector selector;
        selector.setAttachment (fx.state, paramId);
        selector.setSize (400, 24);
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (selector);

        // One value the user clicked, in the undo history, before the selector is put away.
        clickButton (selector, (int) clicked);
        ASSERT_EQ (fx.value (paramId), clicked);
        fx.pump (150);

        // Visible only for shown and disabled.
        selector.setVisible (standing != Standing::hidden && standing != Standing::hiddenAndDisabled);
        // Enabled only for shown and hidden, so disabled and hiddenAndDisabled take no clicks.
        selector.setEnabled (standing == Standing::shown || standing == Standing::hidden);
        fx.resetCounts();

        // This compares the lit index with the truncated current parameter value, confirming the
        // light and the parameter agree after undo and redo, not just that some button lit.
        const auto showsParameter = [&] { return litButton (selector) == (int) fx.value (paramId); };

        fx.setFromHostThread (paramId, fromHostThread);
        EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == (int) fromHostThread; }));
        fx.pump (150);

        fx.setFromHost (paramId, fromMessageThread);
        EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == (int) fromMessageThread; }));
        fx.pump (150);

        // Undo and redo as the editor's buttons do, once both writes are taken in.
        ASSERT_TRUE (kytest::settle (fx.processor));
        {
            const KyParamBase::ScopedModelLock lock (fx.processor);
            fx.processor.undoManager_->undo();
        }
        // The test expects undo to bring back the host-thread value. The message-thread write must
        // therefore be its own step in the history.
        EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == (int) fromHostThread; }));
        EXPECT_TRUE (showsParameter());
        {
            const KyParamBase::ScopedModelLock lock (fx.processor);
            fx.processor.undoManager_->redo();
        }
        EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == (int) fromMessageThread; }));
        EXPECT_TRUE (showsParameter());
        fx.pump (80);

        // Showing the value wrote nothing back.
        EXPECT_EQ (fx.writtenValues (paramId), (std::vector<float> { fromHostThread, fromMessageThread, fromHostThread, fromMessageThread }));
        selector.removeFromDesktop();
    }
}
} // namespace

TEST (RadioSelectors, OutsideChangesReachHiddenAndDisabledSelectors)
{
    outsideChangesReachAnUnusableSelector<KyBlockChainer_SeqDirButton> ("bc2_dir", 1.0f, 3.0f, 4.0f);
    outsideChangesReachAnUnusableSelector<KyBlockChainer_SnapshotButton> ("bc2_ss", 2.0f, 4.0f, 6.0f);
    outsideChangesReachAnUnusableSelector<KyBlockChainer_SnapshotButton> ("trk3_ss", 1.0f, 5.0f, 7.0f);
    outsideChangesReachAnUnusableSelector<KyChainerSeqMode_SeqDirButton> ("t2_b4_dir", 1.0f, 2.0f, 0.0f);
    outsideChangesReachAnUnusableSelector<KyTrk_MasterChainerSelectButton> ("trk1_mc", 1.0f, 2.0f, 0.0f);
}

// On this selector, buttons 0 to 2 are chainer choices and 3 to 7 are "----" placeholders that do
// not intercept clicks.
TEST (KyBlockChainer_UnitSelectButton, DashButtonsTakeNoClicksButLightFromOutside)
{
    kypanel::PanelFixture fx;
    KyBlockChainer_UnitSelectButton selector;
    selector.setAttachment (fx.state, "bc_sel");
    selector.setSize (400, 24);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (selector);
    fx.resetCounts();

    // A real click on any "----" does nothing: it stays off, "bc_sel" keeps its value.
    for (int i = 3; i < 8; ++i)
    {
        clickButton (selector, i);
        // The fixture's initial "bc_sel" lights button 0, and clicks on placeholders must leave it
        // so.
        EXPECT_EQ (litButton (selector), 0) << i;
    }
    EXPECT_EQ (fx.totalWrites(), 0);

    // From outside, 3 to 7 light the "----" of that index and nothing is written back.
    for (float v : { 3.0f, 7.0f, 5.0f })
    {
        // The three writes leave "bc_sel" at 5, so the selected index below must be 5 and the
        // write count 3.
        fx.setFromHostThread ("bc_sel", v);
        EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector) == (int) v; })) << v;
    }
    fx.pump (80);
    EXPECT_EQ (fx.writes ("bc_sel"), 3);
    EXPECT_EQ (selector.getSelectedIndex(), 5);

    // "Chner2" works as usual afterwards.
    clickButton (selector, 1);
    // A real click on button 1 is the fourth write, so the count goes from 3 to 4.
    EXPECT_EQ (litButton (selector), 1);
    EXPECT_EQ (fx.writtenValues ("bc_sel").back(), 1.0f);
    EXPECT_EQ (fx.writes ("bc_sel"), 4);

    // A "----" activated without the mouse (keyboard) turns on and writes nothing.
    selector.buttons_[6].triggerClick();
    fx.pump (50);
    EXPECT_TRUE (selector.buttons_[6].getToggleState());
    EXPECT_EQ (fx.writes ("bc_sel"), 4);
    selector.removeFromDesktop();
}

namespace
{
// A plugin with one wide selector-like parameter, to reach values that name no button.
class WideParamProcessor : public KyProcBase
{
public:
    // The range -3 to 12 with step 1 holds every integer a selector could be shown, including
    // negatives and values past any selector's last button. The default of 0 lights button 0.
    WideParamProcessor()
        : state (*this, nullptr, "state",
                 { std::make_unique<juce::AudioParameterFloat> ("wide", "wide", juce::NormalisableRange<float> (-3.0f, 12.0f, 1.0f), 0.0f) })
    {
    }

    // Nothing to set up: the tree built in the constructor is all the tests need.
    void initialize() override {}
    juce::AudioProcessorValueTreeState state;
};

template <class Selector>
void outOfRangeValuesAreHarmless()
{
    // The trace shows the button count, since the out-of-range steps depend on it.
    SCOPED_TRACE (Selector::numButtons);
    const int n = Selector::numButtons;
    struct Step { float value; int lit; };
    // Each step pairs a value with the index expected to light. For n = 3, the value 3 lights
    // nothing (-1), 2 lights button 2, and -3, -1 and 12 light nothing.
    const Step steps[] = { { (float) n, -1 }, { 12.0f, -1 }, { 1.0f, 1 }, { -3.0f, -1 }, { (float) (n - 1), n - 1 }, { -1.0f, -1 } };

    for (float bindValue : { 12.0f, -2.0f, 0.0f })
    {
        WideParamProcessor processor;
        auto& param = *processor.state.getParameter ("wide");
        // Binding values 12 and -2 name no button, while 0 does, so the initial light is checked
        // both ways.
        param.setValueNotifyingHost (param.convertTo0to1 (bindValue));

        Selector selector;
        selector.setAttachment (processor.state, "wide");
        // 12.0f and -2.0f give -1 and 0.0f gives 0, by the same in-range test as the steps use.
        EXPECT_EQ (litButton (selector), bindValue >= 0.0f && bindValue < (float) n ? (int) bindValue : -1) << bindValue;

        for (const auto& step : steps)
        {
            param.setValueNotifyingHost (param.convertTo0to1 (step.value));
            EXPECT_TRUE (kytest::pumpUntil ([&] { return litButton (selector) == step.lit; })) << step.value;
            kytest::pumpMessages (30);
            // The parameter must still hold the value just set. A selector that clamped an unknown
            // value to a button and wrote it back would fail here.
            EXPECT_EQ (param.convertFrom0to1 (param.getValue()), step.value) << "written back after " << step.value;
        }

        // With nothing lit, a click writes.
        selector.buttons_[1].triggerClick();
        kytest::pumpMessages (40);
        EXPECT_EQ (litButton (selector), 1);
        EXPECT_EQ (param.convertFrom0to1 (param.getValue()), 1.0f);
    }
}
} // namespace

TEST (RadioSelectors, ValuesThatNameNoButtonLightNoneAndWriteNothing)
{
    outOfRangeValuesAreHarmless<KyChainerSeqMode_SeqDirButton>();
    outOfRangeValuesAreHarmless<KyBlockChainer_SeqDirButton>();
    outOfRangeValuesAreHarmless<KyBlockChainer_UnitSelectButton>();
}

// Each selector is destroyed while its asynchronous update is still queued and its attachment
// still bound.
TEST (RadioSelectors, DestroyedWithAnUpdatePendingAndTheValueStillBound)
{
    kypanel::PanelFixture fx;
    {
        KyChainerSeqMode_SeqDirButton blockDir;
        KyBlockChainer_SeqDirButton chainerDir;
        KyBlockChainer_UnitSelectButton unitSelect;
        blockDir.setAttachment (fx.state, "t1_b1_dir");
        chainerDir.setAttachment (fx.state, "bc1_dir");
        unitSelect.setAttachment (fx.state, "bc_sel");
        // Each change leaves an asynchronous update pending.
        fx.setFromHost ("t1_b1_dir", 2.0f);
        fx.setFromHost ("bc1_dir", 3.0f);
        fx.setFromHost ("bc_sel", 2.0f);
        // Each setFromHost call on the message thread must leave an update queued, so the
        // destruction below really happens with one pending.
        EXPECT_TRUE (blockDir.isUpdatePending());
        EXPECT_TRUE (chainerDir.isUpdatePending());
        EXPECT_TRUE (unitSelect.isUpdatePending());
    }
    // Counts are cleared after the selectors are gone, so any later activity from them would show
    // up in the total.
    fx.resetCounts();
    fx.setFromHost ("t1_b1_dir", 1.0f);
    fx.setFromHostThread ("bc1_dir", 1.0f);
    fx.setFromHostThread ("bc_sel", 0.0f);
    fx.pump (100);
    // Three writes for three outside changes: the destroyed selectors add nothing, and the queued
    // updates do no work after destruction.
    EXPECT_EQ (fx.totalWrites(), 3);
}

TEST (RadioSelectors, TextsLooksNamesColoursAndEdges)
{
    kypanel::PanelFixture fx; // outlives the selectors bound to it
    KyChainerSeqMode_SeqDirButton blockDir;
    KyBlockChainer_SeqDirButton chainerDir;
    KyBlockChainer_UnitSelectButton unitSelect;
    blockDir.setAttachment (fx.state, "t2_b4_dir");
    chainerDir.setAttachment (fx.state, "bc3_dir");
    unitSelect.setAttachment (fx.state, "bc_sel");

    struct ButtonCase { juce::Button* button; const char* text; const char* tooltip; const char* name; bool takesClicks; };
    const char* const fwd = "sequencer running direction : forward";
    const char* const bwd = "sequencer running direction : backward";
    const char* const rnd = "sequencer running direction : random";
    const char* const sel = "changing block chainer window display";
    const ButtonCase buttons[] = {
        { &blockDir.buttons_[0], ">", fwd, "", true }, { &blockDir.buttons_[1], "<", bwd, "", true },
        { &blockDir.buttons_[2], "?", rnd, "", true },
        { &chainerDir.buttons_[0], ">", fwd, "", true }, { &chainerDir.buttons_[1], "<", bwd, "", true },
        { &chainerDir.buttons_[2], "><1", "sequencer running direction : for/back1", "", true },
        { &chainerDir.buttons_[3], "><2", "sequencer running direction : for/back2", "", true },
        { &chainerDir.buttons_[4], "?", rnd, "", true },
        { &unitSelect.buttons_[0], "Chner1", sel, "chainer select", true }, { &unitSelect.buttons_[1], "Chner2", sel, "chainer select", true },
        { &unitSelect.buttons_[2], "Chner3", sel, "chainer select", true }, { &unitSelect.buttons_[3], "----", sel, "chainer select", false },
        { &unitSelect.buttons_[7], "----", sel, "chainer select", false },
    };
    for (const auto& c : buttons)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button->getButtonText(), c.text);
        EXPECT_EQ (c.button->getTooltip(), c.tooltip);
        EXPECT_EQ (c.button->getName(), c.name);
        // All buttons of a selector share radio group 1000, so toggling one on turns the others
        // off.
        EXPECT_EQ (c.button->getRadioGroupId(), 1000);
        EXPECT_TRUE (c.button->getClickingTogglesState());
        bool clicksSelf = false, clicksChildren = false;
        c.button->getInterceptsMouseClicks (clicksSelf, clicksChildren);
        // Only the placeholder "----" buttons refuse clicks. Every other button intercepts them
        // for itself.
        EXPECT_EQ (clicksSelf, c.takesClicks);
    }

    // Looks.
    for (auto& b : blockDir.buttons_)
        EXPECT_NE (dynamic_cast<KyCLAF_FlatButton*> (&b.getLookAndFeel()), nullptr);
    for (auto& b : chainerDir.buttons_)
        EXPECT_NE (dynamic_cast<KyCLAF_BlockChainerDirButton*> (&b.getLookAndFeel()), nullptr);
    for (auto& b : unitSelect.buttons_)
        EXPECT_NE (dynamic_cast<KyCLAF_TrkSelectButton*> (&b.getLookAndFeel()), nullptr);

    // Hidden sliders: named, bound, no size; buttons carry the parameter id.
    struct SliderCase { juce::Slider* slider; const char* name; const char* id; };
    for (const auto& c : { SliderCase { &blockDir.getHiddenSlider(), "Seq Dir", "t2_b4_dir" },
                           SliderCase { &chainerDir.getHiddenSlider(), "Seq Dir", "bc3_dir" },
                           SliderCase { &unitSelect.getHiddenSlider(), "Bc Unit Select", "bc_sel" } })
    {
        EXPECT_EQ (c.slider->getName(), c.name);
        EXPECT_EQ (c.slider->getComponentID(), c.id);
        // The hidden slider carries the binding but has empty bounds, so it is never seen or
        // clicked.
        EXPECT_TRUE (c.slider->getBounds().isEmpty());
        EXPECT_NE (dynamic_cast<KyCLAF_CtrlSlider*> (&c.slider->getLookAndFeel()), nullptr);
    }
    EXPECT_EQ (blockDir.buttons_[1].getComponentID(), "t2_b4_dir");
    EXPECT_EQ (unitSelect.buttons_[6].getComponentID(), "bc_sel");

    // Connected edges make one bar.
    EXPECT_EQ (chainerDir.buttons_[0].getConnectedEdgeFlags(), juce::Button::ConnectedOnRight);
    EXPECT_EQ (chainerDir.buttons_[2].getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    EXPECT_EQ (chainerDir.buttons_[4].getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft);
    EXPECT_EQ (unitSelect.buttons_[7].getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft);

    // Colours: the block selector by track, the chainer selector by chainer, the unit
    // selector by the chainer each button stands for.
    using B = juce::TextButton;
    // Changing the track or chainer index recolours the buttons, so each index is set before its
    // colours are read.
    blockDir.setTrkIndex (1);
    EXPECT_EQ (blockDir.buttons_[2].findColour (B::textColourOnId).getARGB(), 0xffffe177u);
    EXPECT_EQ (blockDir.buttons_[2].findColour (B::textColourOffId).getARGB(), 0xff606060u);
    EXPECT_EQ (blockDir.buttons_[2].findColour (B::buttonOnColourId).getARGB(), 0u);
    EXPECT_EQ (blockDir.buttons_[2].findColour (B::buttonColourId).getARGB(), 0u);
    chainerDir.setChainerIndex (0); // ff4897d8
    EXPECT_EQ (chainerDir.buttons_[3].findColour (B::buttonOnColourId).getARGB(), 0xff66a8deu);
    EXPECT_EQ (chainerDir.buttons_[3].findColour (B::buttonColourId).getARGB(), 0xff4897d8u);
    EXPECT_EQ (chainerDir.buttons_[3].findColour (B::textColourOnId).getARGB(), 0xff72afe1u);
    EXPECT_EQ (chainerDir.buttons_[3].findColour (B::textColourOffId).getARGB(), 0x7f4897d8u);
    const juce::uint32 lightChainerText[8] = { 0xff72afe1, 0xffffe381, 0xfffb8f7f, 0xff787878,
                                               0xff787878, 0xff787878, 0xff787878, 0xff787878 };
    for (int i = 0; i < 8; ++i)
    {
        // The unit selector takes each button's on colour from the palette entry of the same
        // index.
        EXPECT_EQ (unitSelect.buttons_[(size_t) i].findColour (B::buttonOnColourId), KyZAN_GuiCommon::trkColors_[i]);
        EXPECT_EQ (unitSelect.buttons_[(size_t) i].findColour (B::textColourOnId).getARGB(), lightChainerText[i]);
        EXPECT_EQ (unitSelect.buttons_[(size_t) i].findColour (B::textColourOffId).getARGB(), 0xff606060u);
    }

    // All three paint their own background fully, so the components report themselves opaque.
    EXPECT_TRUE (blockDir.isOpaque() && chainerDir.isOpaque() && unitSelect.isOpaque());
}

TEST (RadioSelectors, LayoutExamples)
{
    struct Case { int selector; int w, h; std::vector<int> xs; int buttonWidth; };
    // Each case gives the selector, its size, the expected left edge of each button and a shared
    // width. Buttons abut with no gap: at width 200 the chainer selector's five buttons of 39
    // start at 2 and step by 39, ending at 197.
    const Case cases[] = {
        { 0, 100, 20, { 2, 34, 66 }, 32 },     // block direction: c = 32, m = 34
        { 0, 101, 20, { 2, 34, 66 }, 32 },     // c = 32, m = 50 - 16
        { 0, 7, 5, { 0, 2, 4 }, 2 },           // c = 2, m = 3 - 1
        { 1, 100, 20, { 2, 21, 40, 59, 78 }, 19 },
        { 1, 200, 14, { 2, 41, 80, 119, 158 }, 39 },
        { 2, 300, 20, { 2, 39, 76, 113, 150, 187, 224, 261 }, 37 },
        { 2, 100, 10, { 2, 14, 26, 38, 50, 62, 74, 86 }, 12 },
    };
    // The same three selector instances are resized from case to case, so each layout is checked
    // on a component that already had another size.
    KyChainerSeqMode_SeqDirButton blockDir;
    KyBlockChainer_SeqDirButton chainerDir;
    KyBlockChainer_UnitSelectButton unitSelect;
    for (const auto& c : cases)
    {
        juce::Component* selectors[] = { &blockDir, &chainerDir, &unitSelect };
        selectors[c.selector]->setSize (c.w, c.h);
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            // Casting each entry to Button& lets one expression reach buttons of three array
            // types.
            const auto& button = c.selector == 0 ? (juce::Button&) blockDir.buttons_[i]
                               : c.selector == 1 ? (juce::Button&) chainerDir.buttons_[i]
                                                 : (juce::Button&) unitSelect.buttons_[i];
            // Each button spans the selector's full height from y = 0, so only its left edge and
            // width depend on the case.
            EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (c.xs[i], 0, c.buttonWidth, c.h))
                << "selector " << c.selector << " width " << c.w << " button " << i;
        }
    }

    // Painting: the block selector on a rounded dark plate over the panel grey, the chainer
    // selectors on the upper panel's black.
    blockDir.setSize (100, 20);
    auto image = kylook::render (blockDir);
    // The corner pixel lies outside the rounded plate, so it shows the panel grey.
    EXPECT_EQ (image.getPixelAt (0, 0), KyZAN_GuiCommon::mainPanelBgColor_);  // outside the rounded corner
    // The pixel at x = 1 lies on the plate but left of the first button, which starts at x = 2.
    EXPECT_EQ (image.getPixelAt (1, 10), KyZAN_GuiCommon::trkPartsBgColor_); // left of the first button
    chainerDir.setSize (100, 20);
    image = kylook::render (chainerDir);
    EXPECT_EQ (image.getPixelAt (0, 0), KyZAN_GuiCommon::upperPanelBgColor_);
    // Both opposite corners show the upper panel's colour, so the chainer selector's background
    // fills its whole area.
    EXPECT_EQ (image.getPixelAt (99, 19), KyZAN_GuiCommon::upperPanelBgColor_);
}
