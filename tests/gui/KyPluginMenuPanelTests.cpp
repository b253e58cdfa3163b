#include <gtest/gtest.h>
#include "KyCLAF_Main.h"
#include "KyPluginMenuPanel.h"
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "PluginProcessor.h"
#include "RealMouse.h"
#include "TestHelpers.h"
#include "TooltipComponent.h"

namespace
{
using R = juce::Rectangle<int>;

struct BarLayout
{
    int width, height;
    R version, menu, preset, left, right, undo, redo;
};

using Ids = std::vector<juce::String>;

// A bar built on the real processor as the root panel builds it; the recorder stands in
// for the editor.
struct BarFixture
{
    kypanel::PanelFixture fx;
    kypanel::CommandRecorder recorder;
    KyPluginMenuPanel bar { fx.state, &recorder, fx.processor.presetName_ };
};
} // namespace

TEST (KyPluginMenuPanel, LayoutAtSeveralSizes)
{
    const BarLayout cases[] = {
        // A wide bar: 988 x 23.
        { 988, 23, R (99, 1, 99, 21), R (309, 1, 69, 21), R (384, 1, 277, 21), R (665, 1, 21, 21),
          R (690, 1, 21, 21), R (780, 2, 57, 20), R (843, 2, 57, 20) },
        // The bar of the default 882 x 329 editor.
        { 692, 16, R (69, 1, 69, 14), R (215, 1, 48, 14), R (267, 1, 194, 14), R (464, 1, 15, 14),
          R (482, 1, 15, 14), R (545, 2, 40, 13), R (589, 2, 40, 13) },
        // 0.1 x 25 is exactly 2.5 in single precision and goes to the even 2; 0.021 x 25 and
        // 0.058 x 25 round to one pixel.
        { 25, 10, R (2, 1, 2, 8), R (8, 1, 2, 8), R (11, 1, 7, 8), R (19, 1, 1, 8), R (21, 1, 1, 8),
          R (24, 2, 1, 7), R (26, 2, 1, 7) },
    };

    BarFixture f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        f.bar.setSize (c.width, c.height);
        EXPECT_EQ (f.bar.innerBounds_, R (1, 1, c.width - 2, c.height - 2));
        EXPECT_EQ (f.bar.versionButton_.getBounds(), c.version);
        EXPECT_EQ (f.bar.menuButton_.getBounds(), c.menu);
        EXPECT_EQ (f.bar.presetButton_.getBounds(), c.preset);
        EXPECT_EQ (f.bar.presetLeftButton_.getBounds(), c.left);
        EXPECT_EQ (f.bar.presetRightButton_.getBounds(), c.right);
        EXPECT_EQ (f.bar.undoButton_.getBounds(), c.undo);
        EXPECT_EQ (f.bar.redoButton_.getBounds(), c.redo);
        // The gap between ">" and "Undo" is as wide as "Menu"; ">" is placed untransformed.
        EXPECT_EQ (c.undo.getX() - c.right.getRight(), c.menu.getWidth());
        EXPECT_FALSE (f.bar.presetRightButton_.isTransformed());
        // The three toggles keep an empty size at every width.
        for (auto* t : { &f.bar.midiMuteButton_, &f.bar.midiLearnButton_, &f.bar.stepRecButton_ })
            EXPECT_TRUE (t->getBounds().isEmpty()) << t->getButtonText();
    }

    // Their slots at the right edge begin at 738, 823 and 908 at 988 wide (over "Undo").
    f.bar.setSize (988, 23);
    EXPECT_EQ (f.bar.toggleSlots_[0], R (738, 1, 79, 21));
    EXPECT_EQ (f.bar.toggleSlots_[1], R (823, 1, 79, 21));
    EXPECT_EQ (f.bar.toggleSlots_[2], R (908, 1, 79, 21));

    // A bar with no room lays out without negative sizes.
    f.bar.setSize (0, 0);
    EXPECT_EQ (f.bar.innerBounds_, R (1, 1, 0, 0));
    EXPECT_EQ (f.bar.undoButton_.getBounds(), R (6, 2, 0, 0));
}

