// The editor's commands that need a display: the state through the X clipboard, and the
// track output note window on the desktop, closed by its button under the real pointer.

#include <gtest/gtest.h>
#include "../commands/CommandTestHelpers.h"
#include "../common/HostileStateTexts.h"
#include "../presets/PresetTestHelpers.h"
#include "../processor/ModelTestHelpers.h"
#include "TestHelpers.h"
#include "KyZAN_GuiMain.h"
#include "KyZAN_TrkNotesSettingPanel.h"
#include "KyZAN_TrkPanelMain.h"
#include "KyStateFormat.h"
#include "KyX11Clipboard.h"
#include "PluginEditorBase.h"
#include "HeldEditor.h"
#include "XClipboardReader.h"

using namespace kycmd;

namespace
{
// The whole state as text, without the preset path a load may refuse.
juce::String stateWithoutPath (KyzanvellAudioProcessor& p)
{
    auto xml = p.getXmlStateForSaveingPreset();
    xml.removeAttribute ("lastPresetFolder");
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

TEST (EditorClipboard, CopyPutsOneLineWithoutDeclarationAndPasteRestoresIt)
{
    CommandSession source;
    source.set ("t1_b2_stp3", 1.0f);
    source.set ("trk2_ss", 4.0f / 7.0f);
    source.set ("t2_b1_v5", 0.25f);
    source.set ("bc3_stp17", 1.0f / 3.0f);
    source.set ("swg_amt", 0.45f);
    source.processor.instrumentNames_[0] = "Kick <&> \"808\"";
    source.processor.instrumentNames_[2] = "Hat";
    source.processor.presetName_ = "Groove";
    source.commands.menuItemSelected (KyEditorCommands::copyToClipboardId);

    const auto text = KyX11Clipboard::getText();
    EXPECT_TRUE (text.startsWith ("<KYZANVELL ")) << text.substring (0, 80);
    EXPECT_FALSE (text.contains ("<?xml"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    CommandSession target;
    target.commands.menuItemSelected (KyEditorCommands::pasteFromClipboardId);
    EXPECT_TRUE (stateWithoutPath (target.processor) == stateWithoutPath (source.processor));
    EXPECT_EQ (target.processor.presetName_.toString(), "Groove");

    // The strips show the pasted names.
    EXPECT_EQ (target.editor.labelRefreshes, 1);
    EXPECT_EQ (target.editor.shownNames[0], "Kick <&> \"808\"");
    EXPECT_EQ (target.editor.shownNames[2], "Hat");
}

// The framework's window answered other programs' clipboard requests only when the host
// ran the editor's events: a host that asked on its GUI thread and waited there for the
// answer (as Qt does after each change) stalled for seconds while the plugin owned it.
TEST (EditorClipboard, AnotherProgramGetsTheCopiedStateWhileTheMessageThreadWaitsForIt)
{
    CommandSession source;
    source.set ("t1_b2_stp3", 1.0f);
    source.processor.instrumentNames_[1] = juce::String::fromUTF8 ("Caf\xc3\xa9");
    source.commands.menuItemSelected (KyEditorCommands::copyToClipboardId);
    const auto copied = KyX11Clipboard::getText().toStdString();
    ASSERT_TRUE (juce::String (copied).startsWith ("<KYZANVELL "));

    // This thread runs no event of the framework's until the answers are in.
    EXPECT_EQ (kyx::readClipboardAsAnotherProgram ("TARGETS", 5000), "TARGETS UTF8_STRING STRING");
    const auto read = kyx::readClipboardAsAnotherProgram ("UTF8_STRING", 5000);
    ASSERT_TRUE (read.has_value());
    EXPECT_TRUE (*read == copied) << read->size() << " bytes of " << copied.size();
    EXPECT_FALSE (kyx::readClipboardAsAnotherProgram ("image/png", 5000).has_value());

    // Once another program has copied, a paste takes its text, not the state copied here.
    juce::SystemClipboard::copyTextToClipboard ("some other program's words");
    EXPECT_EQ (KyX11Clipboard::getText(), "some other program's words");
}

namespace
{
// The whole state as text: every value, name, path and snapshot tree.
juce::String wholeState (KyzanvellAudioProcessor& p)
{
    return p.getXmlStateForSaveingPreset().toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// A state another instance made: track 1 on snapshot 6 with its own steps, names.
juce::XmlElement stateToLoad()
{
    KyzanvellAudioProcessor other;
    other.setValueToValueTree (other.paramIndexOf ("trk1_ss"), 5.0f / 7.0f);
    other.setValueToValueTree (other.paramIndexOf ("t1_b1_stp2"), 1.0f);
    other.setValueToValueTree (other.paramIndexOf ("t1_b1_v2"), 0.5f);
    other.setValueToValueTree (other.paramIndexOf ("bc2_ss"), 3.0f / 7.0f);
    other.presetName_ = "Loaded";
    other.instrumentNames_[0] = "Bass";
    return other.getXmlStateForSaveingPreset();
}
} // namespace

TEST (EditorUndo, APresetLoadOrAPasteIsOneUndoStepOfTheWholeStateAndTheEditsBeforeStayUndoable)
{
    // The folder holds "a" (another state) and "b" (the state to load).
    kypreset::ScopedFolder folder;
    const auto loaded = stateToLoad();
    ASSERT_TRUE (KyPresetFile::writeArchive (folder / "a.zip", KyzanvellAudioProcessor().getXmlStateForSaveingPreset(), "a.kypreset").wasOk());
    ASSERT_TRUE (KyPresetFile::writeArchive (folder / "b.zip", loaded, "b.kypreset").wasOk());

    struct Loader
    {
        const char* what;
        std::function<void (CommandSession&)> load;
    };
    const Loader loaders[] = {
        { "paste", [&] (CommandSession& s)
          {
              juce::SystemClipboard::copyTextToClipboard (loaded.toString (juce::XmlElement::TextFormat().singleLine()));
              s.commands.menuItemSelected (KyEditorCommands::pasteFromClipboardId);
          } },
        { "preset popup", [] (CommandSession& s)
          {
              s.dialogs.popupAnswers.push_back (2);
              s.click ("preset");
          } },
        { "preset arrow", [] (CommandSession& s) { s.click ("preset_right"); } },
    };

    for (const auto& loader : loaders)
    {
        SCOPED_TRACE (loader.what);
        CommandSession s;
        s.processor.presetLocation_ = folder.folder.getFullPathName();
        const float velocityDefault = s.value ("t1_b1_v1");

        // Edits before: a gate on snapshot 1, a switch to snapshot 3, a velocity there.
        s.set ("t1_b1_stp1", 1.0f);
        s.set ("trk1_ss", 2.0f / 7.0f);
        s.set ("t1_b1_v1", 0.25f);
        s.processor.instrumentNames_[0] = "Kick";
        s.processor.currentPresetPath_ = (folder / "a.zip").getFullPathName(); // ">" goes to "b"
        const auto before = wholeState (s.processor);

        loader.load (s);
        const auto after = wholeState (s.processor);
        ASSERT_NE (after, before);
        EXPECT_EQ (s.processor.presetName_.toString(), "Loaded");
        EXPECT_EQ (s.processor.currentTrkSnapshot_[0], 5);

        s.click ("undo");
        EXPECT_TRUE (wholeState (s.processor) == before) << "undo brings back values, snapshots and names";
        EXPECT_EQ (s.processor.currentTrkSnapshot_[0], 2);
        EXPECT_EQ (s.processor.instrumentNames_[0], "Kick");
        s.click ("redo");
        EXPECT_TRUE (wholeState (s.processor) == after) << "redo loads it again";
        EXPECT_EQ (s.processor.currentTrkSnapshot_[0], 5);
        s.click ("undo");

        // The edits before the load each undo as before.
        s.click ("undo");
        EXPECT_FLOAT_EQ (s.value ("t1_b1_v1"), velocityDefault);
        s.click ("undo");
        EXPECT_EQ (s.processor.currentTrkSnapshot_[0], 0);
        EXPECT_EQ (s.value ("t1_b1_stp1"), 1.0f) << "snapshot 1's gate is live again";
        s.click ("undo");
        EXPECT_EQ (s.value ("t1_b1_stp1"), 0.0f);
        // The engine's reload after the loads, on a timer of the processor.
        EXPECT_TRUE (kytest::pumpUntil ([&] { return kymodel::engineModelDifference (s.processor).empty(); }))
            << kymodel::engineModelDifference (s.processor);
    }
}

namespace
{
// Hands a label's change to the commands, as the editor does.
struct LabelToCommands : public juce::Label::Listener
{
    explicit LabelToCommands (KyEditorCommands& c) : commands (c) {}
    void labelTextChanged (juce::Label* label) override { commands.labelTextChanged (label); }
    KyEditorCommands& commands;
};
} // namespace

// Instrument names had no bound: names of 14 KB made a legitimate state that the X11
// clipboard handed over cut, and its paste did nothing without a word.
TEST (EditorClipboard, TheLongestNamesTypedAreCopiedAndPastedWholeAndACutPasteSaysSo)
{
    CommandSession source;
    LabelToCommands toCommands (source.commands);
    KyZAN_TrkPanelMain strip (*source.processor.apvts_, nullptr, nullptr, &toCommands, 0, "---");
    strip.setSize (1000, 96);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (strip);
    kytest::pumpMessages (100);

    // Typed (markup, which the state escapes at its longest): the label's editor stops at
    // the bound.
    kymouse::click (strip, strip.instLabel_.getBounds().getCentre());
    kytest::pumpMessages (80);
    auto* typing = strip.instLabel_.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);
    const auto markup = juce::String::repeatedString ("\"<&", 100);
    typing->insertTextAtCaret (markup);
    strip.instLabel_.hideEditor (false);
    EXPECT_EQ (source.processor.instrumentNames_[0], markup.substring (0, KyStateFormat::maxInstrumentNameChars));
    EXPECT_EQ (strip.instLabel_.getText(), source.processor.instrumentNames_[0]);

    // A label text that reaches the commands longer (another road) is bounded there.
    const auto wide = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\xa5\x81")), 1000);
    for (int t = 1; t < 8; ++t)
    {
        juce::Label label;
        label.setComponentID ("trk" + juce::String (t + 1) + "_instlabel");
        label.setText (wide, juce::dontSendNotification);
        source.commands.labelTextChanged (&label);
        EXPECT_EQ (source.processor.instrumentNames_[t], wide.substring (0, KyStateFormat::maxInstrumentNameChars));
        EXPECT_EQ (label.getText(), source.processor.instrumentNames_[t]);
    }
    strip.removeFromDesktop();

    source.commands.menuItemSelected (KyEditorCommands::copyToClipboardId);
    const auto text = KyX11Clipboard::getText();
    EXPECT_LT (text.getNumBytesAsUTF8(), (size_t) 400000) << "beyond what the X11 clipboard hands over whole";

    CommandSession target;
    target.commands.menuItemSelected (KyEditorCommands::pasteFromClipboardId);
    EXPECT_TRUE (stateWithoutPath (target.processor) == stateWithoutPath (source.processor));
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ (target.processor.instrumentNames_[t], source.processor.instrumentNames_[t]);
    EXPECT_TRUE (target.dialogs.messages.isEmpty());

    // The same text arriving cut, as a clipboard read that stops short leaves it: the
    // musician is told, nothing changes.
    CommandSession third;
    const auto before = stateWithoutPath (third.processor);
    juce::SystemClipboard::copyTextToClipboard (text.substring (0, text.length() / 2));
    third.commands.menuItemSelected (KyEditorCommands::pasteFromClipboardId);
    EXPECT_TRUE (stateWithoutPath (third.processor) == before);
    EXPECT_EQ (third.editor.labelRefreshes, 0);
    ASSERT_EQ (third.dialogs.messages.size(), 1);
    EXPECT_TRUE (third.dialogs.messages[0].contains ("cut short")) << third.dialogs.messages[0];
}

TEST (EditorClipboard, JunkAndForeignTextChangesNothing)
{
    const juce::String cases[] = {
        "",
        "just some words",
        "<FOO presetName=\"x\" t1_b1_stp1=\"1\"/>",
        "<kyzanvell_state presetName=\"x\" t1_b1_stp1=\"1\"/>",
        "<?xml version=\"1.0\"?><FOO><KYZANVELL presetName=\"x\" t1_b1_stp1=\"1\"/></FOO>",
        "<!DOCTYPE KYZANVELL [<!ENTITY a \"1\">]><KYZANVELL presetName=\"&a;\" t1_b1_stp1=\"1\"/>",
        juce::String::repeatedString ("<a>", 100000),
    };

    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 60));
        CommandSession s;
        s.processor.presetName_ = "Mine";
        const auto before = stateWithoutPath (s.processor);

        juce::SystemClipboard::copyTextToClipboard (text);
        s.commands.menuItemSelected (KyEditorCommands::pasteFromClipboardId);

        EXPECT_TRUE (stateWithoutPath (s.processor) == before);
        EXPECT_EQ (s.editor.labelRefreshes, 0);
    }
}

TEST (EditorClipboard, HostileStateTextsChangeNothing)
{
    CommandSession s;
    s.processor.presetName_ = "Mine";
    s.set ("t1_b1_stp1", 1.0f);
    const auto before = stateWithoutPath (s.processor);

    for (const auto& c : kytest::hostileStateTexts (before.toStdString()))
    {
        SCOPED_TRACE (c.what);
        juce::SystemClipboard::copyTextToClipboard (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        s.commands.menuItemSelected (KyEditorCommands::pasteFromClipboardId);

        EXPECT_TRUE (stateWithoutPath (s.processor) == before);
        EXPECT_EQ (s.editor.labelRefreshes, 0);
    }
}

// A pasted state whose preset path named another archive in the preset folder made "Save"
// replace that archive. A path from the host's own restore of a project may still be
// saved in place.
TEST (EditorClipboard, APastedPresetPathIsWrittenOnlyThroughSaveAs)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kyzan-paste-presets", {}, false);
    const auto victim = folder.getChildFile ("victim.zip");

    for (const bool pasted : { true, false })
    {
        SCOPED_TRACE (pasted ? "pasted" : "restored by the host");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (victim.replaceWithText ("the musician's preset"));

        CommandSession source;
        source.processor.presetLocation_ = folder.getFullPathName();
        source.processor.currentPresetPath_ = victim.getFullPathName();

        CommandSession s;
        s.processor.presetLocation_ = folder.getFullPathName();
        if (pasted)
        {
            juce::SystemClipboard::copyTextToClipboard (
                source.processor.getXmlStateForSaveingPreset().toString (juce::XmlElement::TextFormat().singleLine()));
            s.commands.menuItemSelected (KyEditorCommands::pasteFromClipboardId);
        }
        else
        {
            juce::MemoryBlock chunk;
            source.processor.getStateInformation (chunk);
            s.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }
        ASSERT_EQ (s.processor.currentPresetPath_, victim.getFullPathName());

        s.commands.menuItemSelected (KyEditorCommands::saveId);

        EXPECT_EQ (s.dialogs.saveChoosers, pasted ? 1 : 0);
        EXPECT_EQ (victim.loadFileAsString() == "the musician's preset", pasted);
    }
    folder.deleteRecursively();
}

namespace
{
// Hands the close button's clicks to the commands, as the editor does.
struct ForwardClicks : public juce::Button::Listener
{
    explicit ForwardClicks (KyEditorCommands& c) : commands (c) {}
    void buttonClicked (juce::Button* b) override { commands.buttonClicked (b); }
    KyEditorCommands& commands;
};
} // namespace

TEST (EditorNoteWindow, OpensOnTheDesktopWithTheStoredSetsAndClosesWithItsButton)
{
    CommandSession s;
    juce::Component editorWindow;
    KyZAN_TrkNotesSettingPanel notes;
    editorWindow.addAndMakeVisible (notes);
    notes.closeButton_.setComponentID ("closewindow");
    ForwardClicks forward (s.commands);
    notes.closeButton_.addListener (&forward);
    s.editor.notes = &notes;

    for (int set = 0; set < 8; ++set)
        for (int t = 0; t < 8; ++t)
            s.processor.trkOutNoteSets_[set][t] = 10 * set + t;

    s.commands.menuItemSelected (KyEditorCommands::openNoteWindowId);
    ASSERT_TRUE (kytest::pumpUntil ([&] { return notes.isOnDesktop() && notes.isShowing(); }));
    EXPECT_EQ (notes.getParentComponent(), nullptr);
    EXPECT_EQ (notes.getName(), "Track Output Midi Note Setting");
    EXPECT_TRUE (notes.isAlwaysOnTop());
    EXPECT_EQ (notes.getBounds(), juce::Rectangle<int> (49, 49, 784, 231));
    EXPECT_EQ (notes.units_[3].noteCombos_[5].getSelectedId(), 36);
    EXPECT_EQ (notes.noteSets_[7][7], 77);

    // Opening again while open keeps one window.
    s.commands.menuItemSelected (KyEditorCommands::openNoteWindowId);
    ASSERT_TRUE (kytest::pumpUntil ([&] { return notes.isShowing(); }));
    kytest::pumpMessages (100);

    auto& close = notes.closeButton_;
    ASSERT_TRUE (close.isShowing());
    kymouse::click (close, close.getLocalBounds().getCentre());
    EXPECT_TRUE (kytest::pumpUntil ([&] { return ! notes.isOnDesktop(); }));

    notes.closeButton_.removeListener (&forward);
}

// The editor as a host opens it: its controls report to the commands it owns.
namespace
{
using ShownEditor = HeldEditor<PluginEditorBase>;

juce::Component* findById (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findById (*child, id))
            return found;
    }
    return nullptr;
}

