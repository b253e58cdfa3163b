#include <gtest/gtest.h>
#include "KyBlockChainer_GridUnit.h"
#include "KyChainerSeqMode_MsliderUnit.h"
#include "HeldEditor.h"
#include "PanelFixture.h"
#include <map>

// One press, one undo step: a stroke drawn with the real pointer over a multi-slider row or
// the chain grid, whatever it crosses and however long it is held, is undone by one Undo.
namespace
{
// A stroke surface on screen: its parameter ids, one per cell, and the cell under a point.
struct Surface
{
    virtual ~Surface() = default;
    virtual juce::Component& component() = 0;
    virtual std::vector<juce::String> ids() const = 0;
    virtual juce::Point<int> cellCentre (int cell, int y) = 0;

    // Every cell at its lowest value, so any stroke above the bottom writes.
    void clear (kypanel::PanelFixture& fx)
    {
        for (const auto& id : ids())
            fx.setFromHost (id, 0.0f);
    }
};

struct RowSurface : Surface
{
    explicit RowSurface (kypanel::PanelFixture& fx) : row (fx.state, nullptr, 1, 2, 0)
    {
        row.setSize (400, 200);
        row.stepCount_ = 8;
        row.resized();
    }
    juce::Component& component() override { return row; }
    std::vector<juce::String> ids() const override
    {
        std::vector<juce::String> v;
        for (int i = 0; i < 8; ++i)
            v.push_back (KyChainerSeqMode_MsliderUnit::stepParamId (1, 2, 0, i));
        return v;
    }
    juce::Point<int> cellCentre (int cell, int y) override { return { row.sliders_[(size_t) cell].getBounds().getCentreX(), y }; }

    KyChainerSeqMode_MsliderUnit row;
};

struct GridSurface : Surface
{
    explicit GridSurface (kypanel::PanelFixture& fx) : grid (fx.state, 2)
    {
        grid.setSize (640, 200);
        grid.stepCount_ = 8;
        for (int i = 0; i < KyBlockChainer_GridUnit::numSteps; ++i)
            grid.stepSliders_[(size_t) i].setEnabled (i < 8);
    }
    juce::Component& component() override { return grid; }
    std::vector<juce::String> ids() const override
    {
        std::vector<juce::String> v;
        for (int i = 0; i < 8; ++i)
            v.push_back ("bc3_stp" + juce::String (i + 1));
        return v;
    }
    juce::Point<int> cellCentre (int cell, int y) override { return { grid.getColumnBounds (cell).getCentreX(), y }; }

    KyBlockChainer_GridUnit grid;
};

std::unique_ptr<Surface> makeSurface (bool grid, kypanel::PanelFixture& fx)
{
    if (grid)
        return std::make_unique<GridSurface> (fx);
    return std::make_unique<RowSurface> (fx);
}

std::map<juce::String, float> valuesOf (kypanel::PanelFixture& fx, const std::vector<juce::String>& ids)
{
    std::map<juce::String, float> values;
    for (const auto& id : ids)
        values[id] = fx.value (id);
    return values;
}

enum class Stroke { acrossFourCells, twelveEventsOnOneCell };
} // namespace

TEST (OneStrokeOneUndoStep, AStrokeOverTheRowOrTheChainGridIsUndoneByOneUndo)
{
    for (const bool grid : { false, true })
        for (const auto stroke : { Stroke::acrossFourCells, Stroke::twelveEventsOnOneCell })
        {
            SCOPED_TRACE (juce::String (grid ? "chain grid" : "multi-slider row") + (stroke == Stroke::acrossFourCells ? ", across four cells" : ", twelve events on one cell"));
            kypanel::PanelFixture fx;
            auto surface = makeSurface (grid, fx);
            auto& c = surface->component();
            kymouse::moveTo ({ 5, 5 });
            kymouse::showOnScreen (c);
            surface->clear (fx);
            fx.pump (150);
            fx.processor.undoManager_->clearUndoHistory();
            const auto ids = surface->ids();
            const auto before = valuesOf (fx, ids);
            fx.resetCounts();

            if (stroke == Stroke::acrossFourCells)
            {
                // Pressed half way down cell 1, drawn high over cells 2 to 4, held still a
                // while on the way.
                kymouse::moveTo (c, surface->cellCentre (1, 120));
                kymouse::press();
                kymouse::glide (c, surface->cellCentre (1, 120), surface->cellCentre (2, 20), 6);
                fx.pump (200);
                kymouse::glide (c, surface->cellCentre (2, 20), surface->cellCentre (4, 30), 6);
            }
            else
            {
                // Up and down one cell: twelve pointer events with a pause after the sixth.
                kymouse::moveTo (c, surface->cellCentre (5, 180));
                kymouse::press();
                for (int i = 1; i <= 12; ++i)
                {
                    kymouse::moveTo (c, surface->cellCentre (5, i <= 6 ? 180 - 28 * i : 12 + 20 * (i - 6)));
                    if (i == 6)
                        fx.pump (200);
                }
            }
            kymouse::release();
            fx.pump (200);

            const auto written = fx.writtenIds();
            ASSERT_EQ (written.size(), stroke == Stroke::acrossFourCells ? 4u : 1u);
            for (const auto& id : written)
            {
                EXPECT_GE (fx.writes (id), stroke == Stroke::acrossFourCells ? 1 : 3) << id;
                EXPECT_TRUE (fx.gesturesPaired (id)) << id;
            }

            ASSERT_TRUE (fx.processor.undoManager_->undo());
            EXPECT_EQ (valuesOf (fx, ids), before);
            EXPECT_FALSE (fx.processor.undoManager_->canUndo());

            // Redo draws it again; the next stroke is an undo step of its own.
            ASSERT_TRUE (fx.processor.undoManager_->redo());
            EXPECT_NE (valuesOf (fx, ids), before);
            fx.pump (100);
            kymouse::moveTo (c, surface->cellCentre (7, 100));
            kymouse::press();
            kymouse::moveTo (c, surface->cellCentre (7, 15));
            kymouse::release();
            fx.pump (200);
            ASSERT_TRUE (fx.processor.undoManager_->undo());
            ASSERT_TRUE (fx.processor.undoManager_->undo());
            EXPECT_EQ (valuesOf (fx, ids), before);

            kymouse::moveTo ({ 5, 5 });
            c.removeFromDesktop();
        }
}

