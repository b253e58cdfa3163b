/*
 * Exercises the multi-slider editor against a PanelFixture's parameter state, showing it on screen
 * and driving it with the real pointer through kymouse. The tests check the layout bounds, which
 * track unit and lane row are visible, slider values and number labels against parameter values,
 * colours, and which parameters get written or get gestures begun. The anonymous-namespace helpers
 * build step ids, fill a value pattern and sum up any difference as text, so that pumpUntil can
 * wait for the editor's asynchronous updates and print what still differs. Each shown editor is
 * sized before showOnScreen and taken off the desktop at the end.
 */
#include <gtest/gtest.h>
#include "KyZAN_MsliderMain.h"
#include "PanelFixture.h"
#include "RealMouse.h"

// The multi-slider editor and its track units, against the plugin's real parameter tree,
// with the real pointer.
namespace
{
// Indexed by lane 0 to 2 (velocity, probability, shift); callers pass only lanes in that range.
const char* const laneSuffix[] = { "_v", "_p", "_s" };

// Turns zero-based indices into the one-based parameter id; for example stepId (1, 2, 2, 3) gives
// "t2_b3_s4", the step the host-thread case below writes.
juce::String stepId (int track, int block, int lane, int step)
{
    return "t" + juce::String (track + 1) + "_b" + juce::String (block + 1) + laneSuffix[lane] + juce::String (step + 1);
}

// A value of its own for every step of every lane of the three shown tracks.
float patternValue (int track, int block, int lane, int step)
{
    // The index track * 96 + block * 24 + lane * 8 + step runs 0 to 287 over the three tracks;
    // taken mod 29 and scaled, it lands in 0.05 to 0.95. For example, track 0, block 0, lane 1,
    // step 0 gives 8, so 0.05 + 0.9 * 8 / 28, about 0.307.
    return 0.05f + 0.9f * (float) ((track * 96 + block * 24 + lane * 8 + step) % 29) / 28.0f;
}

// The light track colours the editor recolours with (lighten(c, 1/1.2)).
const juce::Colour lightTrackColours[] = { juce::Colour (0xff66a8de), juce::Colour (0xffffe177),
                                           juce::Colour (0xfffa8674), juce::Colour (0xff6d6d6d) };

// Logs every value-change report in arrival order; the two vectors stay index-aligned, so
// values.back() belongs to ids.back().
struct SliderRecorder : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override
    {
        ids.push_back (slider->getComponentID());
        values.push_back (slider->getValue());
    }
    std::vector<juce::String> ids;
    std::vector<double> values;
};

// Gives the index of the one toggled button, -1 when none is on, and -2 when two are on, so a
// selector that lights two choices fails any comparison with a real track.
int litButton (const std::array<juce::TextButton, 8>& buttons)
{
    int lit = -1;
    for (int i = 0; i < 8; ++i)
        if (buttons[(size_t) i].getToggleState())
            lit = lit < 0 ? i : -2;
    return lit;
}

// The same check for the three-button lane selector.
int litButton (const std::array<juce::TextButton, 3>& buttons)
{
    int lit = -1;
    for (int i = 0; i < 3; ++i)
        if (buttons[(size_t) i].getToggleState())
            lit = lit < 0 ? i : -2;
    return lit;
}

