#include <gtest/gtest.h>
#include "KyZAN_MsliderBlockUnit.h"
#include "PanelFixture.h"
#include "RealMouse.h"
#include <set>

// The multi-slider row, the step value display and the block unit, against the plugin's
// real parameter tree, with the real pointer.
namespace
{
const char* const laneSuffix[] = { "_v", "_p", "_s" };

juce::String stepId (int track, int block, int lane, int step)
{
    return "t" + juce::String (track + 1) + "_b" + juce::String (block + 1) + laneSuffix[lane] + juce::String (step + 1);
}

// What the owner does when a block's step count changes.
void setStepCount (KyChainerSeqMode_MsliderUnit& row, int n)
{
    row.stepCount_ = n;
    for (int i = 0; i < 8; ++i)
        row.sliders_[(size_t) i].setVisible (i < n);
    row.resized();
}

void setStepCount (KyMslider_StepValueDispPanel& display, int n)
{
    display.stepCount_ = n;
    for (int i = 0; i < 8; ++i)
        display.valueLabels_[(size_t) i].setVisible (i < n);
    display.resized();
}

// The value a vertical slider takes when pressed at a height: its own track region, top 1.
double valueAtHeight (juce::Slider& slider, int y)
{
    const auto region = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
    const double proportion = 1.0 - ((double) y - region.getY()) / (double) region.getHeight();
    return slider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, proportion));
}

// The slider index a pointer x picks: the proportion of the row's width, clamped to the
// visible steps.
int sliderIndexAt (int x, int width, int n)
{
    return juce::jlimit (0, n - 1, (int) ((float) x / (float) width * (float) n));
}

struct Stroke
{
    const char* what;
    int track, block, lane, stepCount;
    int fromX, toX, y; // row coordinates; x may lie outside the row
};
} // namespace

TEST (KyChainerSeqMode_MsliderUnit, DrawingWritesTheLaneValuesOfTheStepsCrossedAndNoOthers)
{
    constexpr int width = 400, height = 200;
    const Stroke strokes[] = {
        { "velocity, left to right",               0, 0, 0, 8,  60, 330, 50 },
        { "probability, right to left",            1, 2, 1, 5, 330,  90, 150 },
        { "shift, on past the right end",          2, 3, 2, 3, 150, 460, 100 },
        { "velocity, on past the left end",        0, 1, 0, 8, 120, -40, 20 },
        { "probability, one step, start past end", 1, 0, 1, 1, 200, 390, 180 },
        { "shift, near the top, 4 steps",          0, 2, 2, 4, 10, 390, 3 },
    };

    for (const auto& s : strokes)
    {
        SCOPED_TRACE (s.what);
        kypanel::PanelFixture fx;
        KyChainerSeqMode_MsliderUnit row (fx.state, nullptr, s.track, s.block, s.lane);
        row.setSize (width, height);
        setStepCount (row, s.stepCount);
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (row);
        fx.resetCounts();

        // A plain move across the row changes nothing.
        kymouse::glide (row, { 5, s.y }, { width - 5, s.y }, 10);
        EXPECT_EQ (fx.totalWrites(), 0);

        kymouse::moveTo (row, { s.fromX, s.y });
        kymouse::press();
        kymouse::glide (row, { s.fromX, s.y }, { s.toX, s.y }, 60);
        kymouse::release();
        fx.pump (30);

        std::set<int> crossed;
        const int lo = sliderIndexAt (juce::jmin (s.fromX, s.toX), width, s.stepCount);
        const int hi = sliderIndexAt (juce::jmax (s.fromX, s.toX), width, s.stepCount);
        for (int i = lo; i <= hi; ++i)
            crossed.insert (i);

        std::vector<juce::String> expectedIds;
        for (int i : crossed)
            expectedIds.push_back (stepId (s.track, s.block, s.lane, i));
        std::sort (expectedIds.begin(), expectedIds.end());
        EXPECT_EQ (fx.writtenIds(), expectedIds);

        const double expected = valueAtHeight (row.sliders_[0], s.y);
        for (int i = 0; i < 8; ++i)
        {
            const auto id = stepId (s.track, s.block, s.lane, i);
            if (crossed.count (i) > 0)
            {
                EXPECT_NEAR (fx.value (id), expected, 1e-4) << id;
                EXPECT_TRUE (fx.gesturesPaired (id)) << id;
            }
            EXPECT_NEAR (row.sliders_[(size_t) i].getValue(), fx.value (id), 1e-6) << id;
        }

        // Moving on without the button changes nothing more.
        fx.resetCounts();
        kymouse::glide (row, { s.toX, s.y }, { width / 2, height / 2 }, 8);
        EXPECT_EQ (fx.totalWrites(), 0);
        row.removeFromDesktop();
    }
}

