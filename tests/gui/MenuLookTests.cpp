/*
 * Checks how two combo-box looks and a menu bar are drawn, by placing real widgets on a LookStage
 * window, capturing them and probing pixels against the colours set on the box or the look. The
 * tests also check the label bounds and fonts the looks give the box's label, and the popup item
 * sizes. The fixture makes a plain look the process default and opens the stage before each test,
 * and TestCombo supplies the same three-item box to every test. The popup test moves the real
 * pointer, so it must focus the box first and park the pointer when done. Two gallery entries
 * register sheet renderers at static initialisation, and GalleryTests calls them later.
 */
#include <gtest/gtest.h>
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "KyCLAF_FlatButtonMenu.h"
#include "KyCLAF_FlatMenu.h"

using juce::Colour;

namespace
{
// Equal to the stage backdrop, so sheets share the colour the captures were taken over.
const Colour black (kylook::LookStage::backdrop);
// Each colour is distinct, so a pixel probe can tell background, outline and text apart.
const Colour boxBgC (0xff203040), boxOutlineC (0xffa0a0a0), boxTextC (0xfff0f0f0);
const Colour menuBgC (0xff101828), menuTextC (0xfff0f0f0), menuHighlightBgC (0xff40a040), menuHighlightTextC (0xff000000);

// Items have ids 1 to 3, with a separator between Beta and Gamma; a selectedId of 0 leaves nothing
// selected.
struct TestCombo : juce::ComboBox
{
    TestCombo (juce::LookAndFeel& look, int selectedId = 0)
    {
        addItem ("Alpha", 1);
        addItem ("Beta", 2);
        // Beta is the disabled row that the popup test expects at half alpha.
        setItemEnabled (2, false);
        addSeparator();
        addItem ("Gamma", 3);
        setColour (backgroundColourId, boxBgC);
        setColour (outlineColourId, boxOutlineC);
        setColour (textColourId, boxTextC);
        if (selectedId != 0)
            setSelectedId (selectedId, juce::dontSendNotification);
        setLookAndFeel (&look);
    }

    // Drops the look pointer; each test declares its look before the box, so the look is still
    // alive here.
    ~TestCombo() override { setLookAndFeel (nullptr); }
};

// Members build in order: the plain look, then the scope that makes it the default, then the stage
// window. They are torn down in reverse, so the stage closes before the default is cleared.
struct MenuLookTest : ::testing::Test
{
    struct PlainLook : KyCLAF_Base {} defaultLook;
    kylook::ScopedDefaultLook scopedDefault { defaultLook };
    kylook::LookStage stage;
};

// The window of the popup menu that is open (the one desktop window that is not the stage).
juce::Component* findPopupWindow (juce::Component& stage)
{
    // Returns the first showing desktop window other than the stage, or null when none is open.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &stage && c->isShowing())
            return c;
    return nullptr;
}
} // namespace

TEST_F (MenuLookTest, FlatMenuBoxHasAFrameTwoArrowsAndATextLabelSizedFromTheBox)
{
    KyCLAF_FlatMenu look;
    // Each pass builds a fresh box, which leaves the stage when it is destroyed at the end of the
    // pass.
    for (bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        TestCombo box (look);
        box.setEnabled (enabled);
        stage.place (box, { 20, 20, 100, 20 });

        // The label of a 100 x 20 box: (1, 1, 72, 19), "Exo2 Regular" at point height 13.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 72, 19));
        EXPECT_EQ (label->getFont(), KyCLAF_Base::pointHeightFont ("Exo2 Regular", 13.0f));
        EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 0.1f);

        // The probes at (40, 10), (0, 10) and (50, 19) are the middle of the text area, the left
        // edge and the bottom edge.
        const auto image = stage.capture (box);
        EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (40, 10), boxBgC, 2));
        EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (0, 10), boxOutlineC, 2));
        EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (50, 19), boxOutlineC, 2));

        // The arrow button spans x 73..100: the upper arrow's middle and the lower arrow's
        // middle carry the text colour at 0.6 alpha (0.3 when disabled); the gap between them does not.
        const auto arrow = boxBgC.overlaidWith (boxTextC.withMultipliedAlpha (enabled ? 0.6f : 0.3f));
        // x 86 is the middle of the 73..100 arrow span; a tolerance of 6 allows for antialiased
        // arrow edges.
        EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (86, 7), arrow, 6)) << image.getPixelAt (86, 7).toDisplayString (true);
        EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (86, 12), arrow, 6)) << image.getPixelAt (86, 12).toDisplayString (true);
        EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (86, 10), boxBgC, 2));
    }
}

