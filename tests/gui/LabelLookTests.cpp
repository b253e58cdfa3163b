/*
 * Checks how the KyCLAF label looks paint a juce::Label. For the text looks it checks the
 * background fill, where the text goes, its size, and that the label's own font is ignored. For
 * the LED look it checks that only a frame is drawn. The LabelLookTest fixture installs a plain
 * KyCLAF_Base as the default look and captures each TestLabel on a LookStage. The captures are
 * judged by their pixels against fillC, textC and the stage backdrop. Gallery entries at the end
 * render one left- and right-justified sheet per look.
 */
#include <gtest/gtest.h>
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "KyCLAF_FlatLabel.h"
#include "KyCLAF_InstLabel.h"
#include "KyCLAF_LedLabel.h"
#include "KyCLAF_NoOutlineLabel.h"
#include "KyCLAF_TooltipLabel.h"

using juce::Colour;

namespace
{
// The stage backdrop, which is what shows wherever a look leaves the background unpainted.
const Colour black (kylook::LookStage::backdrop);
const Colour fillC (0xff305070), textC (0xfff0e0a0);

// Every test label gets the same fill and text colours plus a red outline colour. Any outline a
// look draws from the label's colour therefore shows up as red pixels.
struct TestLabel : juce::Label
{
    TestLabel (juce::LookAndFeel& look, const juce::String& labelText, juce::Justification just,
               Colour background = fillC)
        : juce::Label ("label", labelText)
    {
        setColour (backgroundColourId, background);
        setColour (textColourId, textC);
        setColour (outlineColourId, juce::Colours::red);
        setJustificationType (just);
        setLookAndFeel (&look);
    }

    // The look is detached here because in capture the look outlives the label.
    ~TestLabel() override { setLookAndFeel (nullptr); }
};

struct LabelLookTest : ::testing::Test
{
    struct PlainLook : KyCLAF_Base {} defaultLook;
    kylook::ScopedDefaultLook scopedDefault { defaultLook };
    kylook::LookStage stage;

    // The label exists only during this call. tweak runs after placing and before capturing, so it
    // can change the label, for example its font, just for this image.
    juce::Image capture (juce::LookAndFeel& look, const juce::String& text, juce::Justification justification,
                         int w = 160, int h = 20, Colour background = fillC,
                         std::function<void (juce::Label&)> tweak = {})
    {
        TestLabel label (look, text, justification, background);
        stage.place (label, { 20, 20, w, h });
        if (tweak)
            tweak (label);
        return stage.capture (label);
    }
};

// centred means the look ignores the label's justification and always centres the text.
enum class Placement { centred, byJustification };

struct TextLookCase
{
    const char* look;
    std::function<std::unique_ptr<KyCLAF_Base>()> make;
    bool filled;
    Placement placement;
};

// filled says whether the look paints the label's background colour, and placement says how it
// positions text.
const TextLookCase textLooks[] = {
    { "KyCLAF_NoOutlineLabel", [] { return std::make_unique<KyCLAF_NoOutlineLabel>(); }, false, Placement::centred },
    { "KyCLAF_InstLabel", [] { return std::make_unique<KyCLAF_InstLabel>(); }, true, Placement::centred },
    { "KyCLAF_FlatLabel", [] { return std::make_unique<KyCLAF_FlatLabel>(); }, true, Placement::byJustification },
    { "KyCLAF_TooltipLabel", [] { return std::make_unique<KyCLAF_TooltipLabel>(); }, true, Placement::byJustification },
};
} // namespace

TEST_F (LabelLookTest, TextLooksFillPlaceAndSizeTheirTextByTheirOwnRules)
{
    for (const auto& c : textLooks)
    {
        SCOPED_TRACE (c.look);
        auto look = c.make();

        const auto left = capture (*look, "Kick", juce::Justification::centredLeft);
        const auto right = capture (*look, "Kick", juce::Justification::centredRight);

        // Background: filled in the label's colour, or left to what is behind.
        EXPECT_TRUE (kylook::coloursNear (left.getPixelAt (0, 0), c.filled ? fillC : black, 2));
        // This is a pixel near the bottom-right corner of the 160 x 20 capture, away from the
        // text.
        EXPECT_TRUE (kylook::coloursNear (left.getPixelAt (150, 18), c.filled ? fillC : black, 2));
        // No outline in the label's outline colour.
        EXPECT_EQ (kylook::countNear (left, juce::Colours::red, 60), 0);

        const auto leftInk = kylook::inkBounds (left, textC, 14);
        const auto rightInk = kylook::inkBounds (right, textC, 14);
        ASSERT_FALSE (leftInk.isEmpty());
        // For centred looks the ink's middle sits near x = 80, half of 160. The left- and
        // right-justified images must then be identical.
        if (c.placement == Placement::centred)
        {
            EXPECT_NEAR (leftInk.getCentreX(), 80, 4);
            EXPECT_TRUE (kylook::imagesEqual (left, right));
        }
        else
        {
            EXPECT_LE (leftInk.getX(), 4);       // text area starts at x = 1
            EXPECT_GE (rightInk.getRight(), 155); // and ends at W - 1
        }

        // The label's own font plays no part in what is drawn.
        const auto bigFont = capture (*look, "Kick", juce::Justification::centredLeft, 160, 20, fillC,
                                      [] (juce::Label& l) { l.setFont (juce::Font (40.0f)); });
        // Identical pixels despite a 40-point font: the look picks its own font size.
        EXPECT_TRUE (kylook::imagesEqual (left, bigFont));

        // A long text is squeezed into one line inside the text area.
        const auto longText = capture (*look, "a very long instrument name that cannot fit", juce::Justification::centredLeft, 60, 20);
        const auto longInk = kylook::inkBounds (longText, textC, 60);
        // The ink must stay between x = 1 and 59 of the 60-wide label, without wrapping or
        // spilling.
        EXPECT_GE (longInk.getX(), 1);
        EXPECT_LE (longInk.getRight(), 59);
    }
}

