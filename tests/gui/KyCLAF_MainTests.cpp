/*
 * Tests how the KyCLAF_Main look paints text buttons, popup menu backgrounds and items, alert
 * boxes and tooltips, by painting into images and checking sampled pixels against exact or near
 * colours. The unnamed-namespace helpers do the shared work: countNear counts pixels close to a
 * colour, paintInto paints over a known background, and alertButtons collects an alert's buttons
 * in child order. One alert test also runs the alerts modally and clicks each button, and another
 * checks the tooltip placement rules against worked pointer positions. A gallery entry builds a
 * sheet from the editor's own looks. The last test opens real menus, which needs the process to
 * hold keyboard focus.
 */
#include <gtest/gtest.h>
#include "KyCLAF_Main.h"
#include "LookTestHelpers.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace
{
// Pixels whose colour is close to a colour (anti-aliased ink at full coverage).
int countNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 40)
{
    // Clipping first keeps getPixelAt inside the image; an area wholly outside gives an empty
    // rectangle, so both loops are skipped and the count is 0.
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Each channel must differ by strictly less than the tolerance and alpha is ignored;
            // with the default 40 against white, a red of 216 counts but 215 does not.
            if (std::abs (p.getRed() - colour.getRed()) < tolerance && std::abs (p.getGreen() - colour.getGreen()) < tolerance
                && std::abs (p.getBlue() - colour.getBlue()) < tolerance)
                ++count;
        }
    return count;
}

// The image is created cleared and then filled with the background before the callback runs, so
// the caller knows what lies under the ink; a transparentBlack fill lets alpha alone measure what
// was drawn.
juce::Image paintInto (int w, int h, juce::Colour background, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

// Buttons come back in the alert's child order, which the alert test indexes and matches against
// each case's return values and keys.
std::vector<juce::TextButton*> alertButtons (juce::AlertWindow& alert)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (b);
    return buttons;
}
} // namespace

// The fill must come only from the toggle state (buttonColourId or buttonOnColourId), and the text
// colour from the look, whatever the hover, press or enabled state.
TEST (KyCLAF_Main, TextButtonIsAFlatRectangleColouredOnlyByItsToggleState)
{
    KyCLAF_Main look;
    kylook::ScopedDefaultLook scopedDefault (look);
    // The two text colours differ from each other and from the green set on the button, so every
    // check below can tell which colour source was used.
    const auto offText = juce::Colours::white, onText = juce::Colour (0xffffff00);
    look.setColour (juce::TextButton::textColourOffId, offText);
    look.setColour (juce::TextButton::textColourOnId, onText);

    struct Case
    {
        bool on;
        juce::Button::ButtonState state;
        bool enabled;
    };
    // Every button state is covered for both toggle states, plus a disabled button for each; all
    // of them expect the same drawing.
    const Case cases[] = {
        { false, juce::Button::buttonNormal, true }, { false, juce::Button::buttonOver, true },
        { false, juce::Button::buttonDown, true },   { true, juce::Button::buttonNormal, true },
        { true, juce::Button::buttonOver, true },    { true, juce::Button::buttonDown, true },
        { false, juce::Button::buttonNormal, false }, // disabled: not dimmed
        { true, juce::Button::buttonNormal, false },
    };

    juce::TextButton button ("Preset");
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::blue);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff0000));
    // The button's own text colours are not the ones drawn: the look's are.
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::green);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::green);
    button.setSize (100, 30);

    for (const auto& c : cases)
    {
        // The trace reads like "on state 2 disabled", naming the failing case.
        SCOPED_TRACE (juce::String (c.on ? "on" : "off") + " state " + juce::String ((int) c.state)
                      + (c.enabled ? "" : " disabled"));
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        button.setState (c.state);
        const auto image = kylook::render (button);

        const auto background = c.on ? juce::Colour (0xffff0000) : juce::Colours::blue;
        // Square corners, no outline, no hover or press shading.
        for (auto p : { juce::Point<int> (0, 0), { 99, 0 }, { 0, 29 }, { 99, 29 }, { 50, 1 }, { 2, 15 } })
            EXPECT_EQ (image.getPixelAt (p.x, p.y), background) << p.toString();

        const auto textColour = c.on ? onText : offText;
        // Text lies within y 4 to 26 (yIndent 4 for a 30-high button) and is never green.
        EXPECT_GT (countNear (image, textColour, { 0, 4, 100, 22 }), 20);
        EXPECT_EQ (countNear (image, textColour, { 0, 0, 100, 4 }), 0);
        EXPECT_EQ (countNear (image, textColour, { 0, 26, 100, 4 }), 0);
        // Checked over the whole image, no pixel may come near the green text colours set on the
        // button.
        EXPECT_EQ (countNear (image, juce::Colours::green, image.getBounds()), 0);
    }
    button.setLookAndFeel (nullptr);
}