TEST_F (MenuLookTest, FlatMenuIdealItemSizes)
{
    KyCLAF_FlatMenu look;
    struct SizeCase
    {
        bool separator;
        int standardHeight;
        int idealHeight;
        // Zero for separators, whose width is fixed at 50.
        float fontHeight; // the font the width is measured with (items only)
    };
    const SizeCase cases[] = {
        { false, 0, 22, 17.0f },       // round (17 x 1.3)
        { false, 30, 30, 17.0f },      // 17 is below 30 / 1.2
        { false, 18, 18, 15.0f },      // reduced to 18 / 1.2
        { true, 0, 10, 0.0f },
        { true, 35, 3, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.separator ? "separator " : "item ") + juce::String (c.standardHeight));
        int w = -1, h = -1;
        // Both outputs start at -1, so a call that leaves them untouched fails the checks.
        look.getIdealPopupMenuItemSize ("Gamma", c.separator, c.standardHeight, w, h);
        EXPECT_EQ (h, c.idealHeight);
        if (c.separator)
            EXPECT_EQ (w, 50);
        else
            EXPECT_EQ (w, (int) std::ceil (juce::Font (c.fontHeight).getStringWidthFloat ("Gamma")) + 2 * c.idealHeight);
    }
}

TEST_F (MenuLookTest, FlatMenuPopupDrawsItemsFlatAndHighlightsTheOneUnderThePointer)
{
    KyCLAF_FlatMenu look;
    // The colours go on the look, because the popup window draws with the look and not with the
    // box.
    look.setColour (juce::PopupMenu::backgroundColourId, menuBgC);
    look.setColour (juce::PopupMenu::textColourId, menuTextC);
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, menuHighlightBgC);
    look.setColour (juce::PopupMenu::highlightedTextColourId, menuHighlightTextC);

    TestCombo box (look, 3);
    stage.place (box, { 20, 20, 160, 30 });
    // An open menu closes itself when no window of the process has the focus: focus the box.
    box.grabKeyboardFocus();
    // Waits for both focus and foreground, since either one missing closes the menu.
    ASSERT_TRUE (kytest::pumpUntil ([&] { return box.hasKeyboardFocus (false) && juce::Process::isForegroundProcess(); }));
    box.showPopup();
    // A SafePointer becomes null if the menu window is deleted; the hover loop relies on that.
    juce::Component::SafePointer<juce::Component> popup;
    // A height beyond 60 means more than two 29-pixel rows have been laid out.
    ASSERT_TRUE (kytest::pumpUntil ([&] { return (popup = findPopupWindow (stage)) != nullptr && popup->getHeight() > 60; }));
    kytest::pumpMessages (50);

    // Items are as high as the box's text label (29); the separator is 29 / 10 = 2 high.
    const int itemH = 29;
    auto image = popup->createComponentSnapshot (popup->getLocalBounds());
    // y = 29 / 2 - 10 = 4, which is above Alpha's text, where only the menu background shows.
    EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (image.getWidth() / 2, itemH / 2 - 10), menuBgC, 2));
    // A tolerance of 14 catches antialiased glyph pixels near the text colour.
    const auto alphaInk = kylook::inkBounds (image.getClippedImage ({ 0, 0, image.getWidth(), itemH }), menuTextC, 14);
    ASSERT_FALSE (alphaInk.isEmpty());
    // The disabled "Beta" is at half alpha: no pixel reaches the full text colour.
    const auto beta = image.getClippedImage ({ 0, itemH, image.getWidth(), itemH });
    EXPECT_EQ (kylook::countNear (beta, menuTextC, 14), 0);
    EXPECT_GE (kylook::countNear (beta, menuBgC.overlaidWith (menuTextC.withAlpha (0.5f)), 14), 3);
    // The ticked "Gamma" (the selected item) carries a tick left of its text.
    const auto gamma = image.getClippedImage ({ 0, 2 * itemH + 2, image.getWidth(), itemH });
    const auto gammaInk = kylook::inkBounds (gamma, menuTextC, 14);
    // The tick drawn before Gamma's text moves its leftmost ink further left than Alpha's.
    EXPECT_LT (gammaInk.getX(), alphaInk.getX());

    // Hover "Alpha" with the real pointer: the menu polls the pointer and highlights it.
    juce::Desktop::setMousePosition (popup->localPointToGlobal (juce::Point<int> (popup->getWidth() / 2, itemH / 2)));
    ASSERT_TRUE (kytest::pumpUntil ([&]
    {
        // A closed menu ends the wait, and the assertion after the loop reports it.
        if (popup == nullptr)
            return true;
        image = popup->createComponentSnapshot (popup->getLocalBounds());
        // Probes x 3 on Alpha's middle row, well clear of the text, for the highlight fill.
        return kylook::coloursNear (image.getPixelAt (3, itemH / 2), menuHighlightBgC, 2);
    }));
    ASSERT_NE (popup, nullptr) << "the menu closed";
    EXPECT_GE (kylook::countNear (image.getClippedImage ({ 0, 0, image.getWidth(), itemH }), menuHighlightTextC, 14), 3);
    kylook::writePng (image, kylook::outputFolder ("looks").getChildFile ("KyCLAF_FlatMenu-popup.png"));

    // Closes the menu and parks the pointer, so the next test starts with no popup and the pointer
    // away.
    juce::PopupMenu::dismissAllActiveMenus();
    kytest::pumpUntil ([&] { return findPopupWindow (stage) == nullptr; });
    stage.parkPointer();
}

