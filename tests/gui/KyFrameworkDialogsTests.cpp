/*
 * Drives KyFrameworkDialogs with the real pointer and checks that each kind of dialog answers once
 * with what was clicked. The kinds are the overwrite box, the popup menu, the message box and the
 * folder browser. It also checks that dismissAll, or destroying the dialogs object, closes
 * whatever is open without calling back. Each test first builds a FocusedStage so that menus stay
 * open. It then pumps messages until the expected window shows, clicks inside it, and pumps until
 * the callback has run. The helpers find a showing AlertWindow under the owner, a button in it by
 * text, and the desktop's menu window.
 */
#include <gtest/gtest.h>
#include "KyFrameworkDialogs.h"
#include "LookStage.h"
#include "RealMouse.h"

namespace
{
// The box showing inside the owner, if any.
juce::AlertWindow* openBox (juce::Component& owner)
{
    // The owner itself is tested first, then its children depth-first, so the first showing box in
    // child order wins. A box that is not showing is passed over, but its children are still
    // searched.
    if (auto* box = dynamic_cast<juce::AlertWindow*> (&owner); box != nullptr && box->isShowing())
        return box;
    for (auto* child : owner.getChildren())
        if (auto* box = openBox (*child))
            return box;
    return nullptr;
}

// Only direct children are searched, and the text must match exactly; nullptr when no button
// matches.
juce::TextButton* buttonOf (juce::Component& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// A popup menu opens as its own top-level window rather than inside the stage, so the desktop's
// windows are searched for a showing one named "menu".
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

// A stage whose button holds the keyboard focus: an open menu closes itself while no
// window of the process has the focus.
struct FocusedStage
{
    // The constructor waits until the button really holds the focus and the process is in front. A
    // menu opened before that could close itself at once and fail the test for the wrong reason.
    FocusedStage()
    {
        stage.place (focusHolder, { 20, 20, 120, 30 });
        focusHolder.setWantsKeyboardFocus (true);
        focusHolder.grabKeyboardFocus();
        kytest::pumpUntil ([this] { return focusHolder.hasKeyboardFocus (false) && juce::Process::isForegroundProcess(); });
    }

    kylook::LookStage stage { 420, 300 };
    juce::TextButton focusHolder { "focus" };
};
} // namespace

TEST (FrameworkDialogs, OverwriteQuestionAnswersWithTheButtonThePointerClicks)
{
    FocusedStage s;
    KyFrameworkDialogs dialogs (s.stage);

    // The same flow runs once per button: "OK" must answer true and "Cancel" false. answer starts
    // at the opposite value, so a missing or wrong call cannot pass by accident.
    for (const auto& [buttonText, expected] : { std::pair<const char*, bool> { "OK", true }, { "Cancel", false } })
    {
        SCOPED_TRACE (buttonText);
        int answers = 0;
        bool answer = ! expected;
        dialogs.askOverwrite (juce::File ("/tmp/Groove.zip"), [&] (bool ok) { answer = ok; ++answers; });

        // The box opens asynchronously, so it is waited for rather than looked up straight away.
        ASSERT_TRUE (kytest::pumpUntil ([&] { return openBox (s.stage) != nullptr && openBox (s.stage)->isShowing(); }));
        auto* box = openBox (s.stage);
        EXPECT_TRUE (box->getName().isEmpty()) << "no title";
        EXPECT_EQ (box->getNumButtons(), 2);
        EXPECT_TRUE (dialogs.hasOpenDialog());
        auto* button = buttonOf (*box, buttonText);
        ASSERT_NE (button, nullptr);
        kymouse::click (*button, button->getLocalBounds().getCentre());

        ASSERT_TRUE (kytest::pumpUntil ([&] { return answers > 0; }));
        // Exactly one call: a second answer for the same click would show here.
        EXPECT_EQ (answers, 1);
        EXPECT_EQ (answer, expected);
        // Waiting for the box to close keeps the next round's openBox from finding this round's
        // box.
        ASSERT_TRUE (kytest::pumpUntil ([&] { return openBox (s.stage) == nullptr; }));
    }
    s.stage.parkPointer();
}

TEST (FrameworkDialogs, PopupAnswersWithTheItemThePointerClicks)
{
    FocusedStage s;
    KyFrameworkDialogs dialogs (s.stage);
    juce::PopupMenu menu;
    menu.addItem (7, "Seven");
    menu.addItem (9, "Nine");

    int result = -1;
    dialogs.showPopup (menu, juce::PopupMenu::Options().withTargetComponent (s.focusHolder).withStandardItemHeight (30),
                       [&] (int r) { result = r; });
    juce::Component::SafePointer<juce::Component> popup;
    // The window is waited for until it is at least 60 high, two items of 30, so its size is final
    // before positions are worked out from it. A SafePointer is used because the menu deletes its
    // window when it closes.
    ASSERT_TRUE (kytest::pumpUntil ([&] { return (popup = openMenuWindow()) != nullptr && popup->getHeight() >= 60; }));
    kytest::pumpMessages (100);

    // The second of two items of height 30 (between the menu's small borders).
    // The menu follows the pointer on its own timer: move there, let it highlight, then click.
    kymouse::glide (*popup, { popup->getWidth() / 2, 5 }, { popup->getWidth() / 2, popup->getHeight() * 3 / 4 });
    // This gives the menu's timer time to highlight the item under the pointer before the press.
    kytest::pumpMessages (200);
    kymouse::press();
    kytest::pumpMessages (50);
    kymouse::release();
    ASSERT_TRUE (kytest::pumpUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 9);
    // Answering with an item also closes the dialog, so nothing is left open.
    EXPECT_FALSE (dialogs.hasOpenDialog());
    s.stage.parkPointer();
}

TEST (FrameworkDialogs, DismissingClosesBoxesAndMenusWithoutAnswering)
{
    FocusedStage s;
    // The dialogs are held by pointer so the test can destroy them while a box is still showing.
    auto dialogs = std::make_unique<KyFrameworkDialogs> (s.stage);
    int callbacks = 0;

    // An open menu and a box, closed by dismissAll.
    juce::PopupMenu menu;
    menu.addItem (1, "One");
    dialogs->showPopup (menu, juce::PopupMenu::Options().withTargetComponent (s.focusHolder), [&] (int) { ++callbacks; });
    ASSERT_TRUE (kytest::pumpUntil ([] { return openMenuWindow() != nullptr; }));
    dialogs->dismissAll();
    EXPECT_TRUE (kytest::pumpUntil ([] { return openMenuWindow() == nullptr; }));

    dialogs->askOverwrite (juce::File ("/tmp/Groove.zip"), [&] (bool) { ++callbacks; });
    ASSERT_TRUE (kytest::pumpUntil ([&] { return openBox (s.stage) != nullptr; }));
    dialogs->dismissAll();
    EXPECT_TRUE (kytest::pumpUntil ([&] { return openBox (s.stage) == nullptr; }));
    EXPECT_FALSE (dialogs->hasOpenDialog());

    // A box still open when the editor (and its dialogs) goes away.
    dialogs->showMessage ("Preset folder not found");
    ASSERT_TRUE (kytest::pumpUntil ([&] { return openBox (s.stage) != nullptr; }));
    EXPECT_EQ (openBox (s.stage)->getNumButtons(), 1);
    // Destroying the dialogs must take the still-open message box with it.
    dialogs.reset();
    EXPECT_TRUE (kytest::pumpUntil ([&] { return openBox (s.stage) == nullptr; }));

    // The extra pumping gives any late callback time to arrive. The count covers the menu, the
    // overwrite box and the message box together.
    kytest::pumpMessages (100);
    EXPECT_EQ (callbacks, 0);
}

// Without a file dialog of the desktop (none under Xvfb), the folder chooser is a browser
// inside the owner: its "Open" answers the folder it shows, "Cancel" an empty File.
TEST (FrameworkDialogs, FolderBrowserAnswersWithTheButtonThePointerClicks)
{
    // The test is only meaningful where no desktop file dialog exists and the browser is drawn
    // inside the owner.
    ASSERT_FALSE (juce::FileChooser::isPlatformDialogAvailable());
    FocusedStage s;
    KyFrameworkDialogs dialogs (s.stage);
    const auto start = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (const auto& [buttonText, expected] : { std::pair<const char*, juce::File> { "Open", start }, { "Cancel", {} } })
    {
        SCOPED_TRACE (buttonText);
        int answers = 0;
        // The start value is one that neither expected answer can equal.
        juce::File answer ("/nowhere");
        dialogs.chooseFolder ("Pick", start, [&] (const juce::File& f) { answer = f; ++answers; });

        juce::TextButton* button = nullptr;
        ASSERT_TRUE (kytest::pumpUntil ([&]
        {
            // The browser's buttons sit deep in nested components, so every descendant is
            // searched. Only showing buttons count, so hidden ones with the same text are skipped.
            std::function<juce::TextButton* (juce::Component&)> find = [&] (juce::Component& c) -> juce::TextButton*
            {
                for (auto* child : c.getChildren())
                {
                    if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == buttonText && b->isShowing())
                        return b;
                    if (auto* b = find (*child))
                        return b;
                }
                return nullptr;
            };
            return (button = find (s.stage)) != nullptr;
        }));
        EXPECT_TRUE (dialogs.hasOpenDialog());
        kymouse::click (*button, button->getLocalBounds().getCentre());

        ASSERT_TRUE (kytest::pumpUntil ([&] { return answers > 0; }));
        EXPECT_EQ (answers, 1);
        EXPECT_EQ (answer, expected);
        EXPECT_FALSE (dialogs.hasOpenDialog());
    }
    s.stage.parkPointer();
}
