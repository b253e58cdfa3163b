#include <gtest/gtest.h>
#include "HeldEditor.h"
#include "TestHelpers.h"

// The root panel's ties between the track strips and the rest of the editor, driven as a
// user and a host drive them: presses of the real pointer on the strips, step counts set
// through the parameters.
namespace
{
struct EditorOnScreen
{
    float value (const juce::String& id) const
    {
        auto* p = processor.apvts_->getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    void setFromHost (const juce::String& id, float rangeValue)
    {
        auto* p = processor.apvts_->getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (rangeValue));
    }

    KyZAN_TrkPanelMain& strip (int track) { return *editor->guiMain_->trkPanels_[track]; }
    KyZAN_GuiMain& root() { return *editor->guiMain_; }

    KyzanvellAudioProcessor processor;
    const bool defaultSize = [this] { processor.windowWidth_ = 0; return true; }(); // no stored width
    HeldEditor<> editor { processor, true, { 40, 40 } };
};

template <typename Items>
int visibleCount (const Items& items)
{
    int n = 0;
    for (const auto& item : items)
        n += item.isVisible() ? 1 : 0;
    return n;
}
} // namespace

TEST (EditorTrackStrips, StandInTheirRowsWithTrackOneLowest)
{
    EditorOnScreen s;
    auto& root = s.root();
    ASSERT_EQ (root.trkPanels_.size(), 3);
    EXPECT_EQ (s.strip (2).getBounds(), juce::Rectangle<int> (6, 191, 870, 36));
    EXPECT_EQ (s.strip (1).getBounds(), juce::Rectangle<int> (6, 230, 870, 36));
    EXPECT_EQ (s.strip (0).getBounds(), juce::Rectangle<int> (6, 269, 870, 36));
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ (s.strip (t).getComponentID(), "trk" + juce::String (t + 1));
    // Children back to front: the strips, the upper panel, the top bar.
    EXPECT_EQ (root.getChildComponent (0), &s.strip (0));
    EXPECT_EQ (root.getChildComponent (3), root.upperPanel_.get());
    EXPECT_EQ (root.getChildComponent (4), root.pluginMenuPanel_.get());
}

// A press anywhere on a strip, also on a step cell (which still toggles), makes its track
// current in the multi-slider editor at once and then shows its master chainer; a press on
// the current track shows its chainer again, even after another chainer was chosen.
TEST (EditorTrackStrips, PressOnAStripMakesItsTrackCurrentAndShowsItsChainer)
{
    EditorOnScreen s;
    s.setFromHost ("msldr_trk", 0.0f);
    s.setFromHost ("trk2_mc", 2.0f); // track 2 follows chainer 3
    s.setFromHost ("bc_sel", 0.0f);
    kytest::pumpMessages (50);

    auto& cell = s.strip (1).seqModePanel_->blockUnits_[0]->gridUnit_->stepButtons_[0];
    const float gateBefore = s.value ("t2_b1_stp1");
    kymouse::click (cell, cell.getLocalBounds().getCentre());

    EXPECT_NE (s.value ("t2_b1_stp1"), gateBefore) << "the cell still toggles";
    EXPECT_TRUE (kytest::pumpUntil ([&] { return s.value ("msldr_trk") == 1.0f; }));
    EXPECT_EQ (s.root().currentTrk_, 1);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return s.value ("bc_sel") == 2.0f; }));

    // Another chainer is chosen meanwhile; a press on the same strip brings its own back.
    s.setFromHost ("bc_sel", 0.0f);
    auto& number = s.strip (1).trkNumberButton_;
    kymouse::click (number, number.getLocalBounds().getCentre());
    EXPECT_TRUE (kytest::pumpUntil ([&] { return s.value ("bc_sel") == 2.0f; }));
    EXPECT_EQ (s.value ("msldr_trk"), 1.0f);

    // Track 3's strip, then track 1's.
    auto& top = s.strip (2).trkNumberButton_;
    kymouse::click (top, top.getLocalBounds().getCentre());
    EXPECT_TRUE (kytest::pumpUntil ([&] { return s.value ("msldr_trk") == 2.0f && s.value ("bc_sel") == 2.0f; }));
    auto& lowest = s.strip (0).trkNumberButton_;
    kymouse::click (lowest, lowest.getLocalBounds().getCentre());
    EXPECT_TRUE (kytest::pumpUntil ([&] { return s.value ("msldr_trk") == 0.0f && s.value ("bc_sel") == 0.0f; }));
}

// A block's step count set from outside reaches the block's grid and its columns in all
// three lanes of the multi-slider editor, and nothing else.
TEST (EditorTrackStrips, StepCountReachesTheGridAndTheMultiSliderColumns)
{
    EditorOnScreen s;
    auto& mslider = *s.root().upperPanel_->msliderMain_;
    const auto gridCells = [&] (int t, int b)
    {
        return visibleCount (s.strip (t).seqModePanel_->blockUnits_[b]->gridUnit_->stepButtons_);
    };

    // At opening the columns follow every block's stored count (4 steps by default).
    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (visibleCount (mslider.trkUnits_[(size_t) t]->blockUnits_[(size_t) b]->msliderUnits_[0]->sliders_),
                       gridCells (t, b));

    s.setFromHost ("t3_b2_siz", 4.0f); // "Size 5"
    kytest::pumpUntil ([&] { return gridCells (2, 1) == 5; });

    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 4; ++b)
        {
            const int expected = (t == 2 && b == 1) ? 5 : 4;
            EXPECT_EQ (gridCells (t, b), expected) << t << b;
            auto& block = *mslider.trkUnits_[(size_t) t]->blockUnits_[(size_t) b];
            for (size_t lane = 0; lane < 3; ++lane)
            {
                EXPECT_EQ (visibleCount (block.msliderUnits_[lane]->sliders_), expected) << t << b << lane;
                EXPECT_EQ (visibleCount (block.stepValueDisps_[lane].valueLabels_), expected) << t << b << lane;
            }
        }
}

TEST (EditorTrackStrips, EngineBlockPositionsAreBoundIntoTheStrips)
{
    EditorOnScreen s;
    for (int t = 0; t < 3; ++t)
        EXPECT_TRUE (s.strip (t).seqModePanel_->stepPos_.refersToSameSourceAs (s.processor.engine_->seqBlocks_[t]->stepPos_));
}
