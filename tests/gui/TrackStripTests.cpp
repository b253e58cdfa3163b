/*
 * Tests the track strip against the plugin's real parameter tree, through a `PanelFixture` that
 * holds the state, counts every write and gesture per parameter id, and pumps the message loop so
 * attachments and processor timers can run. The helpers read controls back: `stripMismatch`
 * compares a strip's combos and toggles with its track's parameters, `litButton` finds the lit
 * button of a selector, and the recorders capture listener reports. The tests check the layout at
 * two sizes, the ids, texts and colours, and that clicks and wheel steps through the real pointer
 * write the right parameter once with a paired gesture. They also check that outside changes (host
 * thread, undo, snapshot switches, state load) move every control without any control writing
 * back. Each case resets the fixture's counts first, so only its own writes are seen.
 */
#include <gtest/gtest.h>
#include "KyZAN_TrkPanelMain.h"
#include "PanelFixture.h"
#include "RealMouse.h"

// The track strip, against the plugin's real parameter tree with the real pointer.
namespace
{
// Gives the index of the lit button when exactly one is lit, -1 when none is and -2 when two are;
// for example with buttons 1 and 3 lit, i=1 sets 1 and i=3 turns it into -2, which never equals a
// parameter value.
template <size_t N>
int litButton (const std::array<juce::TextButton, N>& buttons)
{
    int lit = -1;
    for (int i = 0; i < (int) N; ++i)
        if (buttons[(size_t) i].getToggleState())
            lit = lit < 0 ? i : -2;
    return lit;
}

struct LabelRecorder : juce::Label::Listener
{
    // Records "componentID=text", so a test can tell which label reported and with what text.
    void labelTextChanged (juce::Label* label) override { reports.push_back (label->getComponentID() + "=" + label->getText()); }
    std::vector<juce::String> reports;
};

struct ComboRecorder : juce::ComboBox::Listener
{
    // Keeps the combo names only, which is enough to show that the strip's own combos never report
    // here.
    void comboBoxChanged (juce::ComboBox* combo) override { ids.push_back (combo->getName()); }
    std::vector<juce::String> ids;
};

// Where each control of a strip stands against its track's parameters; empty when all agree.
juce::String stripMismatch (kypanel::PanelFixture& fx, KyZAN_TrkPanelMain& strip, int track)
{
    // The parameter ids use the 1-based track number, so track 0 reads "trk1_nt", "trk1_ch" and so
    // on.
    const juce::String T (track + 1);
    juce::String problems;
    const auto v = [&] (const char* suffix) { return fx.value ("trk" + T + suffix); };
    // Both the selected index and the shown text must agree with the note value, so a combo that
    // is at the right item but shows a stale text still counts as a mismatch.
    if (strip.outNoteCombo_.getSelectedItemIndex() != (int) v ("_nt")
        || strip.outNoteCombo_.getText() != KyZAN_TrkPanelMain::noteName ((int) v ("_nt")))
        problems << "note " << strip.outNoteCombo_.getText() << "; ";
    // The channel is shown 1-based: a value of 3 must appear as "4".
    if (strip.midiChCombo_.getSelectedItemIndex() != (int) v ("_ch") || strip.midiChCombo_.getText() != juce::String ((int) v ("_ch") + 1))
        problems << "channel " << strip.midiChCombo_.getText() << "; ";
    // Toggle parameters count as on above 0.5.
    if (strip.muteSoloButton_.muteButton_.getToggleState() != (v ("_mt") > 0.5f))
        problems << "mute; ";
    if (strip.muteSoloButton_.soloButton_.getToggleState() != (v ("_sl") > 0.5f))
        problems << "solo; ";
    // The selector's lit index must equal the parameter value, so having none or two buttons lit
    // fails here.
    if (litButton (strip.snapshotPanel_.snapshotButton_.buttons_) != (int) v ("_ss"))
        problems << "snapshot " << litButton (strip.snapshotPanel_.snapshotButton_.buttons_) << "; ";
    if (litButton (strip.masterChainerSelect_.buttons_) != (int) v ("_mc"))
        problems << "master chainer " << litButton (strip.masterChainerSelect_.buttons_) << "; ";
    // An empty result means all controls agree, so a test can compare with "" and print the list
    // when they don't.
    return problems;
}

// Lists the track's own parameters on which a change gesture began since the last reset; an empty
// result means no control of this strip started one.
juce::String gesturesBegunOnTrack (kypanel::PanelFixture& fx, int track)
{
    juce::String ids;
    for (const char* suffix : { "_mc", "_nt", "_ch", "_mt", "_sl", "_ss" })
    {
        const auto id = "trk" + juce::String (track + 1) + suffix;
        if (fx.gestureBegins (id) > 0)
            ids << id << " ";
    }
    return ids;
}

// Three strips stacked as the root panel stacks them, track 1 lowest.
struct StripStack : juce::Component
{
    // The same listeners go to all three strips; the constructor takes buttons, combos, labels,
    // then the track index and the instrument name.
    StripStack (kypanel::PanelFixture& fx, juce::Button::Listener* buttons, juce::Label::Listener* labels,
                juce::ComboBox::Listener* combos)
    {
        for (int t = 0; t < 3; ++t)
        {
            strips[(size_t) t] = std::make_unique<KyZAN_TrkPanelMain> (fx.state, buttons, combos, labels, t,
                                                                       "Inst " + juce::String (t + 1));
            addAndMakeVisible (*strips[(size_t) t]);
            // Track t sits at y = (2 - t) * 100, so track 1 is at 200 and track 3 at 0, each 96
            // high with a 4 pixel gap.
            strips[(size_t) t]->setBounds (0, (2 - t) * 100, 1000, 96);
        }
        setSize (1000, 300);
    }