// What the editor shows: which track unit, which lane, which parameters, which numbers.
// Returns an empty text when everything matches, else what differs.
juce::String shownMismatch (kypanel::PanelFixture& fx, KyZAN_MsliderMain& editor, int track, int lane)
{
    // Gathers every difference in one text, so a failed wait reports all of them at once.
    juce::String problems;
    for (int u = 0; u < 3; ++u)
    {
        auto& unit = *editor.trkUnits_[(size_t) u];
        // Only the chosen track's unit may be both visible and enabled; for a track of 3 or more
        // no unit matches, so all must be hidden.
        if (unit.isVisible() != (u == track) || unit.isEnabled() != (u == track))
            problems << "unit " << u << " visibility; ";
        for (int b = 0; b < 4; ++b)
        {
            auto& block = *unit.blockUnits_[(size_t) b];
            // Hidden units are checked too: each of their blocks must still show only the chosen
            // lane's row.
            for (int l = 0; l < 3; ++l)
                if (block.msliderUnits_[(size_t) l]->isVisible() != (l == lane))
                    problems << "unit " << u << " block " << b << " row " << l << " visibility; ";
            // Values and numbers are compared only for the unit on view.
            if (u != track)
                continue;
            for (int l = 0; l < 3; ++l)
                for (int s = 0; s < 8; ++s)
                {
                    const auto id = stepId (u, b, l, s);
                    auto& slider = block.msliderUnits_[(size_t) l]->sliders_[(size_t) s];
                    // The slider must be attached to the right id and follow its parameter within
                    // 1e-6.
                    if (slider.getComponentID() != id || std::abs (slider.getValue() - fx.value (id)) > 1e-6)
                        problems << id << " slider; ";
                    // The expected number comes from the block unit's own displayNumber, so this
                    // checks that the label is refreshed, not the conversion.
                    const auto number = juce::String (KyZAN_MsliderBlockUnit::displayNumber (l, fx.value (id)));
                    if (block.stepValueDisps_[(size_t) l].valueLabels_[(size_t) s].getText() != number)
                        problems << id << " number; ";
                }
        }
    }
    if (editor.currentTrk_ != track)
        problems << "currentTrk_ " << editor.currentTrk_ << "; ";
    if (litButton (editor.trkSelector_.buttons_) != track)
        problems << "track button lit " << litButton (editor.trkSelector_.buttons_) << "; ";
    if (litButton (editor.wndwSelector_.buttons_) != lane)
        problems << "window button lit " << litButton (editor.wndwSelector_.buttons_) << "; ";

    // The track colour drives the button fills and knob outlines below.
    const auto colour = KyZAN_GuiCommon::trkColors_[track];
    // jmin clamps tracks beyond the third to the grey light colour at index 3, the same 0xff6d6d6d
    // that the no-unit case expects.
    const auto light = lightTrackColours[juce::jmin (track, 3)];
    // Checks the lit text of the first lane button and the grey unlit text of the last.
    if (editor.wndwSelector_.buttons_[0].findColour (juce::TextButton::textColourOnId) != light
        || editor.wndwSelector_.buttons_[2].findColour (juce::TextButton::textColourOffId) != juce::Colour (0xff505050))
        problems << "window selector colours; ";
    // R and C share one scheme: track-coloured fill, light colour when on, and light text at alpha
    // 0xe6.
    for (auto* button : { &editor.rndAllButton_, &editor.rstAllButton_ })
        if (button->findColour (juce::TextButton::buttonColourId) != colour
            || button->findColour (juce::TextButton::buttonOnColourId) != light
            || button->findColour (juce::TextButton::textColourOffId) != light.withAlpha ((juce::uint8) 0xe6))
            problems << button->getButtonText() << " colours; ";
    // Both knobs take the track colour at alpha 0x99 for the outline and 0xe6 for the text.
    for (auto* knob : { &editor.setAllKnob_, &editor.rndRangeKnob_ })
        if (knob->findColour (juce::Slider::textBoxOutlineColourId) != colour.withAlpha ((juce::uint8) 0x99)
            || knob->findColour (juce::Slider::textBoxTextColourId) != colour.withAlpha ((juce::uint8) 0xe6))
            problems << knob->getName() << " colours; ";
    return problems;
}

std::vector<juce::String> watchedIds()
{
    // The three selection and range parameters, then 3 * 4 * 3 * 8 = 288 step ids, 291 in all.
    std::vector<juce::String> ids { "msldr_trk", "msldr_wndw", "msldr_rndrange" };
    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 4; ++b)
            for (int l = 0; l < 3; ++l)
                for (int s = 0; s < 8; ++s)
                    ids.push_back (stepId (t, b, l, s));
    return ids;
}

// The ids among the watched ones on which a change gesture began: a control that writes a
// change back opens one.
juce::String gesturesBegun (kypanel::PanelFixture& fx)
{
    juce::String ids;
    // Any watched id with even one gesture begin is listed, so an empty result means no control
    // wrote back.
    for (const auto& id : watchedIds())
        if (fx.gestureBegins (id) > 0)
            ids << id << " ";
    return ids;
}

void setPattern (kypanel::PanelFixture& fx)
{
    // Writes all 288 step parameters as the host would, which is why the next test counts 288
    // writes before any click.
    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 4; ++b)
            for (int l = 0; l < 3; ++l)
                for (int s = 0; s < 8; ++s)
                    fx.setFromHost (stepId (t, b, l, s), patternValue (t, b, l, s));
}
} // namespace

