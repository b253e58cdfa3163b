#include <gtest/gtest.h>
#include "KyCLAF_Main.h"
#include "KyZAN_MsliderMain.h"
#include "KyZAN_TrkPanelMain.h"
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"

// Screenshots of the track panels in real windows, at the sizes they get in the editor
// window of the default size (882 x 329) and of twice that size, written under
// <build>/test-output/track-panels/ to be looked at; a few pixels the drawing rules fix are
// checked.
namespace
{
// The multi-slider editor's size inside the editor window: the upper panel's left part.
// and one strip row of the root panel.
struct WindowScale
{
    const char* name;
    juce::Rectangle<int> msliderEditor;
    juce::Rectangle<int> trackStrip;
};
const WindowScale scales[] = { { "1x", { 0, 0, 598, 163 }, { 0, 0, 870, 36 } },
                               { "2x", { 0, 0, 1197, 326 }, { 0, 0, 1740, 74 } } };

juce::Image captureOnScreen (juce::Component& component)
{
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (component, { 40, 40 });
    kytest::pumpMessages (150);
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

void setVelocityCurve (kypanel::PanelFixture& fx, int track)
{
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 8; ++s)
        {
            const juce::String id = "t" + juce::String (track + 1) + "_b" + juce::String (b + 1);
            fx.setFromHost (id + "_v" + juce::String (s + 1), 0.2f + 0.1f * (float) ((s + 2 * b) % 9));
            fx.setFromHost (id + "_p" + juce::String (s + 1), 1.0f - 0.12f * (float) s);
            fx.setFromHost (id + "_s" + juce::String (s + 1), 0.07f * (float) ((s * 3 + b) % 8));
        }
}
} // namespace

TEST (TrackPanelScreenshots, MultiSliderEditor)
{
    KyCLAF_Main mainLook;
    kylook::ScopedDefaultLook defaultLook (mainLook);

    struct Shot { const char* file; int track, lane; };
    for (const auto& scale : scales)
        for (const auto& shot : { Shot { "msldr-trk1-velo", 0, 0 }, Shot { "msldr-trk2-shift", 1, 2 } })
        {
            SCOPED_TRACE (juce::String (shot.file) + " " + scale.name);
            kypanel::PanelFixture fx;
            setVelocityCurve (fx, shot.track);
            fx.setFromHost ("msldr_trk", (float) shot.track);
            fx.setFromHost ("msldr_wndw", (float) shot.lane);
            KyZAN_MsliderMain editor (fx.state, nullptr, nullptr);
            editor.setBounds (scale.msliderEditor);
            // The step count as the root panel passes it on: 8 steps in block 1, 4 in the others.
            for (int lane = 0; lane < 3; ++lane)
            {
                auto& block = *editor.trkUnits_[(size_t) shot.track]->blockUnits_[0];
                auto& row = *block.msliderUnits_[(size_t) lane];
                row.stepCount_ = 8;
                for (auto& slider : row.sliders_)
                    slider.setVisible (true);
                row.resized();
                block.stepValueDisps_[(size_t) lane].stepCount_ = 8;
                for (auto& label : block.stepValueDisps_[(size_t) lane].valueLabels_)
                    label.setVisible (true);
                block.stepValueDisps_[(size_t) lane].resized();
            }

            const auto image = captureOnScreen (editor);
            EXPECT_TRUE (kylook::writePng (image, kylook::outputFolder ("track-panels")
                                                      .getChildFile (juce::String (shot.file) + "-" + scale.name + ".png")));

            // The editor's own background left of the selectors; the unit's rows over their
            // dark fill; the lit track button in the track's colour.
            EXPECT_EQ (image.getPixelAt (2, 2), KyZAN_GuiCommon::upperPanelBgColor_);
            const auto rowTopLeft = editor.trkUnits_[(size_t) shot.track]->getBounds().getTopLeft()
                                    + editor.trkUnits_[(size_t) shot.track]->blockUnits_[1]->getPosition();
            const auto rowFill = juce::Colour (0xff121212).overlaidWith (
                KyZAN_GuiCommon::trkColors_[shot.track].darker (0.3f).withAlpha ((juce::uint8) 0x0f));
            EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (rowTopLeft.x + 1, rowTopLeft.y + 1), rowFill, 2));
            EXPECT_EQ (editor.trkSelector_.buttons_[(size_t) shot.track].getToggleState(), true);
            editor.removeFromDesktop();
        }
}

TEST (TrackPanelScreenshots, TrackStrip)
{
    KyCLAF_Main mainLook;
    kylook::ScopedDefaultLook defaultLook (mainLook);

    for (const auto& scale : scales)
    {
        SCOPED_TRACE (scale.name);
        kypanel::PanelFixture fx;
        // Track 1 with a few steps on, a solo, snapshot 3 and chainer 2.
        for (const char* id : { "t1_b1_stp1", "t1_b1_stp3", "t1_b2_stp2", "t1_b3_stp4", "t1_b4_stp1" })
            fx.setFromHost (id, 1.0f);
        fx.setFromHost ("trk1_ss", 2.0f);
        fx.setFromHost ("trk1_mc", 1.0f);
        fx.pump (100);
        fx.setFromHost ("trk1_sl", 1.0f);
        KyZAN_TrkPanelMain strip (fx.state, nullptr, nullptr, nullptr, 0, "Kick");
        strip.setBounds (scale.trackStrip);

        const auto image = captureOnScreen (strip);
        EXPECT_TRUE (kylook::writePng (image, kylook::outputFolder ("track-panels")
                                                  .getChildFile ("track-strip-" + juce::String (scale.name) + ".png")));

        // The strip's background between its parts, and the name section's fill.
        EXPECT_EQ (image.getPixelAt (strip.getWidth() - 1, strip.getHeight() / 2), KyZAN_GuiCommon::mainPanelBgColor_);
        const auto section = strip.instLabel_.getBounds();
        EXPECT_EQ (image.getPixelAt (section.getX() - 1, section.getBottom() + 1), juce::Colour (0xff2c2c2c));
        strip.removeFromDesktop();
    }
}
