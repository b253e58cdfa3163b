#include <gtest/gtest.h>
#include "KyCLAF_Main.h"
#include "KyZAN_ChainerSeqMode_BlockUnitPanel.h"
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"

namespace
{
// Stands in for the root panel: passes a block's new step count to its grid, found by the
// combo's name, as the root panel does.
struct StepCountRelay : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox* combo) override
    {
        ++calls;
        if (panel != nullptr && combo->getName() == panel->stepSizeCombo_.getName())
            panel->gridUnit_->setStepCount (combo->getSelectedId());
    }

    KyZAN_ChainerSeqMode_BlockUnitPanel* panel = nullptr;
    int calls = 0;
};

int visibleCells (const KyChainerSeqMode_GridUnit& grid)
{
    int n = 0;
    for (auto& button : grid.stepButtons_)
        n += button.isVisible() ? 1 : 0;
    return n;
}

// The window of the popup menu that is open (the one desktop window that is not the stage).
juce::Component* findPopupWindow (juce::Component& stage)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != &stage && c->isShowing())
            return c;
    return nullptr;
}
} // namespace

TEST (KyZAN_ChainerSeqMode_BlockUnitPanel, StepCountBothWaysWithTheRealPointer)
{
    KyCLAF_Main mainLook;
    kylook::ScopedDefaultLook defaultLook (mainLook);
    kypanel::PanelFixture fx;
    fx.setFromHost ("t1_b2_siz", 2.0f);
    fx.resetCounts();

    StepCountRelay relay;
    kylook::LookStage stage (420, 120);
    KyZAN_ChainerSeqMode_BlockUnitPanel panel (fx.state, nullptr, &relay, 0, 1);
    // The combo told its listener at once, while the panel was being built.
    EXPECT_EQ (relay.calls, 1);
    EXPECT_EQ (panel.stepSizeCombo_.getText(), "Size 3");
    relay.panel = &panel;
    stage.place (panel, { 20, 20, 300, 60 });

    // Until the panel's first update the grid shows four cells; then the stored three.
    EXPECT_EQ (panel.gridUnit_->stepCount_, 4);
    EXPECT_TRUE (fx.pumpUntil ([&] { return panel.gridUnit_->stepCount_ == 3; }));
    EXPECT_EQ (visibleCells (*panel.gridUnit_), 3);
    EXPECT_EQ (fx.totalWrites(), 0);

    // Choosing "Size 6" in the real popup writes 5, as one gesture; the grid shows six cells.
    kymouse::click (panel.stepSizeCombo_, panel.stepSizeCombo_.getLocalBounds().getCentre());
    juce::Component* popup = nullptr;
    ASSERT_TRUE (fx.pumpUntil ([&] { return (popup = findPopupWindow (stage)) != nullptr && popup->getHeight() > 40; }));
    fx.pump (100);
    const int itemH = popup->getHeight() / 8;
    kymouse::moveTo (*popup, { popup->getWidth() / 2, itemH * 5 + itemH / 2 });
    // The menu polls the button state, so the button is held a little.
    fx.pump (60);
    kymouse::press();
    fx.pump (120);
    kymouse::release();
    EXPECT_TRUE (fx.pumpUntil ([&] { return fx.writes ("t1_b2_siz") == 1; }));
    fx.pump (50);
    EXPECT_EQ (fx.writtenValues ("t1_b2_siz"), std::vector<float> { 5.0f });
    EXPECT_TRUE (fx.gesturesPaired ("t1_b2_siz"));
    EXPECT_EQ (panel.stepSizeCombo_.getText(), "Size 6");
    EXPECT_EQ (panel.gridUnit_->stepCount_, 6);
    EXPECT_EQ (visibleCells (*panel.gridUnit_), 6);
    stage.parkPointer();

    // The host sets 7 from its own thread: "Size 8", eight cells, nothing written back.
    fx.setFromHostThread ("t1_b2_siz", 7.0f);
    EXPECT_TRUE (fx.pumpUntil ([&] { return panel.gridUnit_->stepCount_ == 8; }));
    fx.pump (80);
    EXPECT_EQ (panel.stepSizeCombo_.getText(), "Size 8");
    EXPECT_EQ (visibleCells (*panel.gridUnit_), 8);
    EXPECT_EQ (fx.writes ("t1_b2_siz"), 2);
    EXPECT_EQ (fx.totalWrites(), 2);

    // The wheel over the combo steps through the items like choosing them: back from 8.
    kymouse::moveTo (panel.stepSizeCombo_, panel.stepSizeCombo_.getLocalBounds().getCentre());
    for (int notch = 0; notch < 12 && panel.stepSizeCombo_.getSelectedId() > 5; ++notch)
        kymouse::wheel (true); // away from the user: back through the items
    fx.pump (50);
    EXPECT_EQ (panel.stepSizeCombo_.getSelectedId(), 5);
    EXPECT_EQ (fx.value ("t1_b2_siz"), 4.0f);
    EXPECT_EQ (panel.gridUnit_->stepCount_, 5);
    EXPECT_EQ (fx.writtenValues ("t1_b2_siz"), (std::vector<float> { 5.0f, 7.0f, 6.0f, 5.0f, 4.0f }));
    stage.parkPointer();

    // A combo without a selection sizes the grid to one cell, not to none.
    panel.stepSizeCombo_.setSelectedId (0, juce::dontSendNotification);
    panel.handleAsyncUpdate();
    EXPECT_EQ (panel.gridUnit_->stepCount_, 1);
    EXPECT_EQ (visibleCells (*panel.gridUnit_), 1);
}

