/*
 * Checks that the block-chainer unit places its grid, combos and buttons, and that those controls,
 * driven by the real pointer, write the shared parameter state; the last test checks the stack of
 * eight units. UnitOnScreen puts a unit on the desktop under the editor's default look and takes
 * it down again. chooseWithPointer works a combo's popup by focus, click and a delayed press and
 * release, and returns false at any step that fails so the test can assert on it. liveColumns both
 * lists the enabled grid columns and checks that each column's alpha matches its state.
 */
#include <gtest/gtest.h>
#include "KyZAN_BlockChainerMain.h"
#include "KyZAN_BlockChainerUnit.h"
#include "KyCLAF_Main.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"

namespace
{
// Returns the first desktop component that is showing and is not the given window; with the unit's
// own window left out, this is taken to be the open menu.
juce::Component* findPopupWindow (juce::Component& except)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &except && c->isShowing())
            return c;
    return nullptr;
}

// Opens a combo's popup menu with the real pointer and clicks the item at an index.
bool chooseWithPointer (juce::Component& window, juce::ComboBox& combo, int itemIndex)
{
    // An open menu closes itself when no window of the process has the focus.
    combo.grabKeyboardFocus();
    // If focus or the foreground never arrives, the function gives up here so the caller's
    // assertion fails instead of clicking into a menu that would close at once.
    if (! kytest::pumpUntil ([&] { return combo.hasKeyboardFocus (false) && juce::Process::isForegroundProcess(); }))
        return false;
    kymouse::click (combo, combo.getLocalBounds().getCentre());
    // A SafePointer reads null once the menu deletes itself after a choice, which is why the final
    // wait accepts either null or hidden.
    juce::Component::SafePointer<juce::Component> popup;
    // Waits until the menu has more children than itemIndex, so that getChildComponent (itemIndex)
    // below is not null.
    if (! kytest::pumpUntil ([&] { return (popup = findPopupWindow (window)) != nullptr && popup->getNumChildComponents() > itemIndex; }))
        return false;
    // The menu takes a release only a while after it opened.
    kytest::pumpMessages (300);
    // A long menu scrolls to the selected item; the item to click must be in view.
    auto* item = popup->getChildComponent (itemIndex);
    // Refuses to click an item whose centre lies outside the visible menu, because the click would
    // land on another item.
    if (! popup->getLocalBounds().contains (item->getBounds().getCentre()))
        return false;
    kymouse::moveTo (*item, item->getLocalBounds().getCentre());
    // Gives the menu a moment to see the pointer over the item before the press and release.
    kytest::pumpMessages (60);
    kymouse::press();
    kymouse::release();
    return kytest::pumpUntil ([&] { return popup == nullptr || ! popup->isShowing(); });
}

// Members are built in declaration order, so the look is installed before the unit exists. They
// are destroyed in reverse, so the unit goes first and the look is restored last.
struct UnitOnScreen
{
    // The listener is handed on to the unit and may be null.
    UnitOnScreen (kypanel::PanelFixture& fx, int chainer, juce::Button::Listener* listener, int w = 600, int h = 300)
        : unit (fx.state, chainer, listener)
    {
        unit.setSize (w, h);
        // Parks the pointer away from the unit before it appears, so that no column starts out
        // hovered.
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (unit);
    }
    ~UnitOnScreen()
    {
        // Closes any menu that a failed choice left open before the unit leaves the desktop.
        juce::PopupMenu::dismissAllActiveMenus();
        kymouse::moveTo ({ 5, 5 });
        unit.removeFromDesktop();
    }

    KyCLAF_Main look; // the editor's default look, for the fonts and the plain widgets
    kylook::ScopedDefaultLook defaultLook { look };
    KyZAN_BlockChainerUnit unit;
};

std::vector<int> liveColumns (KyZAN_BlockChainerUnit& unit)
{
    std::vector<int> live;
    for (int i = 0; i < 32; ++i)
    {
        auto& column = unit.gridUnit_->stepSliders_[(size_t) i];
        // A dimmed column must be drawn at alpha 0.2 and a live one at 1.0.
        EXPECT_EQ (column.getAlpha(), column.isEnabled() ? 1.0f : 0.2f) << "column " << i;
        if (column.isEnabled())
            live.push_back (i);
    }
    return live;
}

// Half-open range: range (0, 4) gives {0, 1, 2, 3}.
std::vector<int> range (int from, int to)
{
    std::vector<int> r;
    for (int i = from; i < to; ++i)
        r.push_back (i);
    return r;
}
} // namespace

