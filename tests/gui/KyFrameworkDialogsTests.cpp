#include <gtest/gtest.h>
#include "KyFrameworkDialogs.h"
#include "LookStage.h"
#include "RealMouse.h"

namespace
{
juce::AlertWindow* openBox()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::TextButton* buttonOf (juce::Component& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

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

    for (const auto& [buttonText, expected] : { std::pair<const char*, bool> { "OK", true }, { "Cancel", false } })
    {
        SCOPED_TRACE (buttonText);
        int answers = 0;
        bool answer = ! expected;
        dialogs.askOverwrite (juce::File ("/tmp/Groove.zip"), [&] (bool ok) { answer = ok; ++answers; });

        ASSERT_TRUE (kytest::pumpUntil ([] { return openBox() != nullptr && openBox()->isShowing(); }));
        auto* box = openBox();
        EXPECT_TRUE (box->getName().isEmpty()) << "no title";
        EXPECT_EQ (box->getNumButtons(), 2);
        EXPECT_TRUE (dialogs.hasOpenDialog());
        auto* button = buttonOf (*box, buttonText);
        ASSERT_NE (button, nullptr);
        kymouse::click (*button, button->getLocalBounds().getCentre());

        ASSERT_TRUE (kytest::pumpUntil ([&] { return answers > 0; }));
        EXPECT_EQ (answers, 1);
        EXPECT_EQ (answer, expected);
        ASSERT_TRUE (kytest::pumpUntil ([] { return openBox() == nullptr; }));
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
    ASSERT_TRUE (kytest::pumpUntil ([&] { return (popup = openMenuWindow()) != nullptr && popup->getHeight() >= 60; }));
    kytest::pumpMessages (100);

    // The second of two items of height 30 (between the menu's small borders).
    // The menu follows the pointer on its own timer: move there, let it highlight, then click.
    kymouse::glide (*popup, { popup->getWidth() / 2, 5 }, { popup->getWidth() / 2, popup->getHeight() * 3 / 4 });
    kytest::pumpMessages (200);
    kymouse::press();
    kytest::pumpMessages (50);
    kymouse::release();
    ASSERT_TRUE (kytest::pumpUntil ([&] { return result != -1; }));
    EXPECT_EQ (result, 9);
    EXPECT_FALSE (dialogs.hasOpenDialog());
    s.stage.parkPointer();
}

TEST (FrameworkDialogs, DismissingClosesBoxesAndMenusWithoutAnswering)
{
    FocusedStage s;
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
    ASSERT_TRUE (kytest::pumpUntil ([] { return openBox() != nullptr; }));
    dialogs->dismissAll();
    EXPECT_TRUE (kytest::pumpUntil ([] { return openBox() == nullptr; }));
    EXPECT_FALSE (dialogs->hasOpenDialog());

    // A box still open when the editor (and its dialogs) goes away.
    dialogs->showMessage ("Preset folder not found");
    ASSERT_TRUE (kytest::pumpUntil ([] { return openBox() != nullptr; }));
    EXPECT_EQ (openBox()->getNumButtons(), 1);
    dialogs.reset();
    EXPECT_TRUE (kytest::pumpUntil ([] { return openBox() == nullptr; }));

    kytest::pumpMessages (100);
    EXPECT_EQ (callbacks, 0);
}
