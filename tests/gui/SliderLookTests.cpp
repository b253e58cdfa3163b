/*
 * Renders sliders with several look-and-feel classes on a LookStage and checks the captured pixels
 * against the colours each test slider is given. The fixture installs a plain default look for the
 * whole test. Each case builds its own look and a TestSlider that fixes five colour ids, the range
 * and the value. It places the slider, sometimes puts the real pointer over its centre, captures
 * it, and reads single pixels or counts of pixels near a colour. The gallery entries at the end
 * build image sheets of the same looks in their typical states.
 */
#include <gtest/gtest.h>
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "KyCLAF_BlockChainerGridSlider.h"
#include "KyCLAF_CtrlSlider.h"
#include "KyCLAF_Mslider_Slider.h"
#include "KyCLAF_NumbBoxSlider.h"

using juce::Colour;

namespace
{
// A pixel exactly equal to the stage's backdrop means nothing was painted there; firstInkRow and
// several exact checks rely on this.
const Colour black (kylook::LookStage::backdrop);
// All five colours are opaque and far apart, so each painted part can be told apart by colour
// alone, within small tolerances.
const Colour trackC (0xffe05020), thumbC (0xff2080c0), backgroundC (0xff406080), textC (0xfff0f0f0),
    outlineC (0xff40ff40);

// A slider with no text box, so everything in a capture is painted by the look under test.
struct TestSlider : juce::Slider
{
    TestSlider (juce::LookAndFeel& look, SliderStyle style, double min, double max, double value, const juce::String& name = {})
        : juce::Slider (style, NoTextBox)
    {
        setName (name);
        setColour (trackColourId, trackC);
        setColour (thumbColourId, thumbC);
        setColour (backgroundColourId, backgroundC);
        setColour (textBoxTextColourId, textC);
        setColour (textBoxOutlineColourId, outlineC);
        // An interval of 0.0 leaves the range continuous, so values such as 0.79 or 0.126 are kept
        // exactly rather than snapped.
        setRange (min, max, 0.0);
        setValue (value, juce::dontSendNotification);
        setLookAndFeel (&look);
    }

    // Each look is declared before its slider, so it outlives the slider; clearing it here stops
    // the slider from pointing at it during destruction.
    ~TestSlider() override { setLookAndFeel (nullptr); }
};

// Members are destroyed in reverse order, so the stage goes before the scoped default is undone
// and before the plain look it installed.
struct SliderLookTest : ::testing::Test
{
    struct PlainLook : KyCLAF_Base {} defaultLook;
    kylook::ScopedDefaultLook scopedDefault { defaultLook };
    kylook::LookStage stage;
};

// Topmost row of column x that is not the backdrop (-1 when the column is empty).
int firstInkRow (const juce::Image& image, int x)
{
    // Scans downwards and compares exactly, so any anti-aliased pixel, however faint, counts as
    // ink.
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y) != black)
            return y;
    return -1;
}
} // namespace

TEST_F (SliderLookTest, ControlSliderPaintsNothingEvenUnderThePointer)
{
    KyCLAF_CtrlSlider look;
    TestSlider slider (look, juce::Slider::LinearHorizontal, 0.0, 7.0, 3.0, "Seq Dir");
    stage.place (slider, { 20, 20, 100, 20 });
    // 100 × 20 = 2000 means every pixel of the slider's area is the bare backdrop, with the
    // tolerance at 0.
    EXPECT_EQ (kylook::countNear (stage.capture (slider), black, 0), 100 * 20);
    // Asserted, so a pointer that never arrived cannot pass as a hover that draws nothing.
    ASSERT_TRUE (stage.pointerOverCentre (slider));
    EXPECT_EQ (kylook::countNear (stage.capture (slider), black, 0), 100 * 20);
    // Moves the pointer away so a later test does not start with this slider hovered.
    stage.parkPointer();
}