TEST (KyZAN_ChainerSeqMode_BlockUnitPanel, RandomAndClearReportTheirIdsAndWriteNothing)
{
    kypanel::PanelFixture fx;
    kypanel::CommandRecorder editor;
    kylook::LookStage stage (420, 120);

    struct Case { int track, block; const char* rnd; const char* rst; };
    for (const auto& c : { Case { 1, 2, "rnd_trk2_blk3", "rst_trk2_blk3" }, Case { 0, 0, "rnd_trk1_blk1", "rst_trk1_blk1" },
                           Case { 2, 3, "rnd_trk3_blk4", "rst_trk3_blk4" } })
    {
        SCOPED_TRACE (c.rnd);
        KyZAN_ChainerSeqMode_BlockUnitPanel panel (fx.state, &editor, nullptr, c.track, c.block);
        stage.place (panel, { 20, 20, 300, 60 });
        fx.pump (30);
        fx.resetCounts();
        editor.ids.clear();

        auto& pair = panel.rndRstButton_;
        kymouse::click (pair.rndButton_, pair.rndButton_.getLocalBounds().getCentre());
        kymouse::click (pair.rstButton_, pair.rstButton_.getLocalBounds().getCentre());
        kymouse::click (pair.rndButton_, pair.rndButton_.getLocalBounds().getCentre());
        fx.pump (30);
        EXPECT_EQ (editor.ids, (std::vector<juce::String> { c.rnd, c.rst, c.rnd }));
        EXPECT_EQ (fx.totalWrites(), 0);
        EXPECT_FALSE (pair.rndButton_.getToggleState());
        EXPECT_FALSE (pair.rstButton_.getToggleState());
        // The component names stay empty; the combo names the block.
        EXPECT_TRUE (pair.rndButton_.getName().isEmpty());
        EXPECT_EQ (panel.stepSizeCombo_.getName(), "trk" + juce::String (c.track + 1) + "block" + juce::String (c.block + 1));
        stage.parkPointer();
        stage.removeChildComponent (&panel);
    }
}

TEST (KyGui_RndRstButton, LayoutTextsAndColours)
{
    KyGui_RndRstButton pair;
    struct Case { int w; int a; int cx; int cw; };
    for (const auto& c : { Case { 40, 19, 21, 19 }, Case { 41, 19, 21, 20 }, Case { 10, 4, 5, 5 }, Case { 1, 0, 1, 0 },
                           Case { 100, 47, 52, 48 } })
    {
        pair.setSize (c.w, 12);
        EXPECT_EQ (pair.rndButton_.getBounds(), juce::Rectangle<int> (0, 0, c.a, 12)) << c.w;
        EXPECT_EQ (pair.rstButton_.getBounds(), juce::Rectangle<int> (c.cx, 0, c.cw, 12)) << c.w;
    }
    EXPECT_EQ (pair.rndButton_.getButtonText(), "R");
    EXPECT_EQ (pair.rstButton_.getButtonText(), "C");
    EXPECT_EQ (pair.rndButton_.getTooltip(), "randomize grid states of this sequencer block");
    EXPECT_EQ (pair.rstButton_.getTooltip(), "clear grid states of this sequencer block");
    EXPECT_FALSE (pair.rndButton_.getClickingTogglesState());
    EXPECT_NE (dynamic_cast<KyCLAF_RndRstButton*> (&pair.rstButton_.getLookAndFeel()), nullptr);
    EXPECT_TRUE (pair.isOpaque());

    // As the block panel colours them: track 3.
    kypanel::PanelFixture fx;
    KyZAN_ChainerSeqMode_BlockUnitPanel panel (fx.state, nullptr, nullptr, 2, 0);
    using B = juce::TextButton;
    for (auto* b : { &panel.rndRstButton_.rndButton_, &panel.rndRstButton_.rstButton_ })
    {
        EXPECT_EQ (b->findColour (B::buttonOnColourId).getARGB(), 0xfffa6e59u);
        EXPECT_EQ (b->findColour (B::buttonColourId).getARGB(), 0u);
        EXPECT_EQ (b->findColour (B::textColourOnId).getARGB(), 0xff3f3f3fu);
        EXPECT_EQ (b->findColour (B::textColourOffId).getARGB(), 0xc7fa6e59u);
    }
    // The gap between the buttons shows the pair's rounded dark plate.
    pair.setSize (40, 12);
    const auto image = kylook::render (pair);
    EXPECT_EQ (image.getPixelAt (20, 6), KyZAN_GuiCommon::trkPartsBgColor_);
}

