#include <gtest/gtest.h>
#include <set>
#include "KyCLAF_Main.h"
#include "KyZAN_ChainerSeqMode_MainPanel.h"
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"

namespace
{
// What the area shows: the (block, step) pairs whose outline is drawn (visible and opaque).
using OutlineState = std::vector<std::pair<int, int>>;

OutlineState outlines (KyZAN_ChainerSeqMode_MainPanel& area)
{
    OutlineState drawn;
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 8; ++i)
            if (const auto& indicator = area.blockUnits_[b]->gridUnit_->stepIndicators_[(size_t) i];
                indicator.isVisible() && indicator.getAlpha() == 1.0f)
                drawn.push_back ({ b, i });
    return drawn;
}

std::string describe (const OutlineState& s)
{
    std::string text = "drawn:";
    for (auto [b, i] : s)
        text += " (" + std::to_string (b) + "," + std::to_string (i) + ")";
    return text;
}
} // namespace

TEST (KyZAN_ChainerSeqMode_MainPanel, OutlineFollowsASequenceOfEnginePositions)
{
    kypanel::PanelFixture fx;
    juce::Value engineValue (juce::var (0)); // the engine's position of the track
    KyZAN_ChainerSeqMode_MainPanel area (fx.state, nullptr, nullptr, 0);
    area.setSize (556, 36);

    // Binding shows where the value stands (stopped: block 1, step 1) at once.
    area.bindStepPos (engineValue);
    EXPECT_EQ (outlines (area), (OutlineState { { 0, 0 } })) << describe (outlines (area));

    struct Step { juce::var number; int block, step; };
    const Step steps[] = {
        { 1, 0, 1 }, { 2, 0, 2 }, { 3, 0, 3 },
        { 10, 1, 0 },                 // a block's first step, the first time it plays: shown
        { 11, 1, 1 },
        { 23, 2, 3 }, { 24, 2, 4 }, { 25, 2, 5 },
        { 31, 3, 1 },                 // block 3's outlines hidden, block 4's shown at step 2
        { 0, 0, 0 },                  // stop while block 4 plays: block 1, step 1
        { 20, 2, 0 },                 // block 3 again, at a step its grid never marked
        { 8, 0, 0 }, { 25, 2, 5 }, { 9, 0, 0 }, { 38, 0, 0 }, { 40, 0, 0 }, { -3, 0, 0 }, // 8, 9, 38, 40, -3: block 1, step 1
        { 37, 3, 7 }, { 37.0, 3, 7 }, { "17", 1, 7 }, { "abc", 0, 0 }, { juce::var(), 0, 0 }, { 2000000, 0, 0 },
    };
    for (const auto& st : steps)
    {
        const auto expected = OutlineState { { st.block, st.step } }; // exactly one outline
        engineValue = st.number;
        EXPECT_TRUE (fx.pumpUntil ([&] { return outlines (area) == expected; }))
            << st.number.toString() << " -> " << describe (outlines (area));
    }

    // Two changes before delivery: one call that sees the latest number.
    engineValue = 12;
    engineValue = 33;
    EXPECT_TRUE (fx.pumpUntil ([&] { return outlines (area) == OutlineState { { 3, 3 } }; }));

    // Nothing the area does writes a parameter.
    EXPECT_EQ (fx.totalWrites(), 0);
}