TEST (KyZAN_MsliderMain, LayoutOfTheWorkedExamples)
{
    kypanel::PanelFixture fx;
    // Built with no listeners; layout alone is under test.
    KyZAN_MsliderMain editor (fx.state, nullptr, nullptr);
    editor.setSize (600, 200);
    EXPECT_EQ (editor.wndwSelector_.getBounds(), juce::Rectangle<int> (7, 51, 26, 58));
    EXPECT_EQ (editor.trkSelector_.getBounds(), juce::Rectangle<int> (39, 10, 351, 22));
    EXPECT_EQ (editor.setAllKnob_.getBounds(), juce::Rectangle<int> (396, 10, 63, 22));
    EXPECT_EQ (editor.rndRangeKnob_.getBounds(), juce::Rectangle<int> (465, 10, 82, 22));
    EXPECT_EQ (editor.rndAllButton_.getBounds(), juce::Rectangle<int> (554, 12, 16, 18));
    EXPECT_EQ (editor.rstAllButton_.getBounds(), juce::Rectangle<int> (570, 12, 16, 18));
    // The unit on view fills the editor below the selector row.
    EXPECT_EQ (editor.trkUnits_[0]->getBounds(), juce::Rectangle<int> (39, 39, 555, 153));

    // The 555 x 153 unit: blocks 133 wide at x = 2, 141, 280, 419.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (editor.trkUnits_[0]->blockUnits_[(size_t) b]->getBounds(), juce::Rectangle<int> (2 + 139 * b, 0, 133, 153));
    // The track selector 351 wide: buttons 43 wide from x = 3.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (editor.trkSelector_.buttons_[(size_t) i].getBounds(), juce::Rectangle<int> (3 + 43 * i, 0, 43, 22));

    // Track units of other widths.
    struct UnitCase { int width; int blockWidth; std::array<int, 4> xs; };
    // For width 50 the blocks are 12 wide with no gap, offset by 1; for width 100 they are 24 wide
    // on a step of 25 from x = 0.
    for (const auto& c : { UnitCase { 50, 12, { 1, 13, 25, 37 } }, UnitCase { 100, 24, { 0, 25, 50, 75 } } })
    {
        // Unit 1 is resized directly, so its own resized lays out the blocks, independent of the
        // editor.
        editor.trkUnits_[1]->setSize (c.width, 40);
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (editor.trkUnits_[1]->blockUnits_[(size_t) b]->getBounds(), juce::Rectangle<int> (c.xs[(size_t) b], 0, c.blockWidth, 40));
    }

    // A window selector 53 high: "V", "P", "S" 16 high at y 2, 18, 34.
    editor.wndwSelector_.setSize (26, 53);
    // Buttons stack down from y = 2 on a step of 16.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (editor.wndwSelector_.buttons_[(size_t) i].getBounds(), juce::Rectangle<int> (0, 2 + 16 * i, 26, 16));
}