// The outline thickness depends on the menu width alone: 142 gives none, 143 gives 1 pixel and 300
// gives 2.
TEST (KyCLAF_Main, PopupMenuBackgroundOutlineGrowsWithWidthFromNothing)
{
    KyCLAF_Main look;
    const auto background = juce::Colour (0xff202020);
    look.setColour (juce::PopupMenu::backgroundColourId, background);

    struct Case { int width; int thickness; };
    for (const auto& c : { Case { 142, 0 }, Case { 143, 1 }, Case { 300, 2 } })
    {
        SCOPED_TRACE (c.width);
        const auto image = paintInto (c.width, 60, juce::Colours::black,
                                      [&] (juce::Graphics& g) { look.drawPopupMenuBackground (g, c.width, 60); });
        // For i from 0 to 3, column i at row 30 and row i at the centre column differ from the
        // background exactly when i is below the thickness; at width 300, indices 0 and 1 differ
        // while 2 and 3 match.
        for (int x = 0; x < 4; ++x)
        {
            const bool outline = x < c.thickness;
            EXPECT_EQ (image.getPixelAt (x, 30) != background, outline) << "x " << x;
            EXPECT_EQ (image.getPixelAt (c.width / 2, x) != background, outline) << "y " << x;
        }
        // The centre of the menu stays plain background in every case.
        EXPECT_EQ (image.getPixelAt (c.width / 2, 30), background);
    }
}