TEST_F (SliderLookTest, MultiSliderBarFillsFromTheValueDownWithALighterCap)
{
    KyCLAF_Mslider_Slider look;
    struct BarCase
    {
        int h;
        double value;
        // Worked values: 0.035 × 100 = 3.5 gives 3, 0.035 × 28 = 0.98 gives 0 (no cap at all), and
        // 0.035 × 29 = 1.015 gives 1.
        int capRows; // (int) (0.035 H)
    };
    const BarCase cases[] = { { 100, 0.5, 3 }, { 100, 0.8, 3 }, { 28, 0.5, 0 }, { 29, 0.5, 1 } };

    int previousTop = -1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("H " + juce::String (c.h) + " value " + juce::String (c.value));
        KyCLAF_Mslider_Slider freshLook; // each height on a fresh cache
        TestSlider slider (freshLook, juce::Slider::LinearVertical, 0.0, 1.0, c.value);
        stage.place (slider, { 20, 20, 20, c.h });
        const auto image = stage.capture (slider);

        // Margins of (int) (0.13 W) = 2 on both sides stay clear.
        for (int x : { 0, 1, 18, 19 })
            EXPECT_EQ (firstInkRow (image, x), -1);

        // Column 10 is the middle of the 20-pixel-wide slider, inside the bar.
        const auto top = firstInkRow (image, 10);
        ASSERT_GT (top, 0);
        // For example, value 0.5 at height 100 expects row 50, give or take 10 rows.
        EXPECT_NEAR (top, (1.0 - c.value) * c.h, 0.1 * c.h); // the framework insets the track a little
        for (int y = top; y < top + c.capRows; ++y)
            EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (10, y), thumbC.brighter (0.3f), 2)) << "row " << y;
        // The bar runs in the track colour from below the cap all the way to the bottom row, with
        // no gap.
        for (int y = top + c.capRows; y < c.h; ++y)
            EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (10, y), trackC, 2)) << "row " << y;

        // Only the first two cases share height 100 (values 0.5 then 0.8), so only the second one
        // compares. The later heights are skipped, although previousTop keeps being updated.
        if (c.h == 100 && previousTop >= 0)
        {
            EXPECT_LT (top, previousTop); // a higher value reaches higher
        }
        previousTop = top;
    }
}

TEST_F (SliderLookTest, GridSliderMarksTheCellOfItsValueAndNothingOutsideTheRange)
{
    // Height 25: cells 5 tall at y = 0, 6, 12, 18.
    const int cellTop[] = { 0, 6, 12, 18 };
    struct GridCase
    {
        double min, max, value;
        int markedCell; // -1: none
    };
    // Cell indices count from the top and values from the bottom: in range 0 to 3, value 0 marks
    // cell 3 and value 3 marks cell 0.
    const GridCase cases[] = {
        { 0, 3, 0, 3 }, { 0, 3, 1, 2 }, { 0, 3, 2, 1 }, { 0, 3, 3, 0 },
        // Values that name no block light nothing and read no cell outside the four.
        { 0, 7, 4, 3 - 4 }, { 0, 7, 7, -1 }, { -2, 3, -1, -1 }, { 0, 100, 99, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + juce::String (c.value));
        KyCLAF_BlockChainerGridSlider look;
        TestSlider slider (look, juce::Slider::LinearVertical, c.min, c.max, c.value);
        stage.place (slider, { 20, 20, 20, 25 });
        const auto image = stage.capture (slider);

        // Any negative expectation is treated as "no cell marked", so the loop below checks all
        // four cells as unmarked.
        const auto marked = c.markedCell < 0 ? -1 : c.markedCell;
        for (int k = 0; k < 4; ++k)
        {
            // The top row of a cell is its edge; two rows lower is inside it.
            const auto edge = image.getPixelAt (10, cellTop[k]);
            const auto inside = image.getPixelAt (10, cellTop[k] + 2);
            if (k == marked)
            {
                EXPECT_TRUE (kylook::coloursNear (edge, trackC, 2)) << "cell " << k;
                // The marked interior is the track colour at alpha 0x54, blended over the
                // backdrop.
                EXPECT_TRUE (kylook::coloursNear (inside, kylook::onBackdrop (trackC.withAlpha ((juce::uint8) 0x54)), 2)) << "cell " << k;
            }
            else
            {
                EXPECT_TRUE (kylook::coloursNear (edge, backgroundC, 2)) << "cell " << k;
                EXPECT_TRUE (kylook::coloursNear (inside, black, 0)) << "cell " << k;
            }
        }
        if (marked < 0)
        {
            // With no cell marked, no pixel anywhere comes within 40 of the track colour.
            EXPECT_EQ (kylook::countNear (image, trackC, 40), 0);
        }
    }

    // The boundaries of the static mapping: NaN and values just outside [0, 4) give -1, while 3.99
    // still gives cell 0.
    EXPECT_EQ (KyCLAF_BlockChainerGridSlider::cellForValue (std::nan ("")), -1);
    EXPECT_EQ (KyCLAF_BlockChainerGridSlider::cellForValue (3.99), 0);
    EXPECT_EQ (KyCLAF_BlockChainerGridSlider::cellForValue (-0.01), -1);
    EXPECT_EQ (KyCLAF_BlockChainerGridSlider::cellForValue (4.0), -1);
}