TEST (KyZAN_ChainerSeqMode_MainPanel, OutlineFollowsThePlayingEngine)
{
    kypanel::PanelFixture fx;
    auto& processor = fx.processor;
    ASSERT_NE (processor.engine_, nullptr);

    struct PlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setPpqPosition (ppq);
            info.setIsPlaying (true);
            return info;
        }
        double ppq = 0.0;
    } playHead;

    // Track 1: block 1 with 8 steps all on, on chainer 1's chain of block 1 then block 2.
    for (int s = 1; s <= 8; ++s)
        fx.setFromHost ("t1_b1_stp" + juce::String (s), 1.0f);
    fx.setFromHost ("t1_b1_siz", 7.0f);
    fx.setFromHost ("t1_b2_siz", 7.0f);
    fx.setFromHost ("bc1_siz", 1.0f);
    fx.setFromHost ("bc1_stp2", 1.0f);

    KyZAN_ChainerSeqMode_MainPanel area (fx.state, nullptr, nullptr, 0);
    area.setSize (556, 36);
    area.bindStepPos (processor.engine_->seqBlocks_[0]->stepPos_);

    constexpr double rate = 44100.0;
    constexpr int blockSize = 256;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;

    std::set<std::pair<int, int>> seen;
    for (int n = 0; n < 2 * (int) (rate / blockSize) && seen.size() < 16; ++n) // up to two seconds: one bar
    {
        processor.processBlock (audio, midi);
        playHead.ppq += blockSize * 2.0 / rate;
        processor.engine_->publishStepPositions();

        const auto [block, step] = KyZAN_ChainerSeqMode_MainPanel::decodeStepPos (
            processor.engine_->seqBlocks_[0]->stepPos_.getValue().toString().getIntValue());
        const auto expected = OutlineState { { block, step } };
        ASSERT_TRUE (fx.pumpUntil ([&] { return outlines (area) == expected; }))
            << "engine at " << block << "," << step << "; area shows " << describe (outlines (area));
        seen.insert ({ block, step });
    }
    // Both blocks, every step of each.
    EXPECT_EQ (seen.size(), 16u);
    processor.releaseResources();
}

TEST (KyZAN_ChainerSeqMode_MainPanel, LayoutAndSeparators)
{
    kypanel::PanelFixture fx;
    KyZAN_ChainerSeqMode_MainPanel area (fx.state, nullptr, nullptr, 1);

    struct Case { int w; std::array<int, 4> xs; int e; std::array<float, 3> separators; };
    const Case cases[] = {
        { 400, { 1, 101, 201, 301 }, 97, { 99.5f, 199.5f, 299.5f } },  // g = 3, e = 97, f = 1
        { 100, { 0, 25, 50, 75 }, 24, { 24.5f, 49.5f, 74.5f } },       // g = 1, e = 24, f = 0
        { 556, { 0, 140, 280, 420 }, 136, { 138.0f, 278.0f, 418.0f } }, // g = 4 (4.448), e = 136, f = 0
        { 1112, { 0, 280, 560, 840 }, 271, { 275.5f, 555.5f, 835.5f } },  // g = 9 (8.896), e = 271, f = 0 (0.5)
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.w);
        area.setSize (c.w, 36);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (area.blockUnits_[i]->getBounds(), juce::Rectangle<int> (c.xs[(size_t) i], 0, c.e, 36)) << i;

        // The separators: a thin line in a light track shade (alpha b3) in the middle of each gap.
        const auto image = kylook::render (area);
        for (float x : c.separators)
        {
            const int px = (int) x; // a 0.6-wide line at x.5 lies in pixel x
            const auto ink = image.getPixelAt (px, 18);
            EXPECT_NE (ink, KyZAN_GuiCommon::mainPanelBgColor_) << x;
            EXPECT_GT (ink.getRed(), KyZAN_GuiCommon::mainPanelBgColor_.getRed()) << x; // towards the yellow
            EXPECT_GT (ink.getGreen(), KyZAN_GuiCommon::mainPanelBgColor_.getGreen()) << x;
        }
    }

    // Children back to front: blocks 1 to 4; each block panel of this track and its block.
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ (area.getIndexOfChildComponent (area.blockUnits_[b]), b);
        EXPECT_EQ (area.blockUnits_[b]->trkIndex_, 1);
        EXPECT_EQ (area.blockUnits_[b]->blkIndex_, b);
    }
    EXPECT_TRUE (area.isOpaque());
}

namespace
{
// Counts the value callbacks the area still gets.
struct CountingArea : KyZAN_ChainerSeqMode_MainPanel
{
    CountingArea (juce::AudioProcessorValueTreeState& s, int* counter)
        : KyZAN_ChainerSeqMode_MainPanel (s, nullptr, nullptr, 0), calls (counter) {}
    void valueChanged (juce::Value& v) override
    {
        ++*calls;
        KyZAN_ChainerSeqMode_MainPanel::valueChanged (v);
    }
    int* calls;
};
} // namespace