void clickWithPointer (juce::Component& c)
{
    kymouse::click (c, c.getLocalBounds().getCentre());
}

juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

void setLikeAHost (KyzanvellAudioProcessor& p, const juce::String& id, float normalised)
{
    // As the module's VST2 entry hands a host's write over; then taken in, a step of its own.
    p.hostWrite (p.paramIndexOf (id), normalised);
    ASSERT_TRUE (kytest::settle (p));
    p.undoManager_->beginNewTransaction();
}
} // namespace

TEST (EditorCommands, MultiSliderClearAndTheTopBarsUndoRedoUnderThePointer)
{
    KyzanvellAudioProcessor processor;
    setLikeAHost (processor, "msldr_trk", 1.0f / 7.0f);
    setLikeAHost (processor, "t2_b1_siz", 2.0f / 7.0f);
    for (int s = 1; s <= 8; ++s)
        setLikeAHost (processor, "t2_b1_v" + juce::String (s), 0.2f);
    processor.undoManager_->clearUndoHistory();

    ShownEditor shown (processor);
    ASSERT_NE (shown.editor, nullptr);
    auto velocity = [&processor] (int s) { return processor.getNormalisedValue (processor.paramIndexOf ("t2_b1_v" + juce::String (s))); };

    auto* clear = findById (*shown.editor, "rst_allmslider");
    auto* undo = findById (*shown.editor, "undo");
    auto* redo = findById (*shown.editor, "redo");
    ASSERT_TRUE (clear != nullptr && undo != nullptr && redo != nullptr);

    clickWithPointer (*clear);
    EXPECT_NEAR (velocity (1), 0.79f, 1.0e-6f);
    EXPECT_NEAR (velocity (3), 0.79f, 1.0e-6f);
    EXPECT_NEAR (velocity (4), 0.2f, 1.0e-6f);

    clickWithPointer (*undo);
    EXPECT_NEAR (velocity (1), 0.2f, 1.0e-6f);
    EXPECT_NEAR (velocity (3), 0.2f, 1.0e-6f);

    clickWithPointer (*redo);
    EXPECT_NEAR (velocity (1), 0.79f, 1.0e-6f);
    EXPECT_NEAR (velocity (3), 0.79f, 1.0e-6f);
}