TEST (KyZAN_MsliderMain, TrackAndLaneSelectionShowTheRightParameters)
{
    kypanel::PanelFixture fx;
    // The pattern is set before the editor exists, so the editor must read its starting values
    // rather than receive change notices.
    setPattern (fx);
    SliderRecorder sliders;
    kypanel::CommandRecorder commands;
    KyZAN_MsliderMain editor (fx.state, &sliders, &commands);
    editor.setSize (600, 200);
    // The pointer is parked at the corner before the window appears.
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (editor);
    fx.pump (50);
    EXPECT_EQ (shownMismatch (fx, editor, 0, 0), "");
    // 288 writes equal the setPattern calls, so building and showing the editor added none.
    EXPECT_EQ (fx.totalWrites(), 288); // the pattern alone; building the editor wrote nothing
    EXPECT_EQ (editor.setAllKnob_.getValue(), 0.0);
    EXPECT_EQ (editor.rndRangeKnob_.getValue(), 1.0);

    struct Case { int track, lane; };
    // The repeated final case clicks the choices already on view, so it must write nothing.
    const Case cases[] = { { 1, 2 }, { 0, 1 }, { 2, 0 }, { 2, 2 }, { 0, 0 }, { 0, 0 } };
    // Remembers the previous choices, to tell which clicks should write.
    int shownTrack = 0, shownLane = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("track ") + juce::String (c.track) + " lane " + juce::String (c.lane));
        fx.resetCounts();
        auto& trackButton = editor.trkSelector_.buttons_[(size_t) c.track];
        auto& laneButton = editor.wndwSelector_.buttons_[(size_t) c.lane];
        // Button bounds are relative to the selector, so adding the selector's top-left gives the
        // point in editor coordinates.
        kymouse::click (editor, editor.trkSelector_.getBounds().getTopLeft() + trackButton.getBounds().getCentre());
        kymouse::click (editor, editor.wndwSelector_.getBounds().getTopLeft() + laneButton.getBounds().getCentre());
        // The views update asynchronously; the wait fails with the remaining differences printed.
        EXPECT_TRUE (fx.pumpUntil ([&] { return shownMismatch (fx, editor, c.track, c.lane).isEmpty(); }))
            << shownMismatch (fx, editor, c.track, c.lane);
        fx.pump (50);

        // One write per changed choice; clicking the choice on view writes nothing.
        EXPECT_EQ (fx.writtenValues ("msldr_trk"), c.track != shownTrack ? std::vector<float> { (float) c.track } : std::vector<float>());
        EXPECT_EQ (fx.writtenValues ("msldr_wndw"), c.lane != shownLane ? std::vector<float> { (float) c.lane } : std::vector<float>());
        // No other parameter, step values included, may be written by a selection change.
        EXPECT_EQ (fx.totalWrites(), (c.track != shownTrack ? 1 : 0) + (c.lane != shownLane ? 1 : 0));
        EXPECT_EQ (editor.trkUnits_[(size_t) c.track]->getBounds(), juce::Rectangle<int> (39, 39, 555, 153));
        shownTrack = c.track;
        shownLane = c.lane;
    }

    // A press on a "----" button does nothing.
    fx.resetCounts();
    // Button 5 is a track with no unit; the click must leave track 0, lane 0 on view.
    kymouse::click (editor, editor.trkSelector_.getBounds().getTopLeft() + editor.trkSelector_.buttons_[5].getBounds().getCentre());
    fx.pump (100);
    EXPECT_EQ (fx.totalWrites(), 0);
    EXPECT_EQ (shownMismatch (fx, editor, 0, 0), "");
    // Neither the slider nor the command listener hears anything from all of these clicks.
    EXPECT_TRUE (sliders.ids.empty());
    EXPECT_TRUE (commands.ids.empty());
    editor.removeFromDesktop();
}