TEST (KyChainerSeqMode_MsliderUnit, ConstructionIdsCaptionAndLayout)
{
    kypanel::PanelFixture fx;
    struct Case { int lane; const char* caption; bool attached; };
    for (const auto& c : { Case { 0, "VELO", true }, Case { 1, "PROB", true }, Case { 2, "SHIFT", true }, Case { 3, "", false } })
    {
        SCOPED_TRACE (c.lane);
        KyChainerSeqMode_MsliderUnit row (fx.state, nullptr, 1, 2, c.lane);
        EXPECT_EQ (row.captionLabel_.getText(), c.caption);
        EXPECT_TRUE (row.isOpaque());
        for (int i = 0; i < 8; ++i)
        {
            auto& slider = row.sliders_[(size_t) i];
            EXPECT_EQ (slider.getComponentID(), c.attached ? stepId (1, 2, c.lane, i) : juce::String());
            EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
            // lighten(c, 1/1.3) is the framework's brighter(0.3).
            const auto light = juce::Colour (0xffffdb5c).brighter (0.3f);
            EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), light);
            EXPECT_EQ (slider.findColour (juce::Slider::trackColourId), light.withAlpha ((juce::uint8) 0x2e));
            if (c.attached)
            {
                EXPECT_NEAR (slider.getValue(), fx.value (stepId (1, 2, c.lane, i)), 1e-6);
            }
        }
    }

    // With n = 3 on a row 100 pixels wide the sliders are 33 wide at x = 0, 33, 66; the
    // caption stands at (c, c, w - 2c, 0.13 h).
    KyChainerSeqMode_MsliderUnit row (fx.state, nullptr, 0, 0, 0);
    row.setSize (100, 50);
    EXPECT_EQ (row.sliders_[3].getBounds(), juce::Rectangle<int> (75, 0, 25, 50)); // four steps before any count is set
    setStepCount (row, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (row.sliders_[(size_t) i].getBounds(), juce::Rectangle<int> (i * 33, 0, 33, 50));
        EXPECT_EQ (row.stepLabels_[(size_t) i].getBounds(), row.sliders_[(size_t) i].getBounds());
    }
    EXPECT_EQ (row.captionLabel_.getBounds(), juce::Rectangle<int> (3, 3, 94, 6));

    // A count outside 1 to 8 lays out nothing new and the row takes no presses.
    row.stepCount_ = 0;
    row.resized();
    EXPECT_EQ (row.sliders_[0].getBounds(), juce::Rectangle<int> (0, 0, 33, 50));
}

TEST (KyChainerSeqMode_MsliderUnit, AStepCountOutsideOneToEightPressesNothing)
{
    kypanel::PanelFixture fx;

    // A step count outside 1 to 8 presses no slider, so a stroke writes nothing.
    for (int count : { 0, 9, -1 })
    {
        SCOPED_TRACE (count);
        KyChainerSeqMode_MsliderUnit row (fx.state, nullptr, 0, 0, 0);
        row.setSize (400, 100);
        row.stepCount_ = count;
        row.resized();
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (row);
        fx.resetCounts();
        kymouse::moveTo (row, { 20, 50 });
        kymouse::press();
        kymouse::glide (row, { 20, 50 }, { 380, 30 }, 20);
        kymouse::release();
        fx.pump (30);
        EXPECT_EQ (fx.totalWrites(), 0);
        row.removeFromDesktop();
    }
}

