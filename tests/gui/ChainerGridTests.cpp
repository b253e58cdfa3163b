#include <gtest/gtest.h>
#include "KyBlockChainer_GridUnit.h"
#include "PanelFixture.h"
#include "RealMouse.h"

// The chain grid on screen, bound to the real parameter tree, driven by the real pointer.
namespace
{
juce::String stepId (int chainer, int step) { return "bc" + juce::String (chainer + 1) + "_stp" + juce::String (step + 1); }

// The block the framework's own slider mapping gives a column for a pointer height: the
// value whose position on the slider's track lies nearest.
int blockAtHeight (juce::Slider& column, int y)
{
    int best = 0;
    for (int v = 1; v <= 3; ++v)
        if (std::abs (column.getPositionOfValue (v) - (float) y) < std::abs (column.getPositionOfValue (best) - (float) y))
            best = v;
    return best;
}

struct GridOnScreen
{
    explicit GridOnScreen (kypanel::PanelFixture& fx, int chainer = 1, int width = 600, int height = 200)
        : grid (fx.state, chainer)
    {
        grid.setSize (width, height);
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (grid);
    }
    ~GridOnScreen()
    {
        kymouse::moveTo ({ 5, 5 });
        grid.removeFromDesktop();
    }

    // Makes the first n columns live and the others deaf, as the owning unit does.
    void setLength (int n)
    {
        grid.stepCount_ = n;
        for (int i = 0; i < KyBlockChainer_GridUnit::numSteps; ++i)
            grid.stepSliders_[(size_t) i].setEnabled (i < n);
    }

    juce::Point<int> at (int column, int y) const { return { grid.getColumnBounds (column).getCentreX(), y }; }

    KyBlockChainer_GridUnit grid;
};
} // namespace

TEST (KyBlockChainer_GridUnit, ColumnsLayoutAndPointerToColumn)
{
    kypanel::PanelFixture fx;
    struct LayoutCase { int width, columnWidth, margin; };
    for (const auto& c : { LayoutCase { 600, 18, 12 }, LayoutCase { 640, 19, 16 }, LayoutCase { 642, 20, 1 } })
    {
        KyBlockChainer_GridUnit grid (fx.state, 0);
        grid.setSize (c.width, 120);
        for (int i = 0; i < 32; ++i)
        {
            const juce::Rectangle<int> column (c.margin + i * c.columnWidth, 0, c.columnWidth, 120);
            EXPECT_EQ (grid.getColumnBounds (i), column) << c.width << " column " << i;
            EXPECT_EQ (grid.stepSliders_[(size_t) i].getBounds(), column);
            EXPECT_EQ (grid.stepIndicators_[(size_t) i].getBounds(), column);
        }
    }

    // Width 600, button held: which column a pointer x sets (margins go to the end columns).
    struct HitCase { int x, column; };
    const HitCase hits[] = { { 20, 0 }, { 5, 0 }, { 595, 31 }, { 29, 0 }, { 30, 1 }, { 300, 16 }, { 569, 30 }, { 570, 31 } };
    GridOnScreen s (fx, 0);
    s.setLength (32);
    for (const auto& h : hits)
    {
        SCOPED_TRACE (h.x);
        // Block 4 (top), where every column starts at block 1.
        for (int i = 0; i < 32; ++i)
            fx.setFromHost (stepId (0, i), 0.0f);
        fx.resetCounts();
        kymouse::click (s.grid, { h.x, 10 });
        EXPECT_EQ (fx.writtenIds(), std::vector<juce::String> { stepId (0, h.column) });
        EXPECT_EQ (fx.value (stepId (0, h.column)), 3.0f);
        EXPECT_EQ (s.grid.mouseX_, h.x);
        EXPECT_EQ (s.grid.mouseY_, 10);
    }
}