TEST (KyZAN_MsliderMain, OutsideChangesMoveEveryControlWithoutWriteBack)
{
    kypanel::PanelFixture fx;
    setPattern (fx);
    KyZAN_MsliderMain editor (fx.state, nullptr, nullptr);
    editor.setSize (600, 200);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (editor);
    fx.pump (200);

    // Another instance's state: track 3 on view in the probability window, values of its own.
    KyzanvellAudioProcessor other;
    {
        auto& s = *other.apvts_;
        // Converts the plain value to the parameter's 0 to 1 range before setting it.
        const auto set = [&s] (const char* id, float v) { auto* p = s.getParameter (id); p->setValueNotifyingHost (p->convertTo0to1 (v)); };
        // Choice values are zero-based, so 2 selects the third track.
        set ("msldr_trk", 2.0f);
        set ("msldr_wndw", 1.0f);
        set ("msldr_rndrange", 0.5f);
        set ("t3_b1_p1", 0.11f);
        set ("t3_b4_v8", 0.0f);
    }
    // The second instance's saved state, loaded later in the state-load case.
    auto loaded = other.getXmlStateForSaveingPreset();

    // Waits until the parameter tree has recorded a parameter's value (it does so on its own
    // timer, and that write is what undo takes back), then for the next undo step to begin.
    const auto flushed = [&fx] (const char* id)
    {
        // Compares the tree's stored "value" property with the parameter until they agree.
        EXPECT_TRUE (fx.pumpUntil ([&] { return std::abs ((float) fx.state.state.getChildWithProperty ("id", id)["value"] - fx.value (id)) < 1e-6f; }));
        fx.pump (100);
    };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        int track, lane;
        // An optional extra condition; an empty function means the mismatch check alone decides.
        std::function<bool()> alsoShown;
    };
    // The cases run in order on one editor and build on each other: after the first, track 1 and
    // the shift lane stay on view until the state load.
    const Case cases[] = {
        { "host thread: track 2, shift window",
          [&] { fx.setFromHostThread ("msldr_trk", 1.0f); fx.setFromHostThread ("msldr_wndw", 2.0f); }, 1, 2, {} },
        { "host thread: a step value of the shown lane",
          [&] { fx.setFromHostThread ("t2_b3_s4", 0.42f); }, 1, 2,
          [&] { return editor.trkUnits_[1]->blockUnits_[2]->stepValueDisps_[2].valueLabels_[3].getText() == "42"; } },
        { "host thread: the random range",
          [&] { fx.setFromHostThread ("msldr_rndrange", 0.37f); }, 1, 2,
          [&] { return std::abs (editor.rndRangeKnob_.getValue() - 0.37) < 1e-6; } },
        { "undo of the random range",
          [&] { flushed ("msldr_rndrange"); fx.processor.undoManager_->undo(); }, 1, 2,
          [&] { return std::abs (editor.rndRangeKnob_.getValue() - 1.0) < 1e-6; } },
        { "snapshot switch of the shown track",
          [&] { fx.setFromHost ("trk2_ss", 1.0f); }, 1, 2,
          [&] { return std::abs (fx.value ("t2_b3_s4")) < 1e-6; } },
        { "state load",
          [&] { fx.processor.loadStateFromXML (&loaded); }, 2, 1,
          [&] { return std::abs (editor.rndRangeKnob_.getValue() - 0.5) < 1e-6
                       && editor.trkUnits_[2]->blockUnits_[0]->stepValueDisps_[1].valueLabels_[0].getText() == "11"
                       && editor.trkUnits_[2]->blockUnits_[3]->stepValueDisps_[0].valueLabels_[7].getText() == "0"; } },
        { "host thread: a track that is not shown",
          [&] { fx.setFromHostThread ("msldr_trk", 3.0f); }, 3, 1, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fx.resetCounts();
        c.change();
        // Only tracks 0 to 2 have a unit to compare against.
        if (c.track < 3)
        {
            EXPECT_TRUE (fx.pumpUntil ([&] { return shownMismatch (fx, editor, c.track, c.lane).isEmpty()
                                                    && (! c.alsoShown || c.alsoShown()); }))
                << shownMismatch (fx, editor, c.track, c.lane);
        }
        else
        {
            // Tracks 4 to 8: no unit shown, the "----" button of the track lit, grey colours.
            EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (editor.trkSelector_.buttons_) == c.track
                                                    && editor.currentTrk_ == c.track; }));
            for (auto& unit : editor.trkUnits_)
                EXPECT_FALSE (unit->isVisible());
            // Without a track colour the R button falls back to grey 0xff505050.
            EXPECT_EQ (editor.rndAllButton_.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff505050));
            EXPECT_EQ (editor.wndwSelector_.buttons_[0].findColour (juce::TextButton::textColourOnId), juce::Colour (0xff6d6d6d));
        }
        // The change's own reports to the host come from the message thread after it is
        // taken in (a loaded machine sends some after the controls show it): counted first.
        EXPECT_TRUE (kytest::settle (fx.processor));
        // The count is taken only after settling, so that the change's own reports are not taken
        // for a write-back.
        const int writesAfterChange = fx.totalWrites();
        fx.pump (200);
        // Any write during the extra 200 ms would come from a control echoing the change.
        EXPECT_EQ (fx.totalWrites(), writesAfterChange) << "a control wrote back";
        EXPECT_EQ (gesturesBegun (fx), "");
    }
    editor.removeFromDesktop();
}