TEST (KyZAN_ChainerSeqMode_BlockUnitPanel, LayoutChildrenAndLooks)
{
    kypanel::PanelFixture fx;
    KyZAN_ChainerSeqMode_BlockUnitPanel panel (fx.state, nullptr, nullptr, 1, 2);

    struct Case { int w, h; juce::Rectangle<int> grid, dir, combo, pair; };
    const Case cases[] = {
        // g = 4; row y 34, height 26; number 0..20; direction 21..100; combo 101..162; pair 163..199.
        { 200, 60, { 0, 0, 200, 30 }, { 21, 34, 79, 26 }, { 101, 34, 61, 26 }, { 163, 34, 36, 26 } },
        // grid height 5, g = 1, row y 6, height 4.
        { 100, 10, { 0, 0, 100, 5 }, { 11, 6, 39, 4 }, { 51, 6, 30, 4 }, { 82, 6, 17, 4 } },
        // 1000 wide: the pair ends at the edge at 0.999.
        { 1000, 36, { 0, 0, 1000, 18 }, { 101, 21, 399, 15 }, { 501, 21, 312, 15 }, { 814, 21, 185, 15 } },
        // tiny: areas never negative.
        { 3, 1, { 0, 0, 3, 0 }, { 1, 1, 0, 0 }, { 2, 1, 0, 0 }, { 3, 1, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.gridUnit_->getBounds(), c.grid);
        EXPECT_EQ (panel.seqDirButton_.getBounds(), c.dir);
        EXPECT_EQ (panel.stepSizeCombo_.getBounds(), c.combo);
        EXPECT_EQ (panel.rndRstButton_.getBounds(), c.pair);
    }

    // Children back to front: grid, direction, combo, pair.
    EXPECT_EQ (panel.getIndexOfChildComponent (panel.gridUnit_.get()), 0);
    EXPECT_EQ (panel.getIndexOfChildComponent (&panel.seqDirButton_), 1);
    EXPECT_EQ (panel.getIndexOfChildComponent (&panel.stepSizeCombo_), 2);
    EXPECT_EQ (panel.getIndexOfChildComponent (&panel.rndRstButton_), 3);
    EXPECT_TRUE (panel.isOpaque());

    // Direction selector bound and coloured by the track; combo items, colours and popup colours.
    EXPECT_EQ (panel.seqDirButton_.getHiddenSlider().getComponentID(), "t2_b3_dir");
    EXPECT_EQ (panel.seqDirButton_.trkIndex_, 1);
    auto& combo = panel.stepSizeCombo_;
    EXPECT_EQ (combo.getNumItems(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (combo.getItemText (i), "Size " + juce::String (i + 1));
        EXPECT_EQ (combo.getItemId (i), i + 1);
    }
    EXPECT_EQ (combo.getTooltip(), "step size of this sequencer block (1 to 8)");
    EXPECT_EQ (combo.findColour (juce::ComboBox::backgroundColourId).getARGB(), 0u);
    EXPECT_EQ (combo.findColour (juce::ComboBox::outlineColourId).getARGB(), 0u);
    EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId).getARGB(), 0xffffe177u);
    auto& look = combo.getLookAndFeel();
    ASSERT_NE (dynamic_cast<KyCLAF_FlatMenu*> (&look), nullptr);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xffaa923du);
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId).getARGB(), 0xff232323u);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xffffdf71u);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff232323u);
}

TEST (KyZAN_ChainerSeqMode_BlockUnitPanel, PaintsPlatesAndTheBlockNumber)
{
    KyCLAF_Main mainLook;
    kylook::ScopedDefaultLook defaultLook (mainLook);
    kypanel::PanelFixture fx;
    KyZAN_ChainerSeqMode_BlockUnitPanel panel (fx.state, nullptr, nullptr, 1, 2);
    panel.setSize (200, 60);
    const auto image = kylook::render (panel);

    // Number box x 0..20 of the row y 34..60: a dark plate with "3" in a light track shade.
    const auto numberInk = juce::Colour (0xffffde6a); // lighten(ffffdb5c, 0.9090909)
    const juce::Rectangle<int> numberBox (0, 34, 20, 26);
    const auto ink = kylook::inkBounds (image.getClippedImage (numberBox), numberInk, 40);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getCentreX(), 10, 2);
    EXPECT_NEAR (ink.getCentreY(), 13, 3);
    EXPECT_GE (ink.getHeight(), 8); // point height 16
    EXPECT_EQ (image.getPixelAt (2, 40), KyZAN_GuiCommon::trkPartsBgColor_);
    // One-pixel gaps between the areas show the panel grey; the gap under the grid too.
    EXPECT_EQ (image.getPixelAt (20, 47), KyZAN_GuiCommon::mainPanelBgColor_);
    EXPECT_EQ (image.getPixelAt (162, 40), KyZAN_GuiCommon::mainPanelBgColor_);
    EXPECT_EQ (image.getPixelAt (199, 47), KyZAN_GuiCommon::mainPanelBgColor_);
    EXPECT_EQ (image.getPixelAt (100, 32), KyZAN_GuiCommon::mainPanelBgColor_);
    // The combo area's plate behind the transparent combo.
    EXPECT_EQ (image.getPixelAt (103, 36), KyZAN_GuiCommon::trkPartsBgColor_);
}