TEST (KyMslider_StepValueDispPanel, NumbersAndLayout)
{
    KyMslider_StepValueDispPanel display;
    for (auto& label : display.valueLabels_)
        EXPECT_EQ (label.getText(), "100");

    struct Case { int step, value; const char* text; };
    for (const auto& c : { Case { 3, 100, "100" }, Case { 0, 0, "0" }, Case { 7, -5, "-5" }, Case { 5, 127, "127" } })
    {
        display.setStepValue (c.step, c.value);
        EXPECT_EQ (display.valueLabels_[(size_t) c.step].getText(), c.text);
    }
    // Steps outside 0 to 7 are ignored.
    display.setStepValue (8, 1);
    display.setStepValue (-1, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE (display.valueLabels_[(size_t) i].getText(), "1");

    display.setSize (203, 20);
    setStepCount (display, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (display.valueLabels_[(size_t) i].getBounds(), juce::Rectangle<int> (1 + 40 * i, 0, 40, 20));
    EXPECT_FALSE (display.valueLabels_[5].isVisible());

    // Raising the count shows the hidden numbers again with their last text.
    setStepCount (display, 8);
    EXPECT_TRUE (display.valueLabels_[7].isVisible());
    EXPECT_EQ (display.valueLabels_[7].getText(), "-5");
}

namespace
{
// Every value the block unit's numbers read, as the three displays show them.
std::array<std::array<juce::String, 8>, 3> numbersOf (KyZAN_MsliderBlockUnit& unit)
{
    std::array<std::array<juce::String, 8>, 3> texts;
    for (int lane = 0; lane < 3; ++lane)
        for (int step = 0; step < 8; ++step)
            texts[(size_t) lane][(size_t) step] = unit.stepValueDisps_[(size_t) lane].valueLabels_[(size_t) step].getText();
    return texts;
}
} // namespace

TEST (KyZAN_MsliderBlockUnit, NumbersFollowTheParametersOfAllThreeLanes)
{
    kypanel::PanelFixture fx;
    KyZAN_MsliderBlockUnit unit (fx.state, nullptr, 0, 1);
    unit.setSize (400, 200);
    fx.pump (30);

    // The defaults: velocity 0.79 reads 100, probability 1 reads 100, shift 0 reads 0.
    for (int step = 0; step < 8; ++step)
    {
        EXPECT_EQ (numbersOf (unit)[0][(size_t) step], "100");
        EXPECT_EQ (numbersOf (unit)[1][(size_t) step], "100");
        EXPECT_EQ (numbersOf (unit)[2][(size_t) step], "0");
    }

    struct Case { int lane, step; float value; const char* text; };
    const Case cases[] = {
        { 0, 0, 1.0f, "127" }, { 0, 6, 0.0f, "0" }, { 0, 3, 0.5f, "63" },
        { 1, 7, 0.29f, "29" }, { 1, 2, 0.0f, "0" },
        { 2, 5, 1.0f, "100" }, { 2, 1, 0.33f, "33" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (stepId (0, 1, c.lane, c.step));
        fx.setFromHostThread (stepId (0, 1, c.lane, c.step), c.value);
        EXPECT_TRUE (fx.pumpUntil ([&] { return numbersOf (unit)[(size_t) c.lane][(size_t) c.step] == c.text; }))
            << numbersOf (unit)[(size_t) c.lane][(size_t) c.step];
    }

    // Switching the lane on view changes which row is visible and enabled, not the numbers.
    const auto before = numbersOf (unit);
    for (int lane : { 2, 0, 1, 5 })
    {
        unit.setTargetParam (lane);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ (unit.msliderUnits_[(size_t) k]->isVisible(), k == lane);
            EXPECT_EQ (unit.msliderUnits_[(size_t) k]->isEnabled(), k == lane);
        }
        EXPECT_EQ (numbersOf (unit), before);
    }
}

TEST (KyZAN_MsliderBlockUnit, ButtonsIdsLookAndLayout)
{
    kypanel::PanelFixture fx;
    KyZAN_MsliderBlockUnit unit (fx.state, nullptr, 0, 1);
    const char* const texts[] = { "1", "2", "3", "4", "R", "C" };
    const int edges[] = { 2, 3, 3, 3, 3, 1 };
    for (int k = 0; k < 6; ++k)
    {
        auto& button = unit.ctrlButtons_[(size_t) k];
        EXPECT_EQ (button.getComponentID(), "msldrCtrl_trk1_blk2_" + juce::String (k));
        EXPECT_EQ (button.getButtonText(), texts[k]);
        EXPECT_EQ (button.getConnectedEdgeFlags(), edges[k]);
        EXPECT_FALSE (button.getClickingTogglesState());
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colour (0x214897d8));
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff66a8de));
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff4897d8).brighter (0.3f).withAlpha ((juce::uint8) 0xe6));
    }

    // w = 400, h = 200: rows (0, 0, 400, 100); displays at y 106, 130, 154, 22 high; buttons
    // 66 x 19 from x = 2 at y 181.
    unit.setSize (400, 200);
    for (auto& row : unit.msliderUnits_)
        EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 400, 100));
    const int displayY[] = { 106, 130, 154 };
    for (int lane = 0; lane < 3; ++lane)
        EXPECT_EQ (unit.stepValueDisps_[(size_t) lane].getBounds(), juce::Rectangle<int> (0, displayY[lane], 400, 22));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (unit.ctrlButtons_[(size_t) k].getBounds(), juce::Rectangle<int> (2 + 66 * k, 181, 66, 19));
}