TEST (KyPluginMenuPanel, CommandButtonsCarryTheirIdsAndReportEachRealClickOnce)
{
    BarFixture f;
    f.bar.setSize (988, 23);
    kymouse::showOnScreen (f.bar);
    f.fx.resetCounts();

    struct ButtonCase
    {
        juce::TextButton& button;
        const char* text;
        const char* id;
        const char* tooltip;
    };
    const ButtonCase cases[] = {
        { f.bar.menuButton_, "Menu", "menu", "plugin menu" },
        { f.bar.presetButton_, "Preset", "preset", "loading preset" },
        { f.bar.presetLeftButton_, "<", "preset_left", "changing preset" },
        { f.bar.presetRightButton_, ">", "preset_right", "changing preset" },
        { f.bar.undoButton_, "Undo", "undo", "undo" },
        { f.bar.redoButton_, "Redo", "redo", "redo" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (c.button.getButtonText(), c.text);
        EXPECT_EQ (c.button.getTooltip(), c.tooltip);
        EXPECT_FALSE (c.button.getClickingTogglesState());

        f.recorder.ids.clear();
        kymouse::click (c.button, c.button.getLocalBounds().getCentre());
        kytest::pumpMessages (30);
        EXPECT_EQ (f.recorder.ids, Ids { c.id });
    }

    // The version label reads the version and swallows nothing: a click on it reaches no
    // listener, and the bar under it does nothing with it.
    EXPECT_EQ (f.bar.versionButton_.getButtonText(), "ver 1.0.0.2");
    EXPECT_TRUE (f.bar.versionButton_.getComponentID().isEmpty());
    f.recorder.ids.clear();
    kymouse::click (f.bar.versionButton_, f.bar.versionButton_.getLocalBounds().getCentre());
    kytest::pumpMessages (30);
    EXPECT_TRUE (f.recorder.ids.empty());
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    EXPECT_EQ (under, &f.bar);

    // The unplaced toggles: ids and texts as given, toggling on click; only "Midi Learn"
    // and "Step Rec" report to the listener. Nothing on screen can reach them, so they are
    // clicked programmatically.
    struct ToggleCase
    {
        juce::TextButton& button;
        const char* text;
        const char* id;
        bool reports;
    };
    const ToggleCase toggles[] = {
        { f.bar.midiMuteButton_, "Midi Mute", "midi_mute", false },
        { f.bar.midiLearnButton_, "Midi Learn", "midi_learn", true },
        { f.bar.stepRecButton_, "Step Rec", "steprec", true },
    };
    for (const auto& t : toggles)
    {
        SCOPED_TRACE (t.id);
        EXPECT_EQ (t.button.getButtonText(), t.text);
        EXPECT_EQ (t.button.getComponentID(), t.id);
        EXPECT_EQ (t.button.getParentComponent(), &f.bar);
        // No parameter of the tree carries the toggle ids, and none is bound.
        EXPECT_EQ (f.fx.state.getParameter (t.id), nullptr);

        f.recorder.ids.clear();
        t.button.setToggleState (false, juce::dontSendNotification);
        t.button.triggerClick();
        EXPECT_TRUE (kytest::pumpUntil ([&] { return t.button.getToggleState(); }));
        kytest::pumpMessages (20);
        EXPECT_EQ (f.recorder.ids, t.reports ? Ids { t.id } : Ids {});
    }
    EXPECT_EQ (f.fx.state.getParameter ("midi_steprec"), nullptr);
    // The bar binds nothing: none of these clicks wrote a parameter.
    EXPECT_EQ (f.fx.totalWrites(), 0);

    f.bar.removeFromDesktop();
}

TEST (KyPluginMenuPanel, ArrowsPointApartAlthoughTheLookDrawsOneChevron)
{
    BarFixture f;
    kylook::LookStage stage (1000, 60);
    stage.place (f.bar, { 0, 10, 988, 23 });
    kytest::pumpMessages (30);

    const auto textColour = juce::Colour (0xfff1f1f1).withAlpha ((juce::uint8) 0xe6);
    const auto ink = juce::Colour (0xff252525).contrasting (0.1f).overlaidWith (textColour);
    auto arrowImage = [&] (juce::Button& b)
    {
        return stage.createComponentSnapshot (b.getBounds() + f.bar.getPosition(), true, 1.0f);
    };
    EXPECT_EQ (kylook::chevronDirection (arrowImage (f.bar.presetLeftButton_), ink), 'L');
    EXPECT_EQ (kylook::chevronDirection (arrowImage (f.bar.presetRightButton_), ink), 'R');
}

TEST (KyPluginMenuPanel, TooltipBarShowsTheBarsTipsUnderTheRealPointer)
{
    BarFixture f;
    kylook::LookStage stage (1000, 60);
    stage.place (f.bar, { 0, 0, 988, 23 });
    TooltipComponent tooltipBar;
    stage.place (tooltipBar, { 0, 30, 600, 20 });

    struct Case
    {
        juce::Component& target;
        const char* tip;
    };
    const Case cases[] = {
        { f.bar.menuButton_, "plugin menu" },
        { f.bar.versionButton_, "" }, // the pointer is on the bar itself, which has no tip
        { f.bar.presetRightButton_, "changing preset" },
        { f.bar.redoButton_, "redo" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tip);
        tooltipBar.setText ("stale", juce::dontSendNotification);
        kymouse::moveTo (c.target, c.target.getLocalBounds().getCentre());
        EXPECT_TRUE (kytest::pumpUntil ([&] { return tooltipBar.getText() == c.tip; }));
    }
}

TEST (KyPluginMenuPanel, PresetButtonFollowsTheProcessorsPresetName)
{
    {
        // Built while the name is empty, it reads "Preset".
        kypanel::PanelFixture fx;
        kypanel::CommandRecorder recorder;
        fx.processor.presetName_ = juce::String();
        KyPluginMenuPanel bar (fx.state, &recorder, fx.processor.presetName_);
        EXPECT_EQ (bar.presetButton_.getButtonText(), "Preset");
    }

    BarFixture f;
    f.fx.processor.presetName_ = "Bass Line";
    kytest::pumpMessages (20);
    EXPECT_EQ (f.bar.presetButton_.getButtonText(), "Bass Line");

    struct Step
    {
        const char* written;
        const char* shown;
    };
    for (const auto& s : { Step { "init*", "init*" }, Step { "", "init*" }, Step { "Groove 2", "Groove 2" } })
    {
        SCOPED_TRACE (s.written);
        f.fx.processor.presetName_ = juce::String (s.written);
        kytest::pumpMessages (30);
        EXPECT_EQ (f.bar.presetButton_.getButtonText(), s.shown);
    }

    // A host edit marks the preset as modified 300 ms later; the bar shows the mark.
    f.fx.setFromHost ("t1_b1_stp3", f.fx.value ("t1_b1_stp3") > 0.5f ? 0.0f : 1.0f);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return f.bar.presetButton_.getButtonText() == "Groove 2*"; }));
}

