#include <gtest/gtest.h>
#include "KyChainerSeqMode_GridUnit.h"
#include "LookStage.h"
#include "PanelFixture.h"
#include "RealMouse.h"

namespace
{
constexpr int gridW = 400, gridH = 40;

juce::String stepId (int step) { return "t2_b3_stp" + juce::String (step + 1); } // step 0-based

std::vector<int> cellsOn (KyChainerSeqMode_GridUnit& grid)
{
    std::vector<int> on;
    for (int i = 0; i < 8; ++i)
        if (grid.stepButtons_[(size_t) i].getToggleState())
            on.push_back (i);
    return on;
}

// Centre of cell i of n on the 400-pixel grid (whole cells, centred row).
juce::Point<int> cellCentre (int i, int n)
{
    const int e = gridW / n, f = (gridW - n * e) / 2;
    return { f + i * e + e / 2, gridH / 2 };
}

// A grid of track 2, block 3 in a real window, with the pointer parked off it.
struct GridStage
{
    kypanel::PanelFixture fx;
    kylook::LookStage stage { gridW + 160, gridH + 60 };
    KyChainerSeqMode_GridUnit grid { fx.state, 1, 2 };

    GridStage() { stage.place (grid, { 80, 30, gridW, gridH }); }

    // Sets the eight gates from the host and forgets the writes.
    void preset (int stepCount, const std::vector<int>& on)
    {
        grid.setStepCount (stepCount);
        for (int i = 0; i < 8; ++i)
            fx.setFromHost (stepId (i), std::find (on.begin(), on.end(), i) != on.end() ? 1.0f : 0.0f);
        fx.pump (20);
        fx.resetCounts();
    }
};

// A piece of a stroke: glide to a point in a number of pointer moves (1: one jump).
struct Move
{
    juce::Point<int> to;
    int moves;
};
} // namespace

TEST (KyChainerSeqMode_GridUnit, PressAndDragPaintWithTheRealPointer)
{
    struct Case
    {
        const char* what;
        int stepCount;
        std::vector<int> on;          // before the stroke (hidden cells included)
        juce::Point<int> press;
        std::vector<Move> drag;       // with the button held; released at the end
        std::vector<int> onAfter;
        std::vector<int> written;     // steps written, each once
    };
    const auto c8 = [] (int i) { return cellCentre (i, 8); };
    const Case cases[] = {
        { "a press toggles the cell under it", 8, {}, c8 (2), {}, { 2 }, { 2 } },
        { "a press on an on cell turns it off", 8, { 2, 5 }, c8 (5), {}, { 2 }, { 5 } },
        { "a stroke from an off cell paints on", 8, {}, c8 (1), { { c8 (5), 16 } }, { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4, 5 } },
        { "a stroke from an on cell paints off; cells already off write nothing", 8, { 3, 4, 7 }, c8 (3), { { c8 (6), 12 } },
          { 7 }, { 3, 4 } },
        { "back over painted cells and over the first cell: nothing more", 8, {}, c8 (1), { { c8 (5), 12 }, { c8 (1), 12 } },
          { 1, 2, 3, 4, 5 }, { 1, 2, 3, 4, 5 } },
        { "a fast stroke changes only the cells under the events", 8, {}, c8 (0), { { c8 (6), 1 } }, { 0, 6 }, { 0, 6 } },
        { "past both ends: the first and last visible cells; hidden cells untouched", 3, { 4, 6 }, cellCentre (1, 3),
          { { { gridW + 40, gridH / 2 }, 6 }, { { -40, gridH / 2 }, 12 } }, { 0, 1, 2, 4, 6 }, { 0, 1, 2 } },
        { "a press beside the grid dragged over it reaches nothing", 8, { 2 }, { -40, gridH / 2 },
          { { c8 (6), 14 } }, { 2 }, {} },
        { "hidden cells stay as they are when the whole row is painted off", 4, { 0, 1, 5, 7 }, cellCentre (0, 4),
          { { { gridW - 2, gridH / 2 }, 10 } }, { 5, 7 }, { 0, 1 } },
    };

    GridStage s;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.preset (c.stepCount, c.on);

        kymouse::moveTo (s.grid, c.press);
        s.stage.pressPointer (true);
        auto last = c.press;
        for (const auto& m : c.drag)
        {
            kymouse::glide (s.grid, last, m.to, m.moves);
            last = m.to;
        }
        s.stage.pressPointer (false);
        s.fx.pump (30);

        EXPECT_EQ (cellsOn (s.grid), c.onAfter);
        for (int i = 0; i < 8; ++i)
        {
            const bool written = std::find (c.written.begin(), c.written.end(), i) != c.written.end();
            EXPECT_EQ (s.fx.writes (stepId (i)), written ? 1 : 0) << "step " << i;
            if (written)
            {
                EXPECT_TRUE (s.fx.gesturesPaired (stepId (i))) << "step " << i;
            }
            // The parameter holds what the cell shows.
            const bool on = std::find (c.onAfter.begin(), c.onAfter.end(), i) != c.onAfter.end();
            EXPECT_EQ (s.fx.value (stepId (i)), on ? 1.0f : 0.0f) << "step " << i;
        }
        // The cover keeps the last pointer position, relative to the grid.
        if (s.grid.getLocalBounds().contains (c.press))
        {
            EXPECT_EQ (juce::Point<int> (s.grid.mouseX_, s.grid.mouseY_), last);
        }
        s.stage.parkPointer();
    }
}