TEST (KyCLAF_Main, PopupMenuItemsHighlightOnlyWhenActiveAndDimWhenDisabled)
{
    KyCLAF_Main look;
    kylook::ScopedDefaultLook scopedDefault (look);
    const auto text = juce::Colour (0xffe0e0e0), highlightBg = juce::Colour (0xff3050f0), highlightText = juce::Colour (0xff00ff00);
    look.setColour (juce::PopupMenu::textColourId, text);
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, highlightBg);
    look.setColour (juce::PopupMenu::highlightedTextColourId, highlightText);

    struct Case
    {
        bool active, highlighted;
        bool filled;      // highlight background drawn inside the 1-pixel margin
        juce::Colour ink; // text colour
        bool dimmed;      // drawn at half alpha
    };
    // The last case pairs highlighted with disabled and expects neither a fill nor the highlight
    // text colour.
    const Case cases[] = {
        { true,  false, false, text,          false },
        { true,  true,  true,  highlightText, false },
        { false, false, false, text,          true },
        { false, true,  false, text,          true }, // a disabled item is never highlighted
    };

    // On a transparent background the highest alpha found is the strength of the strongest ink,
    // used to compare normal and dimmed text.
    auto strongestAlpha = [] (const juce::Image& image) {
        int strongest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = juce::jmax (strongest, (int) image.getPixelAt (x, y).getAlpha());
        return strongest;
    };

    // Cases run in order, so the first, active, unhighlighted case sets activeInk before any
    // dimmed case compares against it; the filled case continues before reaching that code.
    int activeInk = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.active ? "active" : "disabled") + (c.highlighted ? " highlighted" : ""));
        const auto image = paintInto (200, 20, juce::Colours::transparentBlack, [&] (juce::Graphics& g) {
            look.drawPopupMenuItem (g, { 0, 0, 200, 20 }, false, c.active, c.highlighted, false, false,
                                    "Save Preset", {}, nullptr, nullptr);
        });
        // The item rectangle starts at (0, 0), and that corner lies in the 1-pixel margin, so it
        // must stay fully transparent in every case.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // the margin stays empty
        // Pixel (2, 2) equals the highlight colour exactly only when the fill is drawn.
        EXPECT_EQ (image.getPixelAt (2, 2) == highlightBg, c.filled);
        if (c.filled)
        {
            // With the fill, only the highlight text is counted inside the margin; the alpha check
            // is skipped because the fill would set the strongest alpha.
            EXPECT_GT (countNear (image, c.ink, { 1, 1, 198, 18 }), 5);
            continue;
        }
        // Text only, in the item's text colour; a disabled item at half the alpha.
        EXPECT_GT (countNear (image, c.ink, image.getBounds(), 60), 5);
        if (! c.dimmed)
            activeInk = strongestAlpha (image);
        else
            EXPECT_NEAR (strongestAlpha (image), activeInk / 2, 3);
    }
    // Without this, an item that drew nothing would set activeInk to 0 and every dimmed check
    // would pass at 0.
    ASSERT_GT (activeInk, 150);

    // A separator is one line across the middle at 30 % of the text colour, 5 pixels in.
    const auto separator = paintInto (200, 11, juce::Colours::transparentBlack, [&] (juce::Graphics& g) {
        look.drawPopupMenuItem (g, { 0, 0, 200, 11 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    // 30 % of full alpha is 76.5, so 76 ± 1 is expected on row 5 of an 11-high item, from x 5
    // through x 194.
    EXPECT_NEAR (separator.getPixelAt (100, 5).getAlpha(), 76, 1);
    EXPECT_NEAR (separator.getPixelAt (5, 5).getAlpha(), 76, 1);
    EXPECT_EQ (separator.getPixelAt (4, 5).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (195, 5).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (100, 4).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (100, 6).getAlpha(), 0);

    // A ticked item draws its tick in the icon area (14 wide for a 20-high item in a
    // 200-wide menu: x from 6 to 20), text starts after it.
    const auto ticked = paintInto (200, 20, juce::Colours::transparentBlack, [&] (juce::Graphics& g) {
        // The ticked flag is set and the text is empty, so any ink right of the icon area would be
        // a fault.
        look.drawPopupMenuItem (g, { 0, 0, 200, 20 }, false, true, false, true, false, "", {}, nullptr, nullptr);
    });
    // The rectangle { 6, 0, 14, 20 } spans x 6 to 19 and must hold the tick; from x 21 to the
    // right edge nothing is drawn.
    EXPECT_GT (kylook::countPixelsNotEqual (ticked, juce::Colours::transparentBlack, { 6, 0, 14, 20 }), 10);
    EXPECT_EQ (kylook::countPixelsNotEqual (ticked, juce::Colours::transparentBlack, { 21, 0, 179, 20 }), 0);
}

TEST (KyCLAF_Main, AlertWindowButtonsGetLetterShortcutsUnlessTheyClash)
{
    KyCLAF_Main look;
    kylook::ScopedDefaultLook scopedDefault (look);

    struct Case
    {
        const char *b1, *b2, *b3;
        int numButtons;
        std::vector<int> returnValues;
        std::vector<std::vector<juce::KeyPress>> keys;   // keys each button answers to
        std::vector<std::vector<juce::KeyPress>> noKeys; // keys it must not answer to
    };
    const juce::KeyPress esc (juce::KeyPress::escapeKey), ret (juce::KeyPress::returnKey);
    // One button answers both escape and return but not its letter; with two, the first gets
    // return and its letter and the second escape and its letter, unless that letter clashes, as
    // "skip" does with "Save". With three, return goes unused and the last gets escape but not its
    // letter. Asking for four buttons with three names expects an alert with no buttons.
    const Case cases[] = {
        { "OK", "", "", 1, { 0 }, { { esc, ret } }, { { juce::KeyPress ('o') } } },
        { "Yes", "No", "", 2, { 1, 0 }, { { ret, juce::KeyPress ('y') }, { esc, juce::KeyPress ('n') } }, { {}, {} } },
        { "Save", "skip", "", 2, { 1, 0 }, { { ret, juce::KeyPress ('s') }, { esc } }, { {}, { juce::KeyPress ('s') } } },
        { "Replace", "Keep", "Cancel", 3, { 1, 2, 0 },
          { { juce::KeyPress ('r') }, { juce::KeyPress ('k') }, { esc } }, { { ret }, { ret }, { juce::KeyPress ('c') } } },
        { "A", "B", "C", 4, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.b1) + "/" + c.b2 + "/" + c.b3);
        // The caller owns the returned window, so unique_ptr deletes it at the end of each case.
        std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow ("Title", "Message", c.b1, c.b2, c.b3,
                                                                          juce::MessageBoxIconType::QuestionIcon,
                                                                          c.numButtons, nullptr));
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        auto buttons = alertButtons (*alert);
        // Stopping here on a count mismatch keeps the indexing into keys, noKeys and returnValues
        // in range.
        ASSERT_EQ (buttons.size(), c.returnValues.size());
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            for (const auto& key : c.keys[i])
                EXPECT_TRUE (buttons[i]->isRegisteredForShortcut (key)) << "button " << i << " " << key.getTextDescription();
            for (const auto& key : c.noKeys[i])
                EXPECT_FALSE (buttons[i]->isRegisteredForShortcut (key)) << "button " << i << " " << key.getTextDescription();
        }

        // Each button ends the alert with its return value.
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            int result = -1;
            // Each click ends the modal state, so it is entered again for every button; result
            // starts at -1 so the wait below ends only once the callback has stored a value.
            alert->enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }));
            buttons[i]->triggerClick();
            kytest::pumpUntil ([&] { return result >= 0; });
            EXPECT_EQ (result, c.returnValues[i]) << "button " << i;
        }
    }

    EXPECT_EQ (look.getAlertBoxWindowFlags(), 257);
    EXPECT_EQ (look.getAlertWindowButtonHeight(), 28);
    EXPECT_NEAR (look.getAlertWindowTitleFont().getHeightInPoints(), 11.2f, 0.01f);
    EXPECT_NEAR (look.getAlertWindowMessageFont().getHeightInPoints(), 19.6f, 0.01f);
    EXPECT_NEAR (look.getAlertWindowFont().getHeightInPoints(), 11.2f, 0.01f);
    EXPECT_EQ (look.getAlertWindowMessageFont().getTypefaceName(), "Exo2 Light");
}