TEST (KyZAN_ChainerSeqMode_MainPanel, DestroyedWithUpdatesPendingAndTheValueStillBound)
{
    kypanel::PanelFixture fx;
    juce::Value engineValue (juce::var (0));
    int calls = 0;
    {
        CountingArea area (fx.state, &calls);
        area.bindStepPos (engineValue);
        EXPECT_EQ (calls, 1);
        // The block panels' first updates are pending, and so is the value's delivery.
        EXPECT_TRUE (area.blockUnits_[0]->isUpdatePending());
        engineValue = 23;
        fx.setFromHost ("t1_b1_dir", 2.0f); // the direction selector's update too
        EXPECT_TRUE (area.blockUnits_[0]->seqDirButton_.isUpdatePending());
    }
    engineValue = 31;
    fx.setFromHost ("t1_b1_siz", 5.0f);
    fx.setFromHost ("t1_b1_stp2", 1.0f);
    fx.pump (100);
    EXPECT_EQ (calls, 1);
}

namespace
{
// One track's block area as the editor shows it, at the editor's default size (556 x 36)
// and at twice that, with the outline on block 2, step 3 and different step counts.
juce::Image renderAreaSheet (float scale)
{
    KyCLAF_Main mainLook;
    kylook::ScopedDefaultLook defaultLook (mainLook);
    kypanel::PanelFixture fx;
    const int counts[4] = { 8, 4, 6, 3 };
    for (int b = 0; b < 4; ++b)
    {
        const auto stem = "t1_b" + juce::String (b + 1);
        fx.setFromHost (stem + "_siz", (float) (counts[b] - 1));
        fx.setFromHost (stem + "_dir", (float) (b % 3));
        for (int s = 0; s < 8; ++s)
            fx.setFromHost (stem + "_stp" + juce::String (s + 1), ((s + b) % 3 == 0 || s >= counts[b]) ? 1.0f : 0.0f);
    }
    juce::Value engineValue (juce::var (12));
    KyZAN_ChainerSeqMode_MainPanel area (fx.state, nullptr, nullptr, 0);
    area.setSize (juce::roundToInt (556 * scale), juce::roundToInt (36 * scale));
    area.bindStepPos (engineValue);
    // The block panels size their grids in their first update.
    kytest::pumpUntil ([&] { return area.blockUnits_[3]->gridUnit_->stepCount_ == 3; });
    return kylook::render (area);
}
} // namespace

TEST (KyZAN_ChainerSeqMode_MainPanel, ScreenshotsAtDefaultScaleAndTwice)
{
    const auto folder = kylook::outputFolder ("block-panels");
    struct Case { float scale; int columnStep; int cellWidth; };
    for (const auto& c : { Case { 1.0f, 140, 45 }, Case { 2.0f, 280, 90 } })
    {
        const auto image = renderAreaSheet (c.scale);
        ASSERT_TRUE (kylook::writePng (image, folder.getChildFile ("track1-block-area-" + juce::String ((int) c.scale) + "x.png")));
        const int gridBottom = image.getHeight() / 2;

        // The outline (aaff8080) is the only reddish ink, and it lies in block 2.
        int x0 = image.getWidth(), x1 = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getRed() >= 140 && p.getRed() - p.getGreen() >= 50 && p.getRed() - p.getBlue() >= 50)
                {
                    x0 = juce::jmin (x0, x);
                    x1 = juce::jmax (x1, x);
                }
        ASSERT_GE (x1, 0) << "no outline";
        EXPECT_GE (x0, c.columnStep);
        EXPECT_LT (x1, 2 * c.columnStep);

        // Block 4 shows three cells, only the first on, although the gates of its five hidden
        // cells are all on: the hidden cells draw nothing.
        const auto glow = [&] (int cell)
        {
            return kylook::countNear (image.getClippedImage ({ 3 * c.columnStep + cell * c.cellWidth, 0, c.cellWidth, gridBottom }),
                                      juce::Colour (0xff4897d8), 60);
        };
        EXPECT_GT (glow (0), 0);
        EXPECT_EQ (glow (1), 0);
        EXPECT_EQ (glow (2), 0);
    }
}