TEST (KyChainerSeqMode_GridUnit, MovesWithoutAButtonChangeNothing)
{
    GridStage s;
    s.preset (8, {});

    kymouse::moveTo (s.grid, cellCentre (0, 8));
    s.stage.pressPointer (true);
    s.stage.pressPointer (false);
    kymouse::glide (s.grid, cellCentre (0, 8), cellCentre (7, 8), 14);
    s.fx.pump (30);
    EXPECT_EQ (cellsOn (s.grid), std::vector<int> { 0 });
    EXPECT_EQ (s.fx.totalWrites(), 1);
    EXPECT_EQ (juce::Point<int> (s.grid.mouseX_, s.grid.mouseY_), cellCentre (7, 8));
    s.stage.parkPointer();
}

TEST (KyChainerSeqMode_GridUnit, PointerIgnoredWhileTheGridHasNoWidth)
{
    GridStage s;
    s.preset (8, {});

    // A press lands; then the grid loses its width while the button is still held.
    kymouse::moveTo (s.grid, cellCentre (3, 8));
    s.stage.pressPointer (true);
    EXPECT_EQ (cellsOn (s.grid), std::vector<int> { 3 });
    s.grid.setSize (0, gridH);
    kymouse::glide (s.grid, cellCentre (3, 8), { 30, gridH / 2 }, 6);
    s.stage.pressPointer (false);
    s.fx.pump (30);
    EXPECT_EQ (cellsOn (s.grid), std::vector<int> { 3 });
    EXPECT_EQ (s.fx.totalWrites(), 1);
    s.stage.parkPointer();
}