TEST_F (MenuLookTest, FlatButtonMenuIsAnOutlinedButtonWithTextSizedFromItsWidth)
{
    KyCLAF_FlatButtonMenu look;
    TestCombo box (look, 1);
    stage.place (box, { 20, 20, 40, 20 });

    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label fills the box apart from its rightmost pixel column.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 39, 20));
    EXPECT_EQ (label->getFont(), KyCLAF_Base::boldFont ("Exo2 Light", 28.0f)); // round (0.7 x 40)
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label->getBorderSize(), juce::BorderSize<int> (1));

    const auto image = stage.capture (box);
    // The edge pixel is a faint 0x11 fill over black with a 0x66 outline over that.
    EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (0, 10), kylook::onBackdrop (boxOutlineC.withAlpha ((juce::uint8) 0x11)).overlaidWith (boxOutlineC.withAlpha ((juce::uint8) 0x66)), 3));
    // At (2, 2), inside the outline, only the faint fill shows.
    EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (2, 2), kylook::onBackdrop (boxOutlineC.withAlpha ((juce::uint8) 0x11)), 2));
    // No arrow and no use of the box's background colour.
    EXPECT_EQ (kylook::countNear (image, boxBgC, 6), 0);
}

TEST_F (MenuLookTest, FlatMenuBarIsATranslucentGradientBetweenTwoContrastingRows)
{
    KyCLAF_FlatMenu look;
    // With no model the bar has no items, so only its background is drawn.
    juce::MenuBarComponent bar (nullptr);
    bar.setColour (juce::TextButton::buttonColourId, Colour (0xff6080c0));
    bar.setLookAndFeel (&look);
    stage.place (bar, { 20, 20, 200, 24 });
    const auto image = stage.capture (bar);
    // The look is detached straight after the capture; the bar is destroyed before the look.
    bar.setLookAndFeel (nullptr);

    const auto colour = Colour (0xff6080c0).withAlpha (0.4f);
    // Rows 0 and 23 are the contrasting edges; the gradient lies between them.
    const auto edge = kylook::onBackdrop (colour.contrasting (0.15f));
    EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (100, 0), edge, 2));
    EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (100, 23), edge, 2));
    // Top to bottom the fill darkens from the colour towards it darkened by 0.2.
    EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (100, 1), kylook::onBackdrop (colour), 3));
    EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (100, 22), kylook::onBackdrop (colour.darker (0.2f)), 3));
    // The brightness order confirms the gradient's direction, whatever the tolerances allow.
    EXPECT_GT (image.getPixelAt (100, 1).getBrightness(), image.getPixelAt (100, 22).getBrightness());
}

//==============================================================================
namespace
{
// The lambda runs only when the gallery renders, and it builds its own look and stage.
const kylook::GalleryEntry flatMenuSheet ("KyCLAF_FlatMenu", []
{
    KyCLAF_FlatMenu look;
    look.setColour (juce::PopupMenu::backgroundColourId, menuBgC);
    look.setColour (juce::PopupMenu::textColourId, menuTextC);
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, menuHighlightBgC);
    look.setColour (juce::PopupMenu::highlightedTextColourId, menuHighlightTextC);

    kylook::LookStage stage;
    kylook::SheetBuilder sheet (160, 30, 2, black);
    // The same box is captured enabled and then disabled, side by side.
    for (bool enabled : { true, false })
    {
        TestCombo box (look, 1);
        box.setEnabled (enabled);
        stage.place (box, { 20, 20, 160, 30 });
        sheet.add (enabled ? "box" : "box disabled", stage.capture (box));
    }

    // Popup items as the menu draws them: normal, highlighted, disabled, ticked, submenu, separator.
    struct Item
    {
        const char* caption;
        bool separator, active, highlighted, ticked, subMenu;
    };
    // Items are drawn straight through drawPopupMenuItem into 160 x 30 images over the menu
    // background, with no popup window. The null arguments are the icon and the text colour.
    for (const auto& item : { Item { "item", false, true, false, false, false }, Item { "highlighted", false, true, true, false, false },
                              Item { "disabled", false, false, false, false, false }, Item { "ticked", false, true, false, true, false },
                              Item { "submenu", false, true, false, false, true }, Item { "separator", true, true, false, false, false } })
    {
        juce::Image image (juce::Image::ARGB, 160, 30, true);
        juce::Graphics g (image);
        g.fillAll (menuBgC);
        look.drawPopupMenuItem (g, { 0, 0, 160, 30 }, item.separator, item.active, item.highlighted, item.ticked,
                                item.subMenu, "Gamma", "Ctrl+G", nullptr, nullptr);
        sheet.add (item.caption, image);
    }
    return sheet.build();
});

const kylook::GalleryEntry flatButtonMenuSheet ("KyCLAF_FlatButtonMenu", []
{
    KyCLAF_FlatButtonMenu look;
    kylook::LookStage stage;
    kylook::SheetBuilder sheet (60, 24, 2, black);
    // The label font follows the box width (28 at width 40, as the test above expects), so two
    // widths show it scaling.
    for (int w : { 24, 40 })
    {
        TestCombo box (look, 1);
        stage.place (box, { 20, 20, w, 24 });
        sheet.add ("width " + juce::String (w), stage.capture (box));
    }
    return sheet.build();
});
} // namespace