TEST (KyCLAF_Main, AlertBoxHasSheenFrameAndIconThatMovesTheText)
{
    KyCLAF_Main look;
    kylook::ScopedDefaultLook scopedDefault (look);
    const auto background = juce::Colour (0xff101040);

    struct Case
    {
        int width;
        juce::MessageBoxIconType icon;
        int frame;
        int textShift;
    };
    const Case cases[] = {
        { 600, juce::MessageBoxIconType::NoIcon, 1, 0 },
        { 1000, juce::MessageBoxIconType::NoIcon, 3, 0 },
        { 600, juce::MessageBoxIconType::WarningIcon, 1, 80 },
        { 600, juce::MessageBoxIconType::InfoIcon, 1, 80 },
        { 600, juce::MessageBoxIconType::QuestionIcon, 1, 80 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " icon " + juce::String ((int) c.icon));
        juce::AlertWindow alert ("", "", c.icon);
        alert.setLookAndFeel (&look);
        alert.setColour (juce::AlertWindow::backgroundColourId, background);
        alert.setColour (juce::AlertWindow::textColourId, juce::Colours::white);
        alert.setSize (c.width, 200);

        juce::AttributedString text;
        text.append ("WWWW", juce::Font (30.0f), juce::Colours::white);
        juce::TextLayout layout;
        layout.createLayout (text, 400.0f);
        // The text area spans x 150 to 569 and y 60 to 139, well clear of the frame and of the
        // icon square.
        const juce::Rectangle<int> textArea (150, 60, 420, 80);

        // Both the tested alert and the plain reference are painted through the same drawAlertBox
        // call over black, with the same text area and layout, so their images differ only by the
        // alert's own settings.
        auto paintAlert = [&] (juce::AlertWindow& a) {
            return paintInto (c.width, 200, juce::Colours::black, [&] (juce::Graphics& g) {
                look.drawAlertBox (g, a, textArea, layout);
            });
        };
        const auto image = paintAlert (alert);

        // Frame: white rows and columns of the stated thickness, then the body.
        for (int i = 0; i < c.frame; ++i)
        {
            EXPECT_EQ (image.getPixelAt (i, 100), juce::Colours::white) << i;
            EXPECT_EQ (image.getPixelAt (c.width - 1 - i, 100), juce::Colours::white) << i;
            EXPECT_EQ (image.getPixelAt (c.width / 2, i), juce::Colours::white) << i;
        }
        EXPECT_NE (image.getPixelAt (c.frame, 150), juce::Colours::white);

        // Sheen: the quadrilateral (0,0) (0.55W,0) (0.1W,H) (0,H) is a little lighter.
        const auto sheened = background.overlaidWith (juce::Colour (0x11ffffff));
        const auto inSheen = image.getPixelAt ((int) (0.4 * c.width), 10);
        EXPECT_NEAR (inSheen.getRed(), sheened.getRed(), 2);
        EXPECT_NEAR (inSheen.getBlue(), sheened.getBlue(), 2);
        EXPECT_NE (inSheen, background);
        EXPECT_EQ (image.getPixelAt ((int) (0.7 * c.width), 10), background);
        EXPECT_EQ (image.getPixelAt ((int) (0.15 * c.width), 190), background);

        // The text starts at the text area's left edge, or 80 further right with an icon.
        int firstInk = -1;
        // Columns are scanned left to right; the inner break only leaves the row loop, and the
        // outer condition stops once a column with a pixel brighter than 0.6 has been found.
        for (int x = textArea.getX(); x < textArea.getRight() && firstInk < 0; ++x)
            for (int y = textArea.getY(); y < textArea.getBottom(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                {
                    firstInk = x;
                    break;
                }
        // The first ink must fall within 6 pixels after the expected start: x 150 to 156 without
        // an icon, 230 to 236 with one.
        EXPECT_GE (firstInk, textArea.getX() + c.textShift);
        EXPECT_LE (firstInk, textArea.getX() + c.textShift + 6);

        // The icon fills the square (-13, -13, 130, 130) (s = min(130, H + 20)); a point inside
        // every icon shape, away from its cut-out character, is tinted only with an icon.
        juce::AlertWindow plain ("", "", juce::MessageBoxIconType::NoIcon);
        plain.setColour (juce::AlertWindow::backgroundColourId, background);
        plain.setSize (c.width, 200);
        // The reference alert has no icon, so its pixel at (20, 100) shows the body there; a red
        // or blue difference above 4 counts as tinted.
        const auto reference = paintAlert (plain).getPixelAt (20, 100);
        const auto p = image.getPixelAt (20, 100);
        const bool tinted = std::abs (p.getRed() - reference.getRed()) > 4 || std::abs (p.getBlue() - reference.getBlue()) > 4;
        EXPECT_EQ (tinted, c.icon != juce::MessageBoxIconType::NoIcon);
        alert.setLookAndFeel (nullptr);
    }
}

TEST (KyCLAF_Main, TooltipsSitBesideThePointerAwayFromTheParentCentre)
{
    KyCLAF_Main look;
    kylook::ScopedDefaultLook scopedDefault (look);
    const juce::Rectangle<int> parent (0, 0, 1000, 600);
    const auto layout = LookAndFeelHelpers::layoutTooltipText ("active snapshot of this track", juce::Colours::black);
    // The expected size is the laid-out text plus 14 pixels across and 6 down, truncated to int;
    // the ASSERT confirms the layout produced some width.
    const int w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 6.0f);
    ASSERT_GT (w, 14);

    struct Case { juce::Point<int> pointer; juce::Point<int> topLeft; };
    // With the parent's centre at (500, 300), a pointer left of centre puts the tip 24 to its
    // right, otherwise the tip's right edge 12 short of it; in the upper half the tip starts 6
    // below the pointer, otherwise it ends 6 above it. So (100, 100) gives (124, 106).
    const Case cases[] = {
        { { 100, 100 }, { 124, 106 } },             // upper left quarter: right of and below
        { { 800, 100 }, { 800 - 12 - w, 106 } },    // right half: its right edge 12 short of the pointer
        { { 100, 500 }, { 124, 500 - 6 - h } },     // lower half: above
        { { 990, 590 }, { 990 - 12 - w, 590 - 6 - h } },
        { { 5, 598 }, { 29, 598 - 6 - h } },
    };
    for (const auto& c : cases)
    {
        const auto bounds = look.getTooltipBounds ("active snapshot of this track", c.pointer, parent);
        EXPECT_EQ (bounds, juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, w, h)) << c.pointer.toString();
    }

    // A tip wider than the parent is cut to it and kept inside.
    const auto wide = look.getTooltipBounds (juce::String::repeatedString ("wide ", 200), { 50, 50 }, { 0, 0, 300, 600 });
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 300, 600).contains (wide));

    // Drawn: the look's background, the text centred in its text colour.
    look.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff000040));
    look.setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    const auto image = paintInto (w, h, juce::Colours::transparentBlack, [&] (juce::Graphics& g) {
        look.drawTooltip (g, "active snapshot of this track", w, h);
    });
    // The corner pixel equals the background exactly, so the fill covers the whole area with no
    // rounding or border.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff000040));
    EXPECT_GT (countNear (image, juce::Colours::white, image.getBounds()), 10);
}