TEST_F (SliderLookTest, NumberBoxShowsAPercentageAndCornerBracketsOnlyUnderThePointer)
{
    struct TextCase
    {
        double value;
        const char* text;
    };
    // The text is padded to three digits and rounded: 0.126 gives "013%", and 0.004 gives "000%".
    for (const auto& c : { TextCase { 0.79, "079%" }, TextCase { 1.0, "100%" }, TextCase { 0.05, "005%" },
                           TextCase { 0.0, "000%" }, TextCase { 0.004, "000%" }, TextCase { 0.126, "013%" } })
        EXPECT_EQ (KyCLAF_NumbBoxSlider::percentText (c.value), juce::String (c.text)) << c.value;

    KyCLAF_NumbBoxSlider look;
    // Builds a new slider for each call, always at value 0.79 and 120 × 30, and parks the pointer
    // before returning. Only the name and the hover differ between captures.
    const auto captureNamed = [&] (const juce::String& name, bool hovered)
    {
        TestSlider slider (look, juce::Slider::RotaryHorizontalVerticalDrag, 0.0, 1.0, 0.79, name);
        stage.place (slider, { 20, 20, 120, 30 });
        if (hovered)
            stage.pointerOverCentre (slider);
        auto image = stage.capture (slider);
        stage.parkPointer();
        return image;
    };

    const auto idle = captureNamed ("swing", false);
    const auto hovered = captureNamed ("swing", true);
    EXPECT_TRUE (kylook::coloursNear (idle.getPixelAt (2, 15), backgroundC, 2));
    // (0, 2) lies on a corner bracket's arm when hovered; idle, it shows the plain background
    // there.
    EXPECT_TRUE (kylook::coloursNear (idle.getPixelAt (0, 2), backgroundC, 2));
    EXPECT_GE (kylook::countNear (idle, textC, 14), 3);

    // Brackets (arms (int) (0.3 H) = 9 long) in the outline colour at all four corners.
    for (auto p : { juce::Point<int> (0, 2), juce::Point<int> (2, 0), juce::Point<int> (119, 27), juce::Point<int> (117, 29),
                    juce::Point<int> (0, 27), juce::Point<int> (119, 2) })
        EXPECT_TRUE (kylook::coloursNear (hovered.getPixelAt (p.x, p.y), outlineC, 2)) << p.toString();
    // Mid-edge points lie beyond the 9-pixel arms, so they show that brackets appear only at the
    // corners.
    EXPECT_TRUE (kylook::coloursNear (hovered.getPixelAt (0, 15), backgroundC, 2)); // no bracket mid-edge
    EXPECT_TRUE (kylook::coloursNear (hovered.getPixelAt (60, 1), backgroundC, 2));

    // "SetAll" and "Rnd Range" put their name in front; other spellings show the value alone.
    const auto plainInk = kylook::inkBounds (idle, textC, 14);
    for (const auto* name : { "SetAll", "Rnd Range" })
        EXPECT_GT (kylook::inkBounds (captureNamed (name, false), textC, 14).getWidth(), plainInk.getWidth() + 20) << name;
    // Names are matched exactly: a different letter case or a trailing space renders pixel for
    // pixel like "swing".
    for (const auto* name : { "setall", "SetAll ", "Rnd range" })
        EXPECT_TRUE (kylook::imagesEqual (captureNamed (name, false), idle)) << name;
}