TEST (EditorCommands, MainMenuOpensAtTheMenuButtonAndClosesWithTheEditor)
{
    KyzanvellAudioProcessor processor;
    auto shown = std::make_unique<ShownEditor> (processor);
    ASSERT_NE (shown->editor, nullptr);

    // An open menu closes itself while no window of the process has the focus.
    shown->editor->setWantsKeyboardFocus (true);
    shown->editor->grabKeyboardFocus();
    kytest::pumpUntil ([] { return juce::Process::isForegroundProcess(); });

    auto* menu = findById (*shown->editor, "menu");
    ASSERT_NE (menu, nullptr);
    clickWithPointer (*menu);
    ASSERT_TRUE (kytest::pumpUntil ([] { return openMenuWindow() != nullptr; }));
    EXPECT_TRUE (shown->editor->dialogs_.hasOpenDialog());

    // The host closes the editor while its menu is open: the menu goes with it, unanswered.
    shown.reset();
    EXPECT_TRUE (kytest::pumpUntil ([] { return openMenuWindow() == nullptr; }));
    kytest::pumpMessages (100);
}

TEST (EditorCommands, InstrumentLabelsShowTheNamesAHostRestores)
{
    juce::MemoryBlock chunk;
    {
        KyzanvellAudioProcessor other;
        other.instrumentNames_[1] = "Snare";
        other.getStateInformation (chunk);
    }

    KyzanvellAudioProcessor processor;
    ShownEditor shown (processor);
    ASSERT_NE (shown.editor, nullptr);

    // A label carrying a strip's instrument-label id, wherever it sits in the root panel.
    juce::Label label;
    label.setComponentID ("trk2_instlabel");
    label.setText ("---", juce::dontSendNotification);
    shown.editor->guiMain_->addChildComponent (label);

    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (kytest::pumpUntil ([&] { return label.getText() == "Snare"; }));

    // Editing the label stores the name (the strips report to the editor).
    label.addListener (shown.editor.get());
    label.setText ("Clap", juce::sendNotificationSync);
    EXPECT_EQ (processor.instrumentNames_[1], "Clap");

    shown.editor->guiMain_->removeChildComponent (&label);
}