TEST (KyZAN_MsliderMain, KnobsAndButtonsReportToTheEditorWindow)
{
    kypanel::PanelFixture fx;
    SliderRecorder sliders;
    kypanel::CommandRecorder commands;
    KyZAN_MsliderMain editor (fx.state, &sliders, &commands);
    // A larger size than the layout test, so the controls are easy to hit.
    editor.setSize (900, 300);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (editor);
    fx.pump (50);

    EXPECT_EQ (editor.setAllKnob_.getComponentID(), "setall");
    EXPECT_EQ (editor.setAllKnob_.getName(), "SetAll");
    EXPECT_EQ (editor.rndRangeKnob_.getName(), "Rnd Range");
    EXPECT_EQ (editor.rndAllButton_.getComponentID(), "rnd_allmslider");
    EXPECT_EQ (editor.rstAllButton_.getComponentID(), "rst_allmslider");

    // A drag of SetAll moves its display throughout and reports once, on release.
    const auto setAllCentre = editor.setAllKnob_.getBounds().getCentre();
    kymouse::moveTo (editor, setAllCentre);
    kymouse::press();
    // An upward drag of 60 pixels in 12 moves raises SetAll while the button is still held.
    kymouse::glide (editor, setAllCentre, setAllCentre + juce::Point<int> (0, -60), 12);
    EXPECT_GT (editor.setAllKnob_.getValue(), 0.0);
    // Nothing is reported while the drag lasts.
    EXPECT_TRUE (sliders.ids.empty());
    kymouse::release();
    fx.pump (50);
    EXPECT_EQ (sliders.ids, std::vector<juce::String> { "setall" });
    EXPECT_EQ (sliders.values.back(), editor.setAllKnob_.getValue());
    // SetAll writes no parameter itself; it only reports to the listener.
    EXPECT_EQ (fx.totalWrites(), 0);

    // A press and release without a move reports nothing.
    kymouse::click (editor, setAllCentre);
    fx.pump (50);
    // Still only the one report from the drag.
    EXPECT_EQ (sliders.ids.size(), 1u);

    // Each wheel step over SetAll is reported at once, without waiting for a release.
    kymouse::moveTo (editor, setAllCentre);
    for (int step = 1; step <= 3; ++step)
    {
        const auto before = editor.setAllKnob_.getValue();
        kymouse::wheel (true);
        fx.pump (30);
        EXPECT_GT (editor.setAllKnob_.getValue(), before) << "wheel step " << step;
        // Each wheel step adds exactly one report, so after step n the list holds n + 1.
        EXPECT_EQ (sliders.ids.size(), (size_t) step + 1) << "wheel step " << step;
        EXPECT_EQ (sliders.values.back(), editor.setAllKnob_.getValue());
    }
    EXPECT_EQ (fx.totalWrites(), 0);
    // Keeps only the drag's report, so the check after the Rnd Range drag still expects a size of
    // 1.
    sliders.ids.resize (1);
    sliders.values.resize (1);

    // Rnd Range writes its parameter, as one gesture per drag.
    const auto rangeCentre = editor.rndRangeKnob_.getBounds().getCentre();
    kymouse::moveTo (editor, rangeCentre);
    kymouse::press();
    // Dragging down lowers the range from its default 1.0.
    kymouse::glide (editor, rangeCentre, rangeCentre + juce::Point<int> (0, 60), 12);
    kymouse::release();
    fx.pump (50);
    EXPECT_LT (fx.value ("msldr_rndrange"), 1.0f);
    EXPECT_NEAR (fx.value ("msldr_rndrange"), editor.rndRangeKnob_.getValue(), 1e-6);
    // One begin, matched by one end, for the whole drag.
    EXPECT_EQ (fx.gestureBegins ("msldr_rndrange"), 1);
    EXPECT_TRUE (fx.gesturesPaired ("msldr_rndrange"));
    // Rnd Range goes to its parameter, not to the slider listener.
    EXPECT_EQ (sliders.ids.size(), 1u);

    // "R" and "C" report once per click and write nothing themselves.
    fx.resetCounts();
    kymouse::click (editor, editor.rndAllButton_.getBounds().getCentre());
    kymouse::click (editor, editor.rstAllButton_.getBounds().getCentre());
    fx.pump (50);
    EXPECT_EQ (commands.ids, (std::vector<juce::String> { "rnd_allmslider", "rst_allmslider" }));
    EXPECT_EQ (fx.totalWrites(), 0);

    // The block units' buttons report to the same listener.
    kymouse::click (*editor.trkUnits_[0]->blockUnits_[2], editor.trkUnits_[0]->blockUnits_[2]->ctrlButtons_[4].getBounds().getCentre());
    fx.pump (50);
    EXPECT_EQ (commands.ids.back(), "msldrCtrl_trk1_blk3_4");
    editor.removeFromDesktop();
}