TEST (KyChainerSeqMode_GridUnit, OutsideChangesShowWithoutWriteBackAndUndoTurnsACellOff)
{
    GridStage s;
    s.preset (8, {});

    // Host automation from its own thread, then from the message thread.
    struct Change { int step; float value; std::vector<int> on; };
    for (const auto& c : { Change { 2, 1.0f, { 2 } }, Change { 7, 1.0f, { 2, 7 } }, Change { 2, 0.0f, { 7 } } })
    {
        s.fx.setFromHostThread (stepId (c.step), c.value);
        EXPECT_TRUE (s.fx.pumpUntil ([&] { return cellsOn (s.grid) == c.on; })) << c.step;
    }
    s.fx.setFromHost (stepId (0), 1.0f);
    EXPECT_EQ (cellsOn (s.grid), (std::vector<int> { 0, 7 }));
    s.fx.pump (80);
    EXPECT_EQ (s.fx.totalWrites(), 4); // the host's own, nothing written back

    // A click, then undo: the cell goes off through its attachment, nothing written back.
    kymouse::click (s.grid, cellCentre (4, 8));
    EXPECT_EQ (cellsOn (s.grid), (std::vector<int> { 0, 4, 7 }));
    s.fx.pump (700); // the tree and the undo history take the edit
    s.fx.resetCounts();
    ASSERT_TRUE (s.fx.processor.undoManager_->canUndo());
    s.fx.processor.undoManager_->undo();
    EXPECT_TRUE (s.fx.pumpUntil ([&] { return cellsOn (s.grid) == std::vector<int> { 0, 7 }; }));
    s.fx.pump (80);
    EXPECT_EQ (s.fx.writtenValues (stepId (4)), std::vector<float> { 0.0f }); // the undo's own
    EXPECT_EQ (s.fx.totalWrites(), 1);
    s.stage.parkPointer();
}

// A stroke over the step cells was one undo step per cell (each cell's write a gesture of its
// own): a 4-cell stroke needed four Undos. It is one step, like a stroke over the
// multi-slider rows or the chain grid, painting on or off.
TEST (KyChainerSeqMode_GridUnit, AStrokeOverFourCellsIsOneUndoStep)
{
    struct Case
    {
        const char* what;
        std::vector<int> on; // before the stroke
        int from, to;
        std::vector<int> onAfter;
    };
    const Case cases[] = {
        { "painting on", {}, 1, 4, { 1, 2, 3, 4 } },
        { "painting off", { 0, 2, 3, 4, 5, 7 }, 2, 5, { 0, 7 } },
    };

    GridStage s;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        s.preset (8, c.on);
        s.fx.pump (150);
        s.fx.processor.undoManager_->clearUndoHistory();

        kymouse::moveTo (s.grid, cellCentre (c.from, 8));
        s.stage.pressPointer (true);
        kymouse::glide (s.grid, cellCentre (c.from, 8), cellCentre (c.from + 1, 8), 6);
        s.fx.pump (200); // held still a while on the way
        kymouse::glide (s.grid, cellCentre (c.from + 1, 8), cellCentre (c.to, 8), 12);
        s.stage.pressPointer (false);
        s.fx.pump (200);
        ASSERT_EQ (cellsOn (s.grid), c.onAfter);
        for (int i = c.from; i <= c.to; ++i)
            EXPECT_TRUE (s.fx.gesturesPaired (stepId (i))) << "step " << i;

        ASSERT_TRUE (s.fx.processor.undoManager_->undo());
        EXPECT_TRUE (s.fx.pumpUntil ([&] { return cellsOn (s.grid) == c.on; }));
        EXPECT_FALSE (s.fx.processor.undoManager_->canUndo());

        ASSERT_TRUE (s.fx.processor.undoManager_->redo());
        EXPECT_TRUE (s.fx.pumpUntil ([&] { return cellsOn (s.grid) == c.onAfter; }));
        EXPECT_FALSE (s.fx.processor.undoManager_->canRedo());
        s.stage.parkPointer();
    }
}