// Holding a multi-slider shift button repeats the shift while it is held; the whole hold is
// one undo step, and so is a quick series of wheel notches on the SetAll knob.
TEST (EditorCommands, AHeldRepeatButtonAndAQuickSeriesOfWheelNotchesAreEachOneUndoStep)
{
    KyzanvellAudioProcessor processor;
    for (int s = 1; s <= 8; ++s)
        setLikeAHost (processor, "t1_b1_v" + juce::String (s), 0.1f);
    processor.undoManager_->clearUndoHistory();

    ShownEditor shown (processor);
    ASSERT_NE (shown.editor, nullptr);
    auto velocity = [&processor] { return processor.getNormalisedValue (processor.paramIndexOf ("t1_b1_v1")); };

    auto* up = findById (*shown.editor, "msldrCtrl_trk1_blk1_2"); // "3": the block's values up
    auto* setAll = findById (*shown.editor, "setall");
    auto* undo = findById (*shown.editor, "undo");
    ASSERT_TRUE (up != nullptr && setAll != nullptr && undo != nullptr);

    kymouse::moveTo (*up, up->getLocalBounds().getCentre());
    kymouse::press();
    // Held until the shift has repeated many times (a busy machine repeats it more slowly).
    EXPECT_TRUE (kytest::pumpUntil ([&] { return velocity() > 0.2f; }));
    kymouse::release();
    kytest::pumpMessages (150);
    clickWithPointer (*undo);
    EXPECT_NEAR (velocity(), 0.1f, 1.0e-6f);
    EXPECT_FALSE (processor.undoManager_->canUndo());

    // The history closes a step 60 ms after its last change. Each notch's change comes
    // between sending it and its handling; the longest gap between two changes is at most
    // the time from sending one notch to the next one's handling (measured).
    kymouse::moveTo (*setAll, setAll->getLocalBounds().getCentre());
    double longestGapMs = 0.0, previousSentMs = 0.0;
    for (int notch = 0; notch < 6; ++notch)
    {
        const auto sentMs = juce::Time::getMillisecondCounterHiRes();
        kymouse::wheel (1);
        if (notch > 0)
            longestGapMs = juce::jmax (longestGapMs, juce::Time::getMillisecondCounterHiRes() - previousSentMs);
        previousSentMs = sentMs;
    }
    kytest::pumpMessages (150);
    EXPECT_GT (std::abs (velocity() - 0.1f), 0.02f);
    // One step where the series was quick, with room for the history's timer firing a little
    // early; a busy machine may have spread it over several, which undo back as well.
    constexpr double quickGapMs = 40.0;
    clickWithPointer (*undo);
    if (longestGapMs < quickGapMs)
    {
        EXPECT_FALSE (processor.undoManager_->canUndo()) << "a quick series of notches took more than one step";
    }
    for (int step = 1; step < 6 && processor.undoManager_->canUndo(); ++step)
        clickWithPointer (*undo);
    EXPECT_NEAR (velocity(), 0.1f, 1.0e-6f);
    EXPECT_FALSE (processor.undoManager_->canUndo());
}