TEST (KyBlockChainer_GridUnit, PressAndDragSetBlocksByHeightWithBalancedGestures)
{
    kypanel::PanelFixture fx;
    GridOnScreen s (fx, 1);
    auto& grid = s.grid;
    const int height = grid.getHeight();

    struct Case
    {
        const char* what;
        int length;                 // live columns
        int fromColumn, toColumn;   // press in one column, drag to another, release
        int y;                      // pointer height through the gesture
    };
    // Heights across the whole track, also the ends that lie beyond the drawn cells: the hit
    // zones follow the framework's mapping over the slider's track, not the cells drawn.
    const Case cases[] = {
        { "press at the top", 32, 3, 3, 2 },
        { "press near the top of the track", 32, 7, 7, height / 4 },
        { "press at the middle", 32, 12, 12, height / 2 + 5 },
        { "press low", 32, 0, 0, height * 3 / 4 },
        { "press at the bottom", 32, 31, 31, height - 2 },
        { "drag right across columns", 32, 2, 9, height / 3 },
        { "drag left across columns", 32, 20, 14, height - 20 },
        { "drag from live into dimmed columns", 6, 3, 10, 15 },
        { "press in a dimmed column", 4, 8, 8, 15 },
        { "drag within dimmed columns", 4, 10, 20, 15 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.setLength (c.length);
        // Every column starts one block away from what the gesture sets.
        const int block = blockAtHeight (grid.stepSliders_[0], c.y);
        const float other = block == 0 ? 1.0f : 0.0f;
        for (int i = 0; i < 32; ++i)
            fx.setFromHost (stepId (1, i), other);
        fx.pump (20);
        fx.resetCounts();

        kymouse::moveTo (grid, s.at (c.fromColumn, c.y));
        kymouse::press();
        kymouse::glide (grid, s.at (c.fromColumn, c.y), s.at (c.toColumn, c.y), 4 * std::abs (c.toColumn - c.fromColumn) + 1);
        kymouse::release();
        fx.pump (20);

        const int lo = std::min (c.fromColumn, c.toColumn), hi = std::max (c.fromColumn, c.toColumn);
        for (int i = 0; i < 32; ++i)
        {
            const bool set = i >= lo && i <= hi && i < c.length;
            const auto id = stepId (1, i);
            EXPECT_EQ (fx.value (id), set ? (float) block : other) << id;
            EXPECT_EQ (grid.stepSliders_[(size_t) i].getValue(), set ? (double) block : (double) other) << id;
            EXPECT_EQ (fx.writes (id), set ? 1 : 0) << id;
            // Every gesture a column began has ended with the release.
            EXPECT_EQ (fx.gestureBegins (id), fx.gestureEnds (id)) << id;
            if (set)
                EXPECT_TRUE (fx.gesturesPaired (id)) << id;
            else
                EXPECT_EQ (fx.gestureBegins (id), 0) << id;
        }
    }
}

TEST (KyBlockChainer_GridUnit, MovingUpAndDownInOneColumnKeepsSettingIt)
{
    kypanel::PanelFixture fx;
    GridOnScreen s (fx, 0);
    s.setLength (8);
    auto& grid = s.grid;
    const auto id = stepId (0, 5);
    fx.setFromHost (id, 0.0f);
    fx.resetCounts();

    const int bottom = grid.getHeight() - 3, top = 3;
    kymouse::moveTo (grid, s.at (5, bottom));
    kymouse::press();
    kymouse::glide (grid, s.at (5, bottom), s.at (5, top), 20);
    EXPECT_EQ (fx.value (id), 3.0f);
    kymouse::glide (grid, s.at (5, top), s.at (5, grid.getHeight() / 2 + 8), 10);
    const float middle = (float) blockAtHeight (grid.stepSliders_[5], grid.getHeight() / 2 + 8);
    kymouse::release();

    EXPECT_EQ (fx.value (id), middle);
    // Up through every block to the top, then down again to where the pointer stopped.
    std::vector<float> expected { 1.0f, 2.0f, 3.0f };
    for (float v = 2.0f; v >= middle; v -= 1.0f)
        expected.push_back (v);
    EXPECT_EQ (fx.writtenValues (id), expected);
    EXPECT_TRUE (fx.gesturesPaired (id));
    EXPECT_EQ (fx.writtenIds(), std::vector<juce::String> { id });

    // Moving without the button, and the wheel, change nothing.
    fx.resetCounts();
    kymouse::glide (grid, s.at (5, 10), s.at (1, grid.getHeight() - 10), 10);
    EXPECT_EQ (fx.totalWrites(), 0);
}

TEST (KyBlockChainer_GridUnit, OutsideChangesShowInTheirColumns)
{
    kypanel::PanelFixture fx;
    KyBlockChainer_GridUnit grid (fx.state, 2);
    grid.setSize (600, 100);
    fx.setFromHostThread ("bc3_stp17", 2.0f);
    EXPECT_TRUE (fx.pumpUntil ([&] { return grid.stepSliders_[16].getValue() == 2.0; }));
    fx.setFromHost ("bc3_stp1", 3.0f);
    EXPECT_EQ (grid.stepSliders_[0].getValue(), 3.0);
    EXPECT_EQ (grid.stepSliders_[16].getComponentID(), "bc3_stp17");
}

TEST (KyBlockChainer_GridUnit, OverlayFollowsTheBoundChainStep)
{
    kypanel::PanelFixture fx;
    KyBlockChainer_GridUnit grid (fx.state, 0);
    grid.setSize (600, 100);
    juce::Value source; // stands in for the engine's chain-step value
    grid.stepPos_.referTo (source);
    grid.stepPos_.addListener (&grid);

    const auto opaqueColumns = [&grid]
    {
        std::vector<int> columns;
        for (int i = 0; i < 32; ++i)
        {
            const float alpha = grid.stepIndicators_[(size_t) i].getAlpha();
            EXPECT_TRUE (alpha == 0.0f || alpha == 1.0f) << i;
            if (alpha != 0.0f)
                columns.push_back (i);
        }
        return columns;
    };
    EXPECT_TRUE (opaqueColumns().empty());

    struct Step { juce::var value; std::vector<int> shown; };
    const Step steps[] = {
        { 0, { 0 } }, { 1, { 1 } }, { 2, { 2 } }, { 3, { 3 } },
        { 31, { 31 } },
        { 32, { 31 } },           // outside 0..31: ignored
        { -1, { 31 } },
        { 1.0e30, { 31 } },
        { 4, { 4 } },
        { "7", { 7 } },            // read through its text
        { 12.9, { 12 } },          // truncated
        { "no number", { 0 } },    // no numeric text reads 0
        { 5, { 5 } },
    };
    for (const auto& step : steps)
    {
        source = step.value;
        fx.pump (30);
        EXPECT_EQ (opaqueColumns(), step.shown) << step.value.toString();
    }
    EXPECT_EQ (grid.currentStep_, 5);

    // Disabled (a parent counts too), changes are ignored and not caught up afterwards.
    juce::Component parent;
    parent.addAndMakeVisible (grid);
    parent.setEnabled (false);
    source = 9;
    fx.pump (30);
    EXPECT_EQ (opaqueColumns(), std::vector<int> { 5 });
    parent.setEnabled (true);
    fx.pump (30);
    EXPECT_EQ (opaqueColumns(), std::vector<int> { 5 });
    source = 10;
    fx.pump (30);
    EXPECT_EQ (opaqueColumns(), std::vector<int> { 10 });
    parent.removeChildComponent (&grid);
}