TEST (KyChainerSeqMode_GridUnit, LayoutExamples)
{
    kypanel::PanelFixture fx;
    KyChainerSeqMode_GridUnit grid (fx.state, 0, 0);

    // n cells on w x h: cell width e, margin f, top m, cell height c.
    struct Case { int n, w, h; int e, f, m, c; };
    const Case cases[] = {
        { 3, 100, 20, 33, 0, 2, 16 },  // x = 0, 33, 66
        { 8, 100, 20, 12, 2, 2, 16 },  // x = 2, 14, ..., 86
        { 8, 100, 5, 12, 2, 1, 3 },    // height 5: m = 1, cell height 3
        { 1, 57, 30, 57, 0, 4, 22 },   // 0.12 x 30 = 3.6 -> 4
        { 5, 403, 25, 80, 1, 3, 19 },  // f = truncate(1.5)
        { 8, 7, 2, 0, 3, 1, 0 },       // cells of no width; height never negative
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.n) + " cells on " + juce::String (c.w) + " x " + juce::String (c.h));
        grid.setSize (c.w, c.h);
        grid.setStepCount (c.n);
        for (int i = 0; i < c.n; ++i)
        {
            const juce::Rectangle<int> cell (c.f + i * c.e, c.m, c.e, c.c);
            EXPECT_EQ (grid.stepButtons_[(size_t) i].getBounds(), cell) << i;
            EXPECT_EQ (grid.stepIndicators_[(size_t) i].getBounds(), cell) << i;
            EXPECT_TRUE (grid.stepButtons_[(size_t) i].isVisible());
        }
        for (int i = c.n; i < 8; ++i)
            EXPECT_FALSE (grid.stepButtons_[(size_t) i].isVisible()) << i;
    }

    // Hidden cells keep the bounds they had; their outlines stay visible (the area decides).
    grid.setSize (100, 20);
    grid.setStepCount (8);
    const auto lastCell = grid.stepButtons_[7].getBounds();
    grid.setStepCount (3);
    EXPECT_EQ (grid.stepButtons_[7].getBounds(), lastCell);
    EXPECT_TRUE (grid.stepIndicators_[7].isVisible());

    // A step count outside 1..8 is clamped.
    for (const auto& [asked, shown] : { std::pair { 0, 1 }, std::pair { -3, 1 }, std::pair { 9, 8 }, std::pair { 8, 8 } })
    {
        grid.setStepCount (asked);
        EXPECT_EQ (grid.stepCount_, shown) << asked;
    }
}

TEST (KyChainerSeqMode_GridUnit, CellsOutlinesColoursAndBinding)
{
    kypanel::PanelFixture fx;
    fx.setFromHost ("t3_b4_stp2", 1.0f);
    fx.setFromHost ("t3_b4_stp8", 1.0f);
    fx.resetCounts();
    KyChainerSeqMode_GridUnit grid (fx.state, 2, 3);

    EXPECT_EQ (fx.totalWrites(), 0); // binding writes nothing
    EXPECT_EQ (cellsOn (grid), (std::vector<int> { 1, 7 }));
    EXPECT_EQ (grid.stepCount_, 4);
    EXPECT_TRUE (grid.isOpaque());
    for (int i = 0; i < 8; ++i)
    {
        auto& button = grid.stepButtons_[(size_t) i];
        auto& indicator = grid.stepIndicators_[(size_t) i];
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xfffa6e59u);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff050505u);
        EXPECT_NE (dynamic_cast<KyCLAF_GridButton*> (&button.getLookAndFeel()), nullptr);
        EXPECT_NE (dynamic_cast<KyCLAF_LedLabel*> (&indicator.getLookAndFeel()), nullptr);
        EXPECT_EQ (indicator.findColour (juce::Label::backgroundColourId).getARGB(), 0xaaff8080u);
        EXPECT_EQ (indicator.getAlpha(), 0.0f);
        // Children take no clicks: the grid gets every pointer event.
        bool self = true, children = true;
        button.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
        indicator.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
        // Back to front: cell i, then its outline.
        EXPECT_EQ (grid.getIndexOfChildComponent (&button), 2 * i);
        EXPECT_EQ (grid.getIndexOfChildComponent (&indicator), 2 * i + 1);
    }

    // The outline moves by alpha; out-of-range steps light nothing and read nothing.
    struct Step { int current; int opaque; };
    for (const auto& st : { Step { 3, 3 }, Step { 5, 5 }, Step { 5, 5 }, Step { 0, 0 }, Step { 8, -1 }, Step { 2, 2 }, Step { -1, -1 } })
    {
        grid.currentStep_ = st.current;
        grid.handleAsyncUpdate();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (grid.stepIndicators_[(size_t) i].getAlpha(), i == st.opaque ? 1.0f : 0.0f) << st.current << " " << i;
    }
}