TEST (KyPluginMenuPanel, BarDestroyedWithANameChangePendingHearsNothingMore)
{
    kypanel::PanelFixture fx;
    kypanel::CommandRecorder recorder;
    {
        KyPluginMenuPanel bar (fx.state, &recorder, fx.processor.presetName_);
        fx.processor.presetName_ = "changed while closing";
    }
    // The value's asynchronous delivery still runs; it must find no bar.
    fx.pump (50);
    fx.processor.presetName_ = "later";
    fx.pump (50);
    EXPECT_EQ (fx.processor.presetName_.toString(), "later");
}

TEST (KyPluginMenuPanel, Screenshots)
{
    KyCLAF_Main defaultLook;
    kylook::ScopedDefaultLook scopedLook (defaultLook);
    const auto folder = kylook::outputFolder ("editor-parts");

    for (const int scale : { 1, 2 })
    {
        BarFixture f;
        f.fx.processor.presetName_ = "Broken Beat 04*";
        kytest::pumpMessages (20);
        kylook::LookStage stage (692 * scale + 20, 16 * scale + 20);
        stage.place (f.bar, { 10, 10, 692 * scale, 16 * scale });
        kytest::pumpMessages (30);
        // Hover "Undo" so its outline shows in the picture.
        stage.pointerOverCentre (f.bar.undoButton_);
        const auto image = stage.capture (f.bar);
        EXPECT_TRUE (kylook::writePng (image, folder.getChildFile ("top-bar-" + juce::String (scale) + "x.png")));

        // The bar's own face between the buttons: black under the main background at e6.
        const auto face = juce::Colour (0xff000000).overlaidWith (KyZAN_GuiCommon::mainBgColor_.withAlpha ((juce::uint8) 0xe6));
        EXPECT_TRUE (kylook::coloursNear (image.getPixelAt (f.bar.menuBounds_.getX() - 2 * scale, 8 * scale), face, 1));
        stage.parkPointer();
    }
}