namespace
{
template <class Selector>
int litButton (Selector& selector)
{
    int lit = -1;
    for (int i = 0; i < Selector::numButtons; ++i)
        if (selector.buttons_[(size_t) i].getToggleState())
            lit = lit < 0 ? i : -2;
    return lit;
}
} // namespace

// The chainer units not on screen are disabled. What the host sets for one of them (from
// its own thread, or by restoring a state) is on its buttons when the musician brings it up.
TEST (EditorChainerWindow, AChainerNotOnScreenShowsWhatTheHostSetOnceItIsShown)
{
    KyzanvellAudioProcessor processor;
    ShownEditor shown (processor);
    ASSERT_NE (shown.editor, nullptr);
    auto& window = *shown.editor->guiMain_->upperPanel_->chainerLfoMain_;
    auto& units = window.blockChainerMain_->units_;
    ASSERT_TRUE (units[0]->isVisible());
    ASSERT_FALSE (units[1]->isEnabled());
    ASSERT_FALSE (units[2]->isEnabled());

    // Chainer 3 from a restored state: snapshot 7 with direction "<".
    {
        KyzanvellAudioProcessor source;
        source.apvts_->getParameter ("bc3_ss")->setValueNotifyingHost (6.0f / 7.0f);
        source.apvts_->getParameter ("bc3_dir")->setValueNotifyingHost (0.25f);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }
    kytest::pumpMessages (300);

    // Chainer 2 from the host's GUI thread: snapshot 5, then direction "><2" in it.
    processor.apvts_->getParameter ("bc2_ss")->setValueNotifyingHost (4.0f / 7.0f);
    processor.apvts_->getParameter ("bc2_dir")->setValueNotifyingHost (0.75f);
    kytest::pumpMessages (300);

    struct Case { int chainer, direction, snapshot; };
    for (const auto& c : { Case { 1, 3, 4 }, Case { 2, 1, 6 } })
    {
        SCOPED_TRACE (c.chainer + 1);
        auto& select = window.unitSelectButton_.buttons_[(size_t) c.chainer];
        kymouse::click (select, select.getLocalBounds().getCentre());
        auto& unit = *units[c.chainer];
        ASSERT_TRUE (kytest::pumpUntil ([&] { return unit.isVisible() && unit.isEnabled(); }));
        const auto stem = "bc" + juce::String (c.chainer + 1);
        ASSERT_EQ (processor.getNormalisedValue (processor.paramIndexOf (stem + "_dir")), (float) c.direction / 4.0f);
        ASSERT_EQ (processor.getNormalisedValue (processor.paramIndexOf (stem + "_ss")), (float) c.snapshot / 7.0f);
        EXPECT_EQ (litButton (unit.seqDirButton_), c.direction);
        EXPECT_EQ (litButton (unit.snapshotButton_), c.snapshot);
    }
}