//==============================================================================
namespace
{
// Renders the main look as the editor sets it up: plain text buttons, both popup menus,
// alerts and a tooltip.
juce::Image renderMainSheet()
{
    // The processor and editor are built only to reach the editor's defaultLook_ and menuLook_, so
    // the sheet shows the looks as the editor sets them up.
    KyzanvellAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorBase (processor.createEditor());
    auto& editor = dynamic_cast<KyzanvellAudioProcessorEditor&> (*editorBase);
    auto& look = editor.defaultLook_;

    kylook::SheetBuilder sheet (360, 180, 4);

    juce::TextButton button ("Preset");
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3f3f3f));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff35e3c3));
    button.setSize (120, 30);
    for (auto [caption, on, state] : { std::tuple ("button off", false, juce::Button::buttonNormal),
                                       std::tuple ("button off, over", false, juce::Button::buttonOver),
                                       std::tuple ("button on (its text colour is transparent)", true, juce::Button::buttonNormal),
                                       std::tuple ("button on, down", true, juce::Button::buttonDown) })
    {
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (state);
        sheet.add (caption, button);
    }
    // The button outlives the editor that owns the look, so the look is detached before the editor
    // is reset below.
    button.setLookAndFeel (nullptr);

    // Draws the menu background and then six 22-high items stacked into a 220 × 132 transparent
    // image, so both looks show the same items: plain, highlighted with a shortcut, separator,
    // ticked, submenu and disabled.
    auto menuImage = [] (KyCLAF_Main& menuLook) {
        const int w = 220, itemH = 22;
        const struct { const char* text; bool sep, active, highlighted, ticked, sub; const char* shortcut; } items[] = {
            { "Load Preset", false, true, false, false, false, "" },
            { "Save Preset", false, true, true, false, false, "Ctrl+S" },
            { "", true, true, false, false, false, "" },
            { "OpenGL", false, true, false, true, false, "" },
            { "Presets", false, true, false, false, true, "" },
            { "Disabled", false, false, true, false, false, "" },
        };
        juce::Image image (juce::Image::ARGB, w, itemH * 6, true);
        juce::Graphics g (image);
        menuLook.drawPopupMenuBackground (g, w, itemH * 6);
        int y = 0;
        for (const auto& item : items)
        {
            menuLook.drawPopupMenuItem (g, { 0, y, w, itemH }, item.sep, item.active, item.highlighted, item.ticked,
                                        item.sub, item.text, item.shortcut, nullptr, nullptr);
            y += itemH;
        }
        return image;
    };
    sheet.add ("default look menu", menuImage (look));
    sheet.add ("main/preset menu", menuImage (editor.menuLook_));

    for (auto [caption, icon] : { std::pair ("alert, warning", juce::MessageBoxIconType::WarningIcon),
                                  std::pair ("alert, question", juce::MessageBoxIconType::QuestionIcon) })
    {
        // Each alert is created through the look with Yes and No buttons and destroyed at the end
        // of its iteration, before the editor is reset.
        std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow ("Overwrite?", "The preset exists.",
                                                                          "Yes", "No", {}, icon, 2, nullptr));
        sheet.add (caption, *alert);
    }

    // Tooltip colours are set on the look itself because drawTooltip reads them from there.
    look.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff3a3a3a));
    look.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffdddddd));
    sheet.add ("tooltip", paintInto (220, 24, juce::Colours::black, [&] (juce::Graphics& g) {
        look.drawTooltip (g, "active snapshot of this track", 220, 24);
    }));

    // The editor is destroyed first, while the processor it was created from still exists.
    editorBase.reset();
    return sheet.build();
}