    // The centre of a control of any strip, in the stack's coordinates.
    juce::Point<int> centreOf (juce::Component& control)
    {
        // Maps the control's centre through its parents into the stack, so a click lands on a
        // control in any strip.
        return getLocalPoint (&control, control.getLocalBounds().getCentre());
    }

    std::array<std::unique_ptr<KyZAN_TrkPanelMain>, 3> strips;
};

// Whether the processor has done what a change set off on its timers: the recorded writes
// taken in (with the recalls of the switches among them), the engine reloaded.
bool processorSettled (KyzanvellAudioProcessor& p)
{
    return ! p.hasPendingModelWork();
}

// The ids written since the counts were reset, for a message.
juce::String writtenIdsText (kypanel::PanelFixture& fx)
{
    juce::StringArray ids;
    for (const auto& id : fx.writtenIds())
        ids.add (id + " x" + juce::String (fx.writes (id)));
    return ids.joinIntoString (", ");
}
} // namespace

TEST (KyZAN_TrkPanelMain, LayoutOfTheWorkedExamples)
{
    kypanel::PanelFixture fx;
    // No listeners are needed, since only the bounds are read.
    KyZAN_TrkPanelMain strip (fx.state, nullptr, nullptr, nullptr, 0, "---");

    struct Case
    {
        int w, h;
        juce::Rectangle<int> number, seq, rndRst, chainer, snapshot, muteSolo, label, note, channel;
    };
    // The second size has empty label, note and channel rectangles, so those three controls are
    // not checked at that size.
    const Case cases[] = {
        { 1000, 100, { 0, 1, 29, 98 }, { 35, 0, 640, 100 }, { 679, 0, 20, 100 }, { 703, 0, 53, 100 }, { 760, 0, 108, 100 },
          { 982, 0, 17, 100 }, { 876, 43, 32, 47 }, { 916, 43, 32, 47 }, { 954, 43, 21, 47 } },
        { 1233, 96, { 0, 1, 36, 94 }, { 43, 0, 789, 96 }, { 837, 0, 24, 96 }, { 866, 0, 65, 96 }, { 936, 0, 133, 96 },
          { 1209, 0, 23, 96 }, {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        // `setSize` runs the strip's layout, and each case reads the bounds straight after it.
        strip.setSize (c.w, c.h);
        EXPECT_EQ (strip.trkNumberButton_.getBounds(), c.number);
        EXPECT_EQ (strip.seqModePanel_->getBounds(), c.seq);
        EXPECT_EQ (strip.trkRndRstButton_.getBounds(), c.rndRst);
        EXPECT_EQ (strip.masterChainerSelect_.getBounds(), c.chainer);
        EXPECT_EQ (strip.snapshotPanel_.getBounds(), c.snapshot);
        EXPECT_EQ (strip.muteSoloButton_.getBounds(), c.muteSolo);
        if (! c.label.isEmpty())
        {
            EXPECT_EQ (strip.instLabel_.getBounds(), c.label);
            EXPECT_EQ (strip.outNoteCombo_.getBounds(), c.note);
            EXPECT_EQ (strip.midiChCombo_.getBounds(), c.channel);
        }
    }
}

TEST (KyZAN_TrkPanelMain, IdsTextsItemsAndColours)
{
    kypanel::PanelFixture fx;
    LabelRecorder labels;
    KyZAN_TrkPanelMain strip (fx.state, nullptr, nullptr, &labels, 1, "Snare");
    fx.pump (50);
    // Counted before any interaction, so it proves that building the strip and attaching it to the
    // state writes nothing.
    EXPECT_EQ (fx.totalWrites(), 0); // building and binding writes nothing
    EXPECT_TRUE (labels.reports.empty());
    EXPECT_EQ (strip.instLabel_.getText(), "Snare");

    EXPECT_EQ (strip.trkNumberButton_.getButtonText(), "2");
    // The command ids carry the 1-based track number and the fixed "blk5" suffix.
    EXPECT_EQ (strip.trkRndRstButton_.rndButton_.getComponentID(), "rnd_trk2_blk5");
    EXPECT_EQ (strip.trkRndRstButton_.rstButton_.getComponentID(), "rst_trk2_blk5");
    EXPECT_EQ (strip.snapshotPanel_.copyButton_.getComponentID(), "copy_trk2");
    EXPECT_EQ (strip.snapshotPanel_.pasteButton_.getComponentID(), "paste_trk2");
    EXPECT_EQ (strip.instLabel_.getComponentID(), "trk2_instlabel");
    EXPECT_EQ (strip.snapshotPanel_.snapshotButton_.buttons_[0].getComponentID(), "trk2_ss");
    EXPECT_EQ (strip.masterChainerSelect_.buttons_[0].getComponentID(), "trk2_mc");

    // The note combo: 128 notes with a separator before each C from C-1 on.
    EXPECT_EQ (strip.outNoteCombo_.getNumItems(), 128);
    // Item id n is the note n - 1 above C-2, so the C's are at ids 1, 13, …, 121; leaving out C-2
    // gives (121 - 13) / 12 + 1 = 10 separators.
    int separators = 0;
    for (juce::PopupMenu::MenuItemIterator it (*strip.outNoteCombo_.getRootMenu()); it.next();)
        separators += it.getItem().isSeparator ? 1 : 0;
    EXPECT_EQ (separators, 10);
    struct NoteCase { int id; const char* text; };
    for (const auto& c : { NoteCase { 1, "C-2" }, NoteCase { 61, "C3" }, NoteCase { 83, "A#4" }, NoteCase { 128, "G8" }, NoteCase { 13, "C-1" } })
        EXPECT_EQ (strip.outNoteCombo_.getItemText (strip.outNoteCombo_.indexOfItemId (c.id)), c.text);
    EXPECT_EQ (strip.midiChCombo_.getNumItems(), 16);
    EXPECT_EQ (strip.midiChCombo_.getItemText (0), "1");
    EXPECT_EQ (strip.midiChCombo_.getItemText (15), "16");
    EXPECT_EQ (strip.outNoteCombo_.getText(), KyZAN_TrkPanelMain::noteName ((int) fx.value ("trk2_nt")));

    // Colours from the track's colour (yellow), the chainer numbers from their own chainers.
    const juce::Colour yellow (0xffffdb5c), lightYellow (0xffffe177);
    EXPECT_EQ (strip.trkNumberButton_.findColour (juce::TextButton::textColourOffId), lightYellow);
    EXPECT_EQ (strip.trkRndRstButton_.rndButton_.findColour (juce::TextButton::buttonColourId), yellow);
    EXPECT_EQ (strip.muteSoloButton_.soloButton_.findColour (juce::TextButton::textColourOnId), lightYellow);
    EXPECT_EQ (strip.snapshotPanel_.snapshotButton_.buttons_[3].findColour (juce::TextButton::buttonOnColourId), lightYellow);
    EXPECT_EQ (strip.snapshotPanel_.copyButton_.findColour (juce::TextButton::textColourOffId), yellow.withAlpha ((juce::uint8) 0xbf));
    EXPECT_EQ (strip.outNoteCombo_.findColour (juce::ComboBox::textColourId), lightYellow);
    EXPECT_EQ (strip.masterChainerSelect_.buttons_[0].findColour (juce::TextButton::textColourOnId),
               juce::Colour (0xff4897d8).brighter (0.4f));
}

TEST (KyZAN_TrkPanelMain, ControlsWriteTheirParametersAndCommandsReport)
{
    kypanel::PanelFixture fx;
    kypanel::CommandRecorder commands;
    LabelRecorder labels;
    ComboRecorder combos;
    // The stack is put on screen so the real pointer's clicks and wheel events reach its controls.
    StripStack stack (fx, &commands, &labels, &combos);
    // The pointer is parked in a corner first, so it is not over a control when the window
    // appears.
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (stack);
    fx.pump (50);
    auto& s1 = *stack.strips[0];
    auto& s2 = *stack.strips[1];
    auto& s3 = *stack.strips[2];

    // Each click is followed by pumping, so the attachment's write and the processor's reaction
    // are done before the checks.
    const auto clickOn = [&] (juce::Component& control) { kymouse::click (stack, stack.centreOf (control)); fx.pump (80); };
    struct Action
    {
        const char* what;
        std::function<void()> act;
        juce::String id;
        float written;
        bool gesture; // the snapshot selector writes without a change gesture
    };
    // The actions run in order and build on each other: mute track 3 writes 0 because the solo
    // before it has already changed track 3's mute.
    const Action actions[] = {
        { "solo track 2", [&] { clickOn (s2.muteSoloButton_.soloButton_); }, "trk2_sl", 1.0f, true },
        { "mute track 3", [&] { clickOn (s3.muteSoloButton_.muteButton_); }, "trk3_mt", 0.0f, true },
        { "snapshot 4 of track 3", [&] { clickOn (s3.snapshotPanel_.snapshotButton_.buttons_[3]); }, "trk3_ss", 3.0f, false },
        { "master chainer 3 of track 1", [&] { clickOn (s1.masterChainerSelect_.buttons_[2]); }, "trk1_mc", 2.0f, true },
    };

    for (const auto& a : actions)
    {
        SCOPED_TRACE (a.what);
        // Resetting the counts leaves only this action's writes and gestures in the fixture.
        fx.resetCounts();
        a.act();
        // Exactly one write with the expected value, so a double write or a write to the wrong id
        // fails.
        EXPECT_EQ (fx.writtenValues (a.id), std::vector<float> { a.written });
        if (a.gesture)
        {
            EXPECT_TRUE (fx.gesturesPaired (a.id));
        }
        // All three strips are checked, since a solo on one track changes the mute of the others.
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ (stripMismatch (fx, *stack.strips[(size_t) t], t), "") << "strip " << t + 1;
    }

    // The wheel over a combo steps through its items, each step one write of the item's index.
    struct Wheel { const char* what; juce::ComboBox& combo; juce::String id; bool up; };
    for (const auto& w : { Wheel { "note of track 2 down the list", s2.outNoteCombo_, "trk2_nt", false },
                           Wheel { "note of track 2 back up", s2.outNoteCombo_, "trk2_nt", true },
                           Wheel { "channel of track 1", s1.midiChCombo_, "trk1_ch", false } })
    {
        SCOPED_TRACE (w.what);
        fx.resetCounts();
        const float start = fx.value (w.id);
        kymouse::moveTo (stack, stack.centreOf (w.combo));
        // Six wheel notches: turning down moves to higher item indexes, turning up to lower ones.
        for (int i = 0; i < 6; ++i)
            kymouse::wheel (w.up);
        fx.pump (50);
        const auto written = fx.writtenValues (w.id);
        ASSERT_FALSE (written.empty());
        // The i-th write is one index further from the start; for example, starting at 5 and
        // turning down gives 6, 7, 8 and so on.
        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ (written[i], start + (w.up ? -1.0f : 1.0f) * (float) (i + 1));
        EXPECT_EQ (w.combo.getSelectedItemIndex(), (int) written.back());
        // Nothing but the combo's own parameter was written.
        EXPECT_EQ (fx.totalWrites(), (int) written.size());
        EXPECT_EQ (stripMismatch (fx, s1, 0) + stripMismatch (fx, s2, 1), "");
    }

    // The solo rule as the strips show it after "solo track 2" then "mute track 3" (which
    // unmuted it): track 1 muted, track 2 soloed.
    EXPECT_TRUE (s1.muteSoloButton_.muteButton_.getToggleState());
    EXPECT_TRUE (s2.muteSoloButton_.soloButton_.getToggleState());
    EXPECT_FALSE (s3.muteSoloButton_.muteButton_.getToggleState());

    // The command buttons report their ids once per click and write nothing.
    fx.resetCounts();
    commands.ids.clear();
    // The command buttons of different strips are clicked, so the recorded ids also show the track
    // each one belongs to.
    for (auto* button : { &s2.trkRndRstButton_.rndButton_, &s2.trkRndRstButton_.rstButton_,
                          &s3.snapshotPanel_.copyButton_, &s1.snapshotPanel_.pasteButton_ })
        clickOn (*button);
    EXPECT_EQ (commands.ids, (std::vector<juce::String> { "rnd_trk2_blk5", "rst_trk2_blk5", "copy_trk3", "paste_trk1" }));
    EXPECT_EQ (fx.totalWrites(), 0);
    // The strip's own combos report to nobody (the combo listener hears only the blocks'
    // step-count combos); they act through their attachments.
    for (const auto& name : combos.ids)
        EXPECT_TRUE (name != "Track Output Note" && name != "Track Output CH") << name;

    // A name typed into the label is reported; one set by the program is not.
    clickOn (s2.instLabel_);
    // A click on the label opens its text editor; without the editor there is nothing to type
    // into.
    ASSERT_NE (s2.instLabel_.getCurrentTextEditor(), nullptr);
    s2.instLabel_.getCurrentTextEditor()->setText ("Clap", false);
    // Hiding the editor with false keeps the typed text, and that change is what reaches the
    // listener.
    s2.instLabel_.hideEditor (false);
    EXPECT_EQ (labels.reports, std::vector<juce::String> { "trk2_instlabel=Clap" });
    // A program-side change without notification must add no report.
    s2.instLabel_.setText ("Loaded", juce::dontSendNotification);
    EXPECT_EQ (labels.reports.size(), 1u);
    stack.removeFromDesktop();
}

TEST (KyZAN_TrkPanelMain, OutsideChangesMoveEveryControlWithoutWriteBack)
{
    kypanel::PanelFixture fx;
    KyZAN_TrkPanelMain strip (fx.state, nullptr, nullptr, nullptr, 0, "---");
    // Shown at one of the worked layout sizes, so all controls, including the combos, have room.
    strip.setSize (1000, 96);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (strip);
    fx.pump (100);

    // A separate processor builds a state whose track 1 values differ from the fixture's, for the
    // "state load" case.
    KyzanvellAudioProcessor other;
    {
        auto& s = *other.apvts_;
        // `setValueNotifyingHost` takes a normalised value, so the plain value goes through
        // `convertTo0to1` first.
        const auto set = [&s] (const char* id, float v) { auto* p = s.getParameter (id); p->setValueNotifyingHost (p->convertTo0to1 (v)); };
        set ("trk1_nt", 50.0f);
        set ("trk1_ch", 3.0f);
        set ("trk1_mc", 1.0f);
        set ("trk1_mt", 1.0f);
    }
    // Note 50 is D2 and channel value 3 is shown as "4", which the "state load" case expects.
    auto loaded = other.getXmlStateForSaveingPreset();

    struct Case { const char* what; std::function<void()> change; std::function<bool()> alsoShown; };
    // The cases share the fixture's state and run in order; undo acts on what the earlier cases
    // changed.
    const Case cases[] = {
        { "host thread: note, channel, mute, master chainer",
          [&] { fx.setFromHostThread ("trk1_nt", 60.0f); fx.setFromHostThread ("trk1_ch", 15.0f);
                fx.setFromHostThread ("trk1_mt", 1.0f); fx.setFromHostThread ("trk1_mc", 4.0f); },
          [&] { return strip.outNoteCombo_.getText() == "C3" && strip.midiChCombo_.getText() == "16"; } },
        { "host thread: another track's solo mutes this one and unmutes it again",
          [&] { fx.setFromHostThread ("trk1_mt", 0.0f); fx.pump (100); fx.setFromHostThread ("trk3_sl", 1.0f); },
          [&] { return strip.muteSoloButton_.muteButton_.getToggleState(); } },
        { "undo",
          [&] { fx.pump (600); fx.processor.undoManager_->undo(); }, {} },
        // A switch from another thread is run later on the message thread by the model, so
        // the switches come from the message thread here: their recalls are done on return.
        { "snapshot switch",
          [&] { fx.pump (100); fx.setFromHost ("trk1_ss", 2.0f); },
          [&] { return litButton (strip.snapshotPanel_.snapshotButton_.buttons_) == 2; } },
        { "global snapshot switch",
          [&] { fx.setFromHost ("g_trk_snap", 1.0f); },
          [&] { return litButton (strip.snapshotPanel_.snapshotButton_.buttons_) == 0; } },
        { "state load",
          [&] { fx.processor.loadStateFromXML (&loaded); },
          [&] { return strip.outNoteCombo_.getText() == "D2" && strip.midiChCombo_.getText() == "4"
                       && litButton (strip.masterChainerSelect_.buttons_) == 1 && strip.muteSoloButton_.muteButton_.getToggleState(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only this change's writes and gestures are counted.
        fx.resetCounts();
        c.change();
        // The processor's own writes (late on a busy machine) come before those counted
        // as written back.
        EXPECT_TRUE (fx.pumpUntil ([&]
        {
            // The wait ends only when the processor has no pending work, the strip matches its
            // parameters, and any extra display check holds.
            return processorSettled (fx.processor) && stripMismatch (fx, strip, 0).isEmpty() && (! c.alsoShown || c.alsoShown());
        })) << stripMismatch (fx, strip, 0);
        // Writes made up to this point belong to the processor's reaction; 200 more ms of pumping
        // must add none, or a control wrote back.
        const int writesAfterChange = fx.totalWrites();
        fx.pump (200);
        EXPECT_EQ (fx.totalWrites(), writesAfterChange) << "a control wrote back: " << writtenIdsText (fx);
        // No control of track 1 may have started a change gesture from an outside change.
        EXPECT_EQ (gesturesBegunOnTrack (fx, 0), "");
    }
    strip.removeFromDesktop();
}