// The editor closing under a held stroke (the host closes its window): the stroke's change
// gesture ends, so the host sees every begun edit ended, and the next edit is a step of its
// own again.
TEST (OneStrokeOneUndoStep, ASurfaceDeletedInTheMiddleOfAStrokeEndsItsGesture)
{
    for (const bool grid : { true, false })
    {
        SCOPED_TRACE (grid ? "chain grid" : "multi-slider row");
        kypanel::PanelFixture fx;
        // The host's window stays on screen and sees the release.
        juce::Component window;
        window.setSize (640, 200);
        auto surface = makeSurface (grid, fx);
        auto& c = surface->component();
        window.addAndMakeVisible (c);
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (window);
        surface->clear (fx);
        fx.pump (150);
        const auto ids = surface->ids();
        fx.resetCounts();

        kymouse::moveTo (c, surface->cellCentre (2, 150));
        kymouse::press();
        kymouse::glide (c, surface->cellCentre (2, 150), surface->cellCentre (3, 20), 6);
        ASSERT_FALSE (fx.writtenIds().empty());
        surface.reset();
        kymouse::release();
        fx.pump (100);

        for (const auto& id : fx.writtenIds())
            EXPECT_TRUE (fx.gesturesPaired (id)) << id;
        EXPECT_FALSE (fx.processor.undoStepHold_.isHeld());

        // A host edit a while later is undone alone.
        const float stroked = fx.value (ids[2]);
        fx.setFromHost ("t1_b1_stp1", 1.0f);
        fx.pump (100);
        ASSERT_TRUE (fx.processor.undoManager_->undo());
        EXPECT_EQ (fx.value ("t1_b1_stp1"), 0.0f);
        EXPECT_EQ (fx.value (ids[2]), stroked);
        window.removeFromDesktop();
    }
}

// The framework's slider attachment ends no change gesture when it is deleted: an editor
// closed in the middle of a drag on the swing knob or the random-range knob held its undo
// step open for good, and every later edit joined that one step.
TEST (OneStrokeOneUndoStep, AKnobDragCutOffByTheEditorsCloseLeavesNoUndoStepOpen)
{
    for (const bool swing : { false, true })
    {
        SCOPED_TRACE (swing ? "swing knob" : "random-range knob");
        kypanel::PanelFixture fx;
        kymouse::moveTo ({ 5, 5 });
        // However the test ends, the editor is closed as a host's wrapper closes it.
        HeldEditor<> editor (fx.processor);
        ASSERT_NE (editor.get(), nullptr);
        fx.pump (150);
        fx.processor.undoManager_->clearUndoHistory();
        fx.resetCounts();

        auto& upper = *editor->guiMain_->upperPanel_;
        juce::Slider& knob = swing ? upper.chainerLfoMain_->swingPanel_->amountKnob_ : upper.msliderMain_->rndRangeKnob_;
        const juce::String knobId (swing ? "swg_amt" : "msldr_rndrange");
        ASSERT_TRUE (knob.isShowing());

        // The drag begins; the host closes the editor before the button comes up.
        const auto centre = knob.getLocalBounds().getCentre();
        kymouse::moveTo (knob, centre);
        kymouse::press();
        kymouse::glide (knob, centre, centre + juce::Point<int> (0, -12), 6);
        // The X server and the message loop reach the drag late on a busy machine.
        ASSERT_TRUE (kytest::pumpUntil ([&] { return fx.gestureBegins (knobId) == 1; })) << fx.gestureBegins (knobId);
        editor.close (false);
        kymouse::release();
        fx.pump (100);
        {
            // The framework saw no release (its window had gone) and would take the next
            // press anywhere for a drag: a click on a window of its own settles it.
            juce::Component settle;
            settle.setSize (40, 40);
            kymouse::showOnScreen (settle, { 300, 700 });
            kymouse::click (settle, { 20, 20 });
            settle.removeFromDesktop();
        }

        EXPECT_TRUE (fx.gesturesPaired (knobId)) << "the host saw the begun edit never end";
        EXPECT_FALSE (fx.processor.undoStepHold_.isHeld());

        // Four edits 200 ms apart: each is undone by its own Undo, the last first.
        const juce::String edits[] = { "t1_b1_stp1", "t1_b1_stp2", "t1_b1_stp3", "t1_b1_stp4" };
        for (const auto& id : edits)
        {
            fx.setFromHost (id, 1.0f);
            fx.pump (200);
        }
        for (int undone = 3; undone >= 0; --undone)
        {
            SCOPED_TRACE ("undo of edit " + juce::String (undone + 1));
            EXPECT_TRUE (fx.processor.undoManager_->undo());
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (fx.value (edits[i]), i < undone ? 1.0f : 0.0f) << edits[i];
        }
        kymouse::moveTo ({ 5, 5 });
    }
}