TEST_F (LabelLookTest, TextHeightFollowsTheLabelHeightAndEachLooksFactor)
{
    // Point heights for a label 20 high: 13 (0.65), 14 (0.69), 16 (0.8): taller ink in that order.
    KyCLAF_NoOutlineLabel noOutline;
    KyCLAF_FlatLabel flat;
    // The same "H" in the same 20-high label is drawn with different heights depending on which
    // look paints it.
    const auto small = kylook::inkBounds (capture (noOutline, "H", juce::Justification::centred), textC, 60).getHeight();
    const auto large = kylook::inkBounds (capture (flat, "H", juce::Justification::centred), textC, 60).getHeight();
    EXPECT_GT (large, small);

    // Twice the height, about twice the ink.
    const auto doubled = kylook::inkBounds (capture (flat, "H", juce::Justification::centred, 160, 40), textC, 60).getHeight();
    // A 40-high label should give about twice the ink of a 20-high one, within 3 pixels.
    EXPECT_NEAR (doubled, 2 * large, 3);
}

TEST_F (LabelLookTest, LedLabelIsAFrameInItsBackgroundColourAndNeverText)
{
    KyCLAF_LedLabel look;
    // A 40 x 20 label with a red background and text that must not appear.
    const auto lit = capture (look, "888", juce::Justification::centred, 40, 20, Colour (0xffff2020));
    // The middle of each of the four edges must be the red background, forming the frame.
    for (auto p : { juce::Point<int> (0, 10), juce::Point<int> (39, 10), juce::Point<int> (20, 0), juce::Point<int> (20, 19) })
        EXPECT_TRUE (kylook::coloursNear (lit.getPixelAt (p.x, p.y), Colour (0xffff2020), 2)) << p.toString();
    // Inside a one-pixel frame lie 38 x 18 = 684 pixels, and all of them must still be exactly the
    // backdrop.
    EXPECT_EQ (kylook::countNear (lit, black, 0), 38 * 18); // inside the frame: nothing
    EXPECT_EQ (kylook::countNear (lit, textC, 80), 0);

    const auto dark = capture (look, "888", juce::Justification::centred, 40, 20, juce::Colours::transparentBlack);
    // With a transparent background the frame leaves all 800 pixels untouched.
    EXPECT_EQ (kylook::countNear (dark, black, 0), 40 * 20);
}

//==============================================================================
namespace
{
// Each sheet uses its own stage and puts a left- and a right-justified capture of "Kick 808" side
// by side under captions.
juce::Image labelSheet (KyCLAF_Base& look, Colour background)
{
    kylook::LookStage stage;
    kylook::SheetBuilder sheet (160, 24, 2, black);
    for (auto [caption, just] : { std::pair<const char*, juce::Justification> { "left", juce::Justification::centredLeft },
                                  std::pair<const char*, juce::Justification> { "right", juce::Justification::centredRight } })
    {
        TestLabel label (look, "Kick 808", just, background);
        stage.place (label, { 20, 20, 160, 24 });
        sheet.add (caption, stage.capture (label));
    }
    return sheet.build();
}

// Each entry builds its look locally and renders its sheet. The LED look gets a red background to
// show its frame, and the others get fillC.
const kylook::GalleryEntry ledSheet ("KyCLAF_LedLabel", [] { KyCLAF_LedLabel l; return labelSheet (l, Colour (0xffff2020)); });
const kylook::GalleryEntry noOutlineSheet ("KyCLAF_NoOutlineLabel", [] { KyCLAF_NoOutlineLabel l; return labelSheet (l, fillC); });
const kylook::GalleryEntry instSheet ("KyCLAF_InstLabel", [] { KyCLAF_InstLabel l; return labelSheet (l, fillC); });
const kylook::GalleryEntry flatSheet ("KyCLAF_FlatLabel", [] { KyCLAF_FlatLabel l; return labelSheet (l, fillC); });
const kylook::GalleryEntry tooltipSheet ("KyCLAF_TooltipLabel", [] { KyCLAF_TooltipLabel l; return labelSheet (l, fillC); });
} // namespace
