#include <gtest/gtest.h>
#include "MultiSlider_MouseCover.h"
#include "RealMouse.h"
#include "TestHelpers.h"

namespace
{
// A step row of eight cells under one cover, as the step grids use it: while the button is
// held, every cell the pointer passes is set. `wantsPresses` does what the editor's covers
// do: presses, entries and exits also go through handleMouse.
class StepRowCover : public MultiSlider_MouseCover
{
public:
    explicit StepRowCover (bool wantsPresses) : wantsPresses_ (wantsPresses) { setSize (400, 40); }

    void handleMouse (const juce::MouseEvent& e) override
    {
        ++calls;
        positions.push_back (e.getPosition());
        if (e.mods.isLeftButtonDown() && getLocalBounds().contains (e.getPosition()))
            cells[(size_t) juce::jlimit (0, 7, e.x * 8 / getWidth())] = true;
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (wantsPresses_)
            handleMouse (e);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    int calls = 0;
    std::vector<juce::Point<int>> positions;
    std::array<bool, 8> cells {};

private:
    bool wantsPresses_;
};

juce::Point<int> cellCentre (int cell) { return { cell * 50 + 25, 20 }; }
} // namespace

TEST (MultiSlider_MouseCover, RoutesRealMovesDragsAndReleasesToHandleMouse)
{
    struct Case
    {
        bool wantsPresses;
        int callsFromPress;          // handleMouse calls caused by the press alone
        std::array<bool, 8> cells;   // cells set by press at 1, drag to 5, release
    };
    const Case cases[] = {
        // The base passes no press on: the first cell is set by the drag's first event there.
        { false, 0, { false, true, true, true, true, true, false, false } },
        { true,  1, { false, true, true, true, true, true, false, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wantsPresses ? "cover that takes presses" : "plain cover");
        StepRowCover cover (c.wantsPresses);
        kymouse::moveTo ({ 10, 10 });
        kymouse::showOnScreen (cover);

        // Plain moves reach handleMouse with cover-relative positions and set nothing.
        kymouse::glide (cover, { 5, 20 }, cellCentre (1), 4);
        ASSERT_GT (cover.calls, 0) << "no pointer event reached the cover";
        EXPECT_EQ (cover.positions.back(), cellCentre (1));
        EXPECT_EQ (std::count (cover.cells.begin(), cover.cells.end(), true), 0);

        const int beforePress = cover.calls;
        kymouse::press();
        EXPECT_EQ (cover.calls - beforePress, c.callsFromPress);

        kymouse::glide (cover, cellCentre (1), cellCentre (5), 16);
        const int beforeRelease = cover.calls;
        kymouse::release();
        EXPECT_EQ (cover.calls - beforeRelease, 1); // the release
        EXPECT_EQ (cover.cells, c.cells);

        // Moving on after the release sets nothing more.
        kymouse::glide (cover, cellCentre (5), cellCentre (7), 4);
        EXPECT_EQ (cover.cells, c.cells);
        cover.removeFromDesktop();
    }
}

TEST (KyZAN_GuiCommon, PaletteAndQuietDefaults)
{
    // The track colours: three shown tracks, then one grey for the tracks that are not shown.
    EXPECT_EQ (KyZAN_GuiCommon::trkColors_[0], juce::Colour (0xff4897d8));
    EXPECT_EQ (KyZAN_GuiCommon::trkColors_[1], juce::Colour (0xffffdb5c));
    EXPECT_EQ (KyZAN_GuiCommon::trkColors_[2], juce::Colour (0xfffa6e59));
    for (int t = 3; t < 8; ++t)
        EXPECT_EQ (KyZAN_GuiCommon::trkColors_[t], juce::Colour (0xff505050)) << "track " << t + 1;
    for (auto colour : { KyZAN_GuiCommon::mainBgColor_, KyZAN_GuiCommon::mainPanelBgColor_,
                         KyZAN_GuiCommon::panelSeparetaLineColor_, KyZAN_GuiCommon::upperPanelBgColor_,
                         KyZAN_GuiCommon::trkPartsBgColor_, KyZAN_GuiCommon::trkPanelSectionBgColor_,
                         KyZAN_GuiCommon::buttonTextOffColor1_ })
        EXPECT_TRUE (colour.isOpaque());

    // A panel that overrides nothing hears its children and does nothing; one deleted with
    // an update pending gets no callback afterwards.
    struct CountingPanel : KyZAN_GuiCommon
    {
        int* updates = nullptr;
        void handleAsyncUpdate() override { ++*updates; }
    };
    int updates = 0;
    {
        KyZAN_GuiCommon quiet;
        juce::TextButton button;
        juce::Slider slider;
        quiet.addAndMakeVisible (button);
        quiet.addAndMakeVisible (slider);
        button.addListener (&quiet);
        slider.addListener (&quiet);
        button.triggerClick();
        slider.setValue (5.0);
        quiet.triggerAsyncUpdate();
        quiet.startTimer (1);
        kytest::pumpMessages (30);
        EXPECT_FALSE (quiet.isOpaque());
        EXPECT_TRUE (quiet.getName().isEmpty());

        auto panel = std::make_unique<CountingPanel>();
        panel->updates = &updates;
        panel->triggerAsyncUpdate();
        panel.reset();
    }
    kytest::pumpMessages (30);
    EXPECT_EQ (updates, 0);
}