// The editor goes while a combo of its note window shows its list: the list closes before
// the combo's look is destroyed (the framework asserts otherwise, and the list would draw
// with a look already freed).
TEST (EditorCommands, NoteComboListOpenWhenTheEditorGoes)
{
    KyzanvellAudioProcessor processor;
    auto shown = std::make_unique<ShownEditor> (processor);
    ASSERT_NE (shown->editor, nullptr);
    shown->editor->setWantsKeyboardFocus (true);
    shown->editor->grabKeyboardFocus();
    kytest::pumpUntil ([] { return juce::Process::isForegroundProcess(); });

    shown->editor->menuItemSelected (KyEditorCommands::openNoteWindowId);
    auto* combo = dynamic_cast<juce::ComboBox*> (findById (*shown->editor->trkNotesSettingPanel_, "trkoutnote_set1_trk1"));
    ASSERT_NE (combo, nullptr);
    ASSERT_TRUE (kytest::pumpUntil ([combo] { return combo->isShowing(); }));
    // The framework's list closes at once if it sees no focus in time (a busy machine):
    // then it is clicked open again, as a musician would.
    bool listOpen = false;
    for (int attempt = 0; attempt < 3 && ! listOpen; ++attempt)
    {
        clickWithPointer (*combo);
        listOpen = kytest::pumpUntil ([] { return openMenuWindow() != nullptr; }, 8000);
    }
    ASSERT_TRUE (listOpen);

    shown.reset();
    EXPECT_TRUE (kytest::pumpUntil ([] { return openMenuWindow() == nullptr; }));
    kytest::pumpMessages (100);
}