namespace
{
// Tells a button's reports apart: a repeat comes while the pointer's button is held, the
// report of a click once the framework has taken its release. (The button's own state does
// not tell: a click too quick to be drawn pressed flashes it down while it reports.)
struct ReportKinds : juce::Button::Listener
{
    explicit ReportKinds (juce::Button& b) : button (b) { button.addListener (this); }
    ~ReportKinds() override { button.removeListener (this); }
    void buttonClicked (juce::Button*) override
    {
        ++(juce::Desktop::getInstance().getMainMouseSource().isDragging() ? repeats : releases);
    }

    juce::Button& button;
    int repeats = 0, releases = 0;
};

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

TEST (KyZAN_MsliderBlockUnit, ButtonsReportOncePerClickAndRepeatWhileHeld)
{
    // Reports while the button is held for one second. Held that long, "1" and "2" repeat
    // at 300, 550 and 800 ms, "3" and "4" at 280 ms and then every 40 ms (19 times); "R" and
    // "C" do not repeat. The bounds leave room for a loaded machine (fewer repeats) and for
    // the framework's timer, which can fire a little early and catches up after a late one;
    // a hold that a busy machine made longer (measured) may repeat as much more.
    struct Case { int k; int fewestRepeats, mostRepeats; };
    const Case cases[] = { { 0, 1, 5 }, { 1, 1, 5 }, { 2, 6, 40 }, { 3, 6, 40 }, { 4, 0, 0 }, { 5, 0, 0 } };
    // A click shorter than this (measured from before the press to the handled release) is
    // well inside the first repeat's delay, even for a timer that fires early.
    constexpr double quickClickMs = 150.0;

    kypanel::PanelFixture fx;
    kypanel::CommandRecorder recorder;
    KyZAN_MsliderBlockUnit unit (fx.state, &recorder, 2, 3);
    unit.setSize (420, 220);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (unit);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.k);
        const auto id = "msldrCtrl_trk3_blk4_" + juce::String (c.k);
        auto& button = unit.ctrlButtons_[(size_t) c.k];
        const auto centre = button.getBounds().getCentre();

        // A quick click reports once, on release.
        {
            recorder.ids.clear();
            ReportKinds kinds (button);
            kymouse::moveTo (unit, centre);
            const auto pressedAt = nowMs();
            kymouse::press();
            kymouse::release();
            ASSERT_TRUE (fx.pumpUntil ([&] { return kinds.releases > 0; }));
            const auto clickMs = nowMs() - pressedAt;
            EXPECT_EQ (kinds.releases, 1);
            if (clickMs < quickClickMs)
            {
                EXPECT_EQ (kinds.repeats, 0) << clickMs << " ms";
            }
            EXPECT_EQ ((int) recorder.ids.size(), kinds.repeats + 1);
            for (const auto& reported : recorder.ids)
                EXPECT_EQ (reported, id);
        }

        // Held for a second: the repeats, then one more report on release. (A click too
        // quick to be drawn pressed flashes the button down a moment; the framework's flash
        // timer would stop the repeats of a press made meanwhile.)
        ASSERT_TRUE (fx.pumpUntil ([&] { return ! button.isDown(); }));
        recorder.ids.clear();
        ReportKinds kinds (button);
        const auto pressedAt = nowMs();
        kymouse::press();
        fx.pump (1000);
        kymouse::release();
        ASSERT_TRUE (fx.pumpUntil ([&] { return kinds.releases > 0; }));
        const auto heldMs = nowMs() - pressedAt;
        EXPECT_GE (kinds.repeats, c.fewestRepeats);
        EXPECT_LE (kinds.repeats, (int) std::ceil (c.mostRepeats * juce::jmax (1.0, heldMs / 1000.0))) << heldMs << " ms";
        EXPECT_EQ (kinds.releases, 1);
        EXPECT_EQ ((int) recorder.ids.size(), kinds.repeats + 1);
        for (const auto& reported : recorder.ids)
            EXPECT_EQ (reported, id);
    }
    // The buttons only report: no parameter was written.
    EXPECT_EQ (fx.totalWrites(), 0);
    unit.removeFromDesktop();
}