TEST (KyZAN_BlockChainerUnit, LayoutAtTwoSizes)
{
    kypanel::PanelFixture fx;
    struct Case
    {
        int w, h;
        juce::Rectangle<int> grid, direction, speed, size, snapshot, copy, paste;
    };
    // Exact bounds expected at 600 x 300 and at 1000 x 200, so any change to the layout arithmetic
    // shows up here.
    const Case cases[] = {
        { 600, 300, { 15, 35, 579, 163 }, { 146, 209, 246, 34 }, { 403, 209, 92, 34 }, { 506, 209, 91, 34 },
          { 146, 257, 246, 37 }, { 403, 258, 94, 35 }, { 498, 258, 95, 35 } },
        { 1000, 200, { 25, 23, 965, 109 }, { 245, 140, 410, 23 }, { 674, 140, 154, 23 }, { 847, 140, 152, 23 },
          { 245, 173, 410, 23 }, { 674, 174, 156, 21 }, { 831, 174, 158, 21 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        KyZAN_BlockChainerUnit unit (fx.state, 0, nullptr);
        unit.setSize (c.w, c.h);
        EXPECT_EQ (unit.gridUnit_->getBounds(), c.grid);
        EXPECT_EQ (unit.seqDirButton_.getBounds(), c.direction);
        EXPECT_EQ (unit.speedCombo_.getBounds(), c.speed);
        EXPECT_EQ (unit.stepSizeCombo_.getBounds(), c.size);
        EXPECT_EQ (unit.snapshotButton_.getBounds(), c.snapshot);
        EXPECT_EQ (unit.copyButton_.getBounds(), c.copy);
        EXPECT_EQ (unit.pasteButton_.getBounds(), c.paste);
        // The repeat panel is visible but has empty bounds, so it draws nothing.
        EXPECT_TRUE (unit.repeatPanel_.getBounds().isEmpty()); // built, never placed
        EXPECT_TRUE (unit.repeatPanel_.isVisible());
    }

    // Too small for the margins: nothing negative.
    KyZAN_BlockChainerUnit unit (fx.state, 0, nullptr);
    // A size smaller than the margins; every child must still get a width and height of at least
    // zero.
    unit.setSize (4, 3);
    for (auto* child : unit.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}

TEST (KyZAN_BlockChainerUnit, SizeAndSpeedCombosWriteTheirParametersAndDimTheGrid)
{
    kypanel::PanelFixture fx;
    // Low enough that a 32-item menu fits on the screen unscrolled.
    UnitOnScreen s (fx, 1, nullptr, 600, 150);
    auto& unit = s.unit;

    // The stored length (4, the default) is dimmed from the start.
    EXPECT_EQ (liveColumns (unit), range (0, 4));
    EXPECT_EQ (unit.speedCombo_.getText(), "Spd x1");

    struct Case
    {
        // Pointer to member that picks which combo a case drives; it is dereferenced on the unit
        // below.
        juce::ComboBox KyZAN_BlockChainerUnit::* combo;
        int item;
        const char* paramId;
        float written;
        int live; // live grid columns after
    };
    // Each item index is the value written. For size, index + 1 columns stay live: item 11 writes
    // 11.0 and leaves 12 live. The speed cases leave the live count unchanged.
    const Case cases[] = {
        { &KyZAN_BlockChainerUnit::stepSizeCombo_, 11, "bc2_siz", 11.0f, 12 }, // "Size 12"
        { &KyZAN_BlockChainerUnit::speedCombo_, 3, "bc2_spd", 3.0f, 12 },      // "Spd /4"
        { &KyZAN_BlockChainerUnit::speedCombo_, 0, "bc2_spd", 0.0f, 12 },      // "Spd x2"
        { &KyZAN_BlockChainerUnit::stepSizeCombo_, 31, "bc2_siz", 31.0f, 32 }, // "Size 32"
        { &KyZAN_BlockChainerUnit::stepSizeCombo_, 0, "bc2_siz", 0.0f, 1 },    // "Size 1"
    };
    for (const auto& c : cases)
    {
        auto& combo = unit.*(c.combo);
        SCOPED_TRACE (combo.getItemText (c.item));
        fx.resetCounts();
        ASSERT_TRUE (chooseWithPointer (unit, combo, c.item));
        fx.pump (30);
        EXPECT_EQ (fx.writtenValues (c.paramId), std::vector<float> { c.written });
        EXPECT_EQ (fx.writtenIds(), std::vector<juce::String> { c.paramId });
        EXPECT_EQ (liveColumns (unit), range (0, c.live));
    }

    // With "Size 12" the pointer sets column 12 and leaves column 13 alone.
    ASSERT_TRUE (chooseWithPointer (unit, unit.stepSizeCombo_, 11));
    fx.pump (30);
    auto& grid = *unit.gridUnit_;
    // Column 11 is the twelfth column and is live; column 12 is the thirteenth and is dimmed. A
    // click near the top sets block 3 only in the live one.
    for (int column : { 11, 12 })
    {
        const auto id = "bc2_stp" + juce::String (column + 1);
        fx.setFromHost (id, 0.0f);
        fx.resetCounts();
        kymouse::click (grid, { grid.getColumnBounds (column).getCentreX(), 4 });
        fx.pump (20);
        EXPECT_EQ (fx.writes (id), column < 12 ? 1 : 0) << id;
        EXPECT_EQ (fx.value (id), column < 12 ? 3.0f : 0.0f) << id;
    }

    // A change from outside (host thread, then undo) re-dims the grid and the repeat panel.
    fx.setFromHostThread ("bc2_siz", 2.0f);
    EXPECT_TRUE (fx.pumpUntil ([&] { return unit.stepSizeCombo_.getText() == "Size 3"; }));
    fx.pump (30);
    EXPECT_EQ (liveColumns (unit), range (0, 3));
    for (int i = 0; i < KyBlockChainer_RepeatPanel::numCombos; ++i)
        EXPECT_EQ (unit.repeatPanel_.repeatCombos_[(size_t) i].isEnabled(), i < 3) << i;
}

TEST (KyZAN_BlockChainerUnit, CopyAndPasteReportTheirIds)
{
    kypanel::PanelFixture fx;
    kypanel::CommandRecorder editor;
    struct Case { int chainer; bool copy; const char* id; };
    // The reported id carries chainer + 1: chainer 7 gives "paste_bc8".
    for (const auto& c : { Case { 1, true, "copy_bc2" }, Case { 7, false, "paste_bc8" }, Case { 0, true, "copy_bc1" } })
    {
        SCOPED_TRACE (c.id);
        editor.ids.clear();
        UnitOnScreen s (fx, c.chainer, &editor, 500, 250);
        auto& button = c.copy ? s.unit.copyButton_ : s.unit.pasteButton_;
        fx.resetCounts();
        kymouse::click (button, button.getLocalBounds().getCentre());
        fx.pump (30);
        EXPECT_EQ (editor.ids, std::vector<juce::String> { c.id });
        // The button must not stay toggled, and reporting the command writes no parameter.
        EXPECT_FALSE (button.getToggleState());
        EXPECT_EQ (fx.totalWrites(), 0);
    }

    // Without a listener the buttons are silent and the controls still work.
    UnitOnScreen s (fx, 2, nullptr, 500, 250);
    // Clicking paste with no listener must not disturb anything. The direction button at index 3
    // must then still write 3.0 to "bc3_dir".
    kymouse::click (s.unit.pasteButton_, s.unit.pasteButton_.getLocalBounds().getCentre());
    fx.resetCounts();
    auto& dir = s.unit.seqDirButton_.buttons_[3];
    kymouse::click (dir, dir.getLocalBounds().getCentre());
    fx.pump (50);
    EXPECT_EQ (fx.writtenValues ("bc3_dir"), std::vector<float> { 3.0f });
}

TEST (KyZAN_BlockChainerUnit, StepNumbersEveryFourthBrighter)
{
    kypanel::PanelFixture fx;
    KyCLAF_Main look;
    kylook::ScopedDefaultLook defaultLook (look);
    KyZAN_BlockChainerUnit unit (fx.state, 2, nullptr);
    unit.setSize (1200, 400);
    const auto image = kylook::render (unit);
    const auto c = KyZAN_GuiCommon::trkColors_[2];

    // The brightest ink of each number: steps 1, 5, 9, ... in c at alpha d9, the rest at 47.
    const auto brightest = [&] (int step)
    {
        // Column bounds are in grid coordinates, so they are shifted by the grid's x; the rows
        // above the grid hold the step numbers.
        const auto column = unit.gridUnit_->getColumnBounds (step).translated (unit.gridUnit_->getX(), 0);
        int best = 0;
        for (int y = 0; y < unit.gridUnit_->getY(); ++y)
            for (int x = column.getX(); x < column.getRight(); ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
        return best;
    };
    // Expected red channel of number ink blended at each alpha over the background colour the test
    // assumes.
    const int bright = juce::Colour (0xff030303).overlaidWith (c.withAlpha ((juce::uint8) 0xd9)).getRed();
    const int dim = juce::Colour (0xff030303).overlaidWith (c.withAlpha ((juce::uint8) 0x47)).getRed();
    for (int step = 0; step < 32; ++step)
    {
        const int expected = step % 4 == 0 ? bright : dim;
        // A tolerance of 3 absorbs antialiasing and blending rounding.
        EXPECT_NEAR (brightest (step), expected, 3) << "step " << step + 1;
    }
}

TEST (KyZAN_BlockChainerMain, EightUnitsStackedOnOneArea)
{
    kypanel::PanelFixture fx;
    KyZAN_BlockChainerMain stack (fx.state, nullptr);
    struct Case { int w, h, unitH; };
    // At a height of 320 each unit is 314 tall, leaving a six-row strip; at 49 a unit fills the
    // whole height.
    for (const auto& c : { Case { 600, 320, 314 }, Case { 600, 49, 49 } })
    {
        stack.setSize (c.w, c.h);
        ASSERT_EQ (stack.units_.size(), 8);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ (stack.units_[i]->getBounds(), juce::Rectangle<int> (0, 0, c.w, c.unitH));
            EXPECT_EQ (stack.units_[i]->chainerIndex_, i);
            // Child order matches chainer index, so the last unit lies in front.
            EXPECT_EQ (stack.getIndexOfChildComponent (stack.units_[i]), i); // unit 1 at the back
        }
    }
    stack.setSize (600, 320);
    const auto image = kylook::render (stack);
    // Every pixel of the 600 x 6 strip below the units must be the background colour.
    EXPECT_EQ (kylook::countPixelsEqual (image, juce::Colour (0xff030303), { 0, 314, 600, 6 }), 600 * 6);
}