//==============================================================================
namespace
{
// Each entry pairs a name with a function that renders a sheet, using its own look and stage apart
// from any test fixture.
const kylook::GalleryEntry ctrlSheet ("KyCLAF_CtrlSlider", []
{
    KyCLAF_CtrlSlider look;
    kylook::LookStage stage;
    kylook::SheetBuilder sheet (100, 20, 1, black);
    TestSlider slider (look, juce::Slider::LinearHorizontal, 0.0, 7.0, 3.0);
    stage.place (slider, { 20, 20, 100, 20 });
    sheet.add ("invisible (value 3)", stage.capture (slider));
    // The sheet itself would be one flat colour; mark the slider's bounds.
    auto image = sheet.build();
    juce::Graphics g (image);
    g.setColour (juce::Colours::grey);
    g.drawRect (8, 8 + 16, 100, 20);
    return image;
});

const kylook::GalleryEntry msliderSheet ("KyCLAF_Mslider_Slider", []
{
    KyCLAF_Mslider_Slider look;
    kylook::LookStage stage;
    kylook::SheetBuilder sheet (40, 120, 5, black);
    // From an empty bar to a full one, with 0.79 also shown.
    for (double v : { 0.0, 0.25, 0.5, 0.79, 1.0 })
    {
        TestSlider slider (look, juce::Slider::LinearVertical, 0.0, 1.0, v);
        stage.place (slider, { 20, 20, 40, 120 });
        sheet.add (juce::String (v), stage.capture (slider));
    }
    return sheet.build();
});

const kylook::GalleryEntry gridSheet ("KyCLAF_BlockChainerGridSlider", []
{
    KyCLAF_BlockChainerGridSlider look;
    kylook::LookStage stage;
    kylook::SheetBuilder sheet (40, 50, 5, black);
    // Values 0 to 3 mark each of the four cells in turn; 7 marks none, as the grid test expects.
    for (double v : { 0.0, 1.0, 2.0, 3.0, 7.0 })
    {
        TestSlider slider (look, juce::Slider::LinearVertical, 0.0, 7.0, v);
        stage.place (slider, { 20, 20, 40, 50 });
        sheet.add ("value " + juce::String ((int) v), stage.capture (slider));
    }
    return sheet.build();
});

const kylook::GalleryEntry numbSheet ("KyCLAF_NumbBoxSlider", []
{
    KyCLAF_NumbBoxSlider look;
    kylook::LookStage stage;
    kylook::SheetBuilder sheet (130, 30, 2, black);
    // Every name is shown both idle and hovered, and the pointer is parked after each capture so
    // the next one starts idle.
    for (const auto* name : { "swing", "SetAll", "Rnd Range" })
        for (bool hovered : { false, true })
        {
            TestSlider slider (look, juce::Slider::RotaryHorizontalVerticalDrag, 0.0, 1.0, 0.79, name);
            stage.place (slider, { 20, 20, 130, 30 });
            if (hovered)
                stage.pointerOverCentre (slider);
            sheet.add (juce::String (name) + (hovered ? " over" : " off"), stage.capture (slider));
            stage.parkPointer();
        }
    return sheet.build();
});
} // namespace
