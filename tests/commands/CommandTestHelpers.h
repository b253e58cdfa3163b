/*
 * Test fixtures that drive the editor's command dispatcher without a display. FakeDialogs calls
 * back at once from answers the test queued and records what was asked. FakeEditor stands in for
 * the editor with a fixed-size component and counters. CommandSession builds a processor and wires
 * it, a menu handler and both fakes into KyEditorCommands. It then reports commands through
 * reusable controls whose component id names the command, and entriesOf flattens a popup into
 * MenuEntry rows that tests compare with EXPECT_EQ.
 */
#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "KyEditorCommandTarget.h"
#include "KyEditorCommands.h"
#include "KyEditorDialogs.h"
#include "KyMainMenuHandler.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace kycmd
{
// Dialogs that answer at once with what the test queued, and record what was asked.
struct FakeDialogs : public KyEditorDialogs
{
    // Always answers yes, so an overwrite prompt proceeds without any queued answer.
    void askOverwrite (const juce::File&, std::function<void (bool)> onAnswer) override { onAnswer (true); }

    void chooseSaveFile (const juce::String&, const juce::File&, const juce::String&,
                         std::function<void (const juce::File&)> onChosen) override
    {
        ++saveChoosers;
        // Passes an empty file, as a cancelled save chooser would; only the number of calls is
        // kept.
        onChosen ({});
    }

    void chooseFolder (const juce::String& title, const juce::File& start,
                       std::function<void (const juce::File&)> onChosen) override
    {
        folderTitle = title;
        folderStart = start;
        // Answers with folderChoice, a default-constructed File until a test sets it, so left
        // unset it acts as a cancel.
        onChosen (folderChoice);
    }

    void showMessage (const juce::String& message) override { messages.add (message); }
    void openUrl (const juce::URL& url) override { urls.add (url.toString (true)); }
    void openFolder (const juce::File& folder) override { openedFolders.add (folder.getFullPathName()); }

    void showPopup (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                    std::function<void (int)> onResult) override
    {
        popups.push_back (menu);
        lastOptions = options;
        int answer = 0;
        // With no queued answer the result is 0, the id a dismissed popup reports. Answers are
        // consumed front first, one per popup, in the order the test pushed them.
        if (! popupAnswers.empty())
        {
            answer = popupAnswers.front();
            popupAnswers.pop_front();
        }
        onResult (answer);
    }

    void dismissAll() override { ++dismissals; }

    // Answers.
    std::deque<int> popupAnswers;
    juce::File folderChoice;

    // Records.
    std::vector<juce::PopupMenu> popups;
    juce::PopupMenu::Options lastOptions;
    juce::String folderTitle;
    juce::File folderStart;
    juce::StringArray messages, urls, openedFolders;
    int saveChoosers = 0, dismissals = 0;
};

// The editor side: a plain window-sized component, no panels unless a test adds them.
struct FakeEditor : public KyEditorCommandTarget
{
    // 882 by 329 at (10, 20) is the size the menu tests derive popup sizes from, and the size
    // Reset Window Size is expected to restore.
    explicit FakeEditor (KyzanvellAudioProcessor& p) : processor (p) { window.setBounds (10, 20, 882, 329); }

    juce::Component& editorComponent() override { return window; }
    bool hasRootPanel() const override { return rootPanel; }

    void showInstrumentNames() override
    {
        ++labelRefreshes;
        shownNames.clear();
        // Copies the processor's names at call time, so a test sees exactly what this refresh
        // would show.
        for (const auto& name : processor.instrumentNames_)
            shownNames.add (name);
    }

    KyZAN_TrkNotesSettingPanel* noteWindow() override { return notes; }
    juce::Rectangle<int> noteWindowBounds() const override { return { 49, 49, 784, 231 }; }

    juce::StringArray getRenderingEngines() const override { return { "Software Renderer", "OpenGL Renderer" }; }
    void setRenderingEngine (int index) override { engineChoices.add (index); }
    void detachOpenGL() override { ++openGLDetaches; }

    KyzanvellAudioProcessor& processor;
    juce::Component window;
    // Starts true; tests set it false to check commands that act only while a root panel exists.
    bool rootPanel = true;
    KyZAN_TrkNotesSettingPanel* notes = nullptr;
    int labelRefreshes = 0, openGLDetaches = 0;
    juce::StringArray shownNames;
    juce::Array<int> engineChoices;
};

// One processor with the commands an editor holds, and controls to report with.
struct CommandSession
{
    // Drops whatever history constructing the processor left, so counting starts from zero.
    CommandSession() { processor.undoManager_->clearUndoHistory(); }

    // Sets a parameter the way a host or a control does, as an undo step of its own.
    void set (const juce::String& id, float normalised)
    {
        auto* parameter = processor.apvts_->getParameter (id);
        // ASSERT_ in a void function returns from set on failure, so an unknown id skips the write
        // and reports the id.
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (normalised);
        // Taken into the model before the next event.
        ASSERT_TRUE (kytest::settle (processor));
        // Closes the transaction so each set is an undo step of its own and cannot merge with the
        // command under test.
        processor.undoManager_->beginNewTransaction();
    }

    float value (const juce::String& id) const { return processor.getNormalisedValue (processor.paramIndexOf (id)); }

    // Forgets the history of the preparations, so a test counts only its command's steps.
    void startCounting() { processor.undoManager_->clearUndoHistory(); }
    int undoSteps() const { return processor.undoManager_->getUndoDescriptions().size(); }

    // Normalised values of all parameters in index order; tests compare whole vectors from before
    // and after a command.
    std::vector<float> values() const
    {
        std::vector<float> v;
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            v.push_back (processor.getNormalisedValue (i));
        return v;
    }

    void click (const juce::String& componentId)
    {
        // One button is reused, and only its component id tells the commands which control was
        // clicked.
        button.setComponentID (componentId);
        commands.buttonClicked (&button);
    }

    void slide (const juce::String& componentId, double v)
    {
        // A range of 0 to 1 keeps any v inside it as given. dontSendNotification leaves the
        // explicit call below as the only report.
        slider.setRange (0.0, 1.0);
        slider.setValue (v, juce::dontSendNotification);
        slider.setComponentID (componentId);
        commands.sliderValueChanged (&slider);
    }

    // Selects item id (0: no selection) in a combo of the 128 notes and reports it.
    void choose (const juce::String& componentId, int itemId)
    {
        // Filled on first use only, since the combo lives as long as the session. Item id n + 1 is
        // note n, so id 65 is note 64 and id 0 clears the selection.
        if (combo.getNumItems() == 0)
            for (int n = 0; n < 128; ++n)
                combo.addItem (juce::String (n), n + 1);
        combo.setSelectedId (itemId, juce::dontSendNotification);
        combo.setComponentID (componentId);
        commands.comboBoxChanged (&combo);
    }

    void rename (const juce::String& componentId, const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        label.setComponentID (componentId);
        commands.labelTextChanged (&label);
    }

    KyzanvellAudioProcessor processor;
    KyMainMenuHandler handler;
    FakeDialogs dialogs;
    FakeEditor editor { processor };
    // Declared after processor, handler, dialogs and editor, which it takes by reference. Members
    // are built in declaration order, so moving it up would hand it unbuilt objects.
    KyEditorCommands commands { processor, handler, dialogs, editor };
    juce::TextButton button;
    juce::Slider slider;
    juce::ComboBox combo;
    juce::Label label;
};

// The items of a popup as (id, text, ticked) in order; separators as (0, "-", false);
// a submenu as (0, its name, false) followed by its items with ids.
struct MenuEntry
{
    int id;
    juce::String text;
    bool ticked;
    bool operator== (const MenuEntry& o) const { return id == o.id && text == o.text && ticked == o.ticked; }
};

// gtest prints entries through this in failure messages, as (id, "text") with ", ticked" appended
// when ticked.
inline void PrintTo (const MenuEntry& e, std::ostream* os)
{
    *os << "(" << e.id << ", \"" << e.text << "\"" << (e.ticked ? ", ticked" : "") << ")";
}

inline std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    // Walks one level; submenus recurse below, so menus nested to any depth flatten into one list.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            entries.push_back ({ 0, "-", false });
        else if (item.subMenu != nullptr)
        {
            // The submenu header gets id 0 and no tick, and its items follow right after it.
            entries.push_back ({ 0, item.text, false });
            for (const auto& e : entriesOf (*item.subMenu))
                entries.push_back (e);
        }
        else
            entries.push_back ({ item.itemID, item.text, item.isTicked });
    }
    return entries;
}
} // namespace kycmd