// This namespace-scope object is built during static initialization and hands the sheet name and
// its renderer to kylook::GalleryEntry.
const kylook::GalleryEntry mainSheet ("KyCLAF_Main", renderMainSheet);
} // namespace

TEST (KyCLAF_Main, RealPopupMenusUseTheLookWithNoBorder)
{
    KyzanvellAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorBase (processor.createEditor());
    auto& editor = dynamic_cast<KyzanvellAudioProcessorEditor&> (*editorBase);

    struct Case
    {
        KyCLAF_Main* look;    // nullptr: the menu has no look of its own and gets the default
        juce::uint32 background;
    };
    // The main menu look's background is translucent, while the default look's is opaque.
    const Case cases[] = {
        { &editor.menuLook_, 0xd9050505 },
        { nullptr, 0xffd3d3d3 },
    };

    // An open menu closes itself when no window of the process has the keyboard focus.
    editor.setWantsKeyboardFocus (true);
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    // Menus are opened only once the process is in the foreground; otherwise they would close
    // straight away.
    ASSERT_TRUE (kytest::pumpUntil ([&] { return juce::Process::isForegroundProcess(); }));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look != nullptr ? "main menu look" : "default look");
        juce::PopupMenu menu;
        menu.setLookAndFeel (c.look);
        menu.addItem (1, "Load Preset");
        menu.addItem (2, "Save Preset");
        // The menu opens beside a small target area and is at least 200 wide, which is how its
        // window is recognised below.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 300, 300, 10, 10 }).withMinimumWidth (200));

        // The menu window belongs to the framework: hold it safely, it may close by itself.
        juce::Component::SafePointer<juce::Component> window;
        // Any showing desktop component other than the editor that is at least 200 wide is taken
        // as the menu window, the last such in index order winning; the SafePointer turns null if
        // it closes.
        kytest::pumpUntil ([&] {
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* comp = juce::Desktop::getInstance().getComponent (i);
                    comp != &editor && comp->isShowing() && comp->getWidth() >= 200)
                    window = comp;
            return window != nullptr;
        });
        // Drawn at once: the menu closes itself as soon as the process loses the focus, which
        // a busy display may hand around meanwhile.
        ASSERT_NE (window, nullptr);
        const auto image = window->createComponentSnapshot (window->getLocalBounds());
        kylook::writePng (image, kylook::outputFolder ("menus").getChildFile (c.look != nullptr ? "main-menu.png" : "default-menu.png"));
        // Without a compositor the menu window is opaque and paints white under the look's
        // translucent background.
        const auto under = window->isOpaque() ? juce::Colours::white : juce::Colours::transparentBlack;
        // The expected background is the look's colour laid over whatever lies beneath: white
        // under an opaque window, nothing otherwise. The opaque default background comes out the
        // same either way.
        const auto background = under.overlaidWith (juce::Colour (c.background));
        auto near = [] (juce::Colour a, juce::Colour b) {
            return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
                   && std::abs (a.getBlue() - b.getBlue()) <= 2;
        };
        // The items reach the window's edge (border size 0): the 1-pixel outline of a menu 200
        // wide, then the background.
        const int w = image.getWidth(), h = image.getHeight();
        // The snapshot must be exactly the 200-pixel minimum width, which at that width gives a
        // 1-pixel outline.
        EXPECT_EQ (w, 200);
        // These points lie just inside the outline on each side, so items reaching the edge with
        // no border leave them at the plain background.
        for (auto p : { juce::Point<int> (1, h / 2), { w - 2, h / 2 }, { w - 5, 1 }, { w - 5, h - 2 } })
            EXPECT_TRUE (near (image.getPixelAt (p.x, p.y), background)) << p.toString() << " " << image.getPixelAt (p.x, p.y).toString();
        // The outline is a translucent light grey laid over the expected background and must
        // appear on all four outer edges.
        const auto outline = background.overlaidWith (juce::Colour (0xb0cccccc));
        for (auto p : { juce::Point<int> (0, h / 2), { w - 1, h / 2 }, { w / 2, 0 }, { w / 2, h - 1 } })
            EXPECT_TRUE (near (image.getPixelAt (p.x, p.y), outline)) << p.toString() << " " << image.getPixelAt (p.x, p.y).toString();

        // Closing the menu and pumping messages clears its window, so the next case's scan cannot
        // pick up the previous menu.
        juce::PopupMenu::dismissAllActiveMenus();
        kytest::pumpMessages (50);
    }
    // The editor is destroyed before the processor goes out of scope.
    editorBase.reset();
}
