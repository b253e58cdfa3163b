/*
 * Checks the track strip's widgets one at a time. Fixed sizes must give exact child bounds, and
 * texts, names, tooltips, edge flags and colours must be set at construction. Under a PanelFixture
 * with the real pointer, presses must reach the parameter tree as gestures, while changes made
 * elsewhere only relight the buttons. The selector and mute/solo tests need a live display and the
 * fixture's event pumping, and both take their component off the desktop at the end.
 */
#include <gtest/gtest.h>
#include "KyTrk_MasterChainerSelectButton.h"
#include "KyTrk_TrkMuteSoloButton.h"
#include "KyTrk_TrkRndRstButton.h"
#include "KyZAN_TrackSnapshotPanel.h"
#include "PanelFixture.h"
#include "RealMouse.h"

// The track strip's widgets: snapshot section, mute/solo and random/clear pairs, master
// chainer selector; against the real parameter tree with the real pointer.
namespace
{
// Reports which of the eight buttons is on: -1 when none is, its index when exactly one is, and -2
// when exactly two are. With only button 2 on it returns 2.
int litButton (const std::array<juce::TextButton, 8>& buttons)
{
    int lit = -1;
    for (int i = 0; i < 8; ++i)
        if (buttons[(size_t) i].getToggleState())
            lit = lit < 0 ? i : -2;
    return lit;
}

using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
} // namespace

TEST (KyTrk_StripWidgets, LayoutOfTheWorkedExamples)
{
    // Each case is a panel size with the bounds expected for it. Copy and paste sit side by side
    // with a 3 pixel gap (49 + 26 + 3 = 78, 60 + 32 + 3 = 95), and the selector spans the width
    // less 3 on each side (108 - 6 = 102, 133 - 6 = 127).
    struct SnapshotCase { int w, h; juce::Rectangle<int> copy, paste, selector; };
    for (const auto& c : { SnapshotCase { 108, 100, { 49, 8, 26, 29 }, { 78, 8, 26, 29 }, { 3, 50, 102, 42 } },
                           SnapshotCase { 133, 96, { 60, 7, 32, 30 }, { 95, 7, 32, 30 }, { 3, 49, 127, 39 } } })
    {
        KyZAN_TrackSnapshotPanel panel;
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.copyButton_.getBounds(), c.copy);
        EXPECT_EQ (panel.pasteButton_.getBounds(), c.paste);
        EXPECT_EQ (panel.snapshotButton_.getBounds(), c.selector);
    }

    KyTrk_TrkMuteSoloButton muteSolo;
    muteSolo.setSize (17, 100);
    // The 100 high pair splits at y = 50: mute covers 3 to 50 and solo covers 50 to 97, 47 pixels
    // each, meeting with no gap.
    EXPECT_EQ (muteSolo.muteButton_.getBounds(), juce::Rectangle<int> (0, 3, 17, 47));
    EXPECT_EQ (muteSolo.soloButton_.getBounds(), juce::Rectangle<int> (0, 50, 17, 47));

    KyTrk_TrkRndRstButton rndRst;
    rndRst.setSize (20, 100);
    // Here the margin is 2, so each half is 48 high: 2 to 50 and 50 to 98.
    EXPECT_EQ (rndRst.rndButton_.getBounds(), juce::Rectangle<int> (0, 2, 20, 48));
    EXPECT_EQ (rndRst.rstButton_.getBounds(), juce::Rectangle<int> (0, 50, 20, 48));

    // 60 x 20: buttons 14 wide from x = 2; the top row 10 high, the bottom row 9.
    KyTrk_MasterChainerSelectButton chainer;
    chainer.setSize (60, 20);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (chainer.buttons_[(size_t) k].getBounds(), juce::Rectangle<int> (2 + 14 * k, 0, 14, 10));
        EXPECT_EQ (chainer.buttons_[(size_t) k + 4].getBounds(), juce::Rectangle<int> (2 + 14 * k, 10, 14, 9));
    }
    // Too small to hold two rows: no negative heights.
    chainer.setSize (10, 1);
    for (auto& button : chainer.buttons_)
        EXPECT_GE (button.getHeight(), 0);
}

TEST (KyTrk_StripWidgets, TextsNamesAndEdges)
{
    KyZAN_TrackSnapshotPanel snapshot;
    EXPECT_EQ (snapshot.copyButton_.getButtonText(), "Copy");
    EXPECT_EQ (snapshot.pasteButton_.getButtonText(), "Paste");
    for (auto& button : snapshot.snapshotButton_.buttons_)
        EXPECT_EQ (button.getTooltip(), "active snapshot of this track");

    KyTrk_TrkMuteSoloButton muteSolo;
    EXPECT_EQ (muteSolo.muteButton_.getName(), "mutesolo");
    EXPECT_EQ (muteSolo.soloButton_.getName(), "mutesolo");
    EXPECT_TRUE (muteSolo.muteButton_.getClickingTogglesState());
    EXPECT_EQ (muteSolo.muteButton_.getConnectedEdgeFlags(), juce::Button::ConnectedOnBottom);
    EXPECT_EQ (muteSolo.soloButton_.getConnectedEdgeFlags(), juce::Button::ConnectedOnTop);

    KyTrk_TrkRndRstButton rndRst;
    EXPECT_EQ (rndRst.rndButton_.getButtonText(), "R");
    EXPECT_EQ (rndRst.rstButton_.getButtonText(), "C");
    EXPECT_FALSE (rndRst.rndButton_.getClickingTogglesState());
    EXPECT_EQ (rndRst.rndButton_.getTooltip(), "randomize all grid states of this track");

    KyTrk_MasterChainerSelectButton chainer;
    const char* const texts[] = { "1", "2", "3", "-", "-", "-", "-", "-" };
    // JUCE's connected-edge flags (left 1, right 2, top 4, bottom 8) for the 4 by 2 grid in
    // reading order. 10 is the top-left corner (right and bottom), 3 is a button joined on both
    // sides, 9 is the top-right corner, and 6 and 5 are the bottom corners.
    const int edges[] = { 10, 3, 3, 9, 6, 3, 3, 5 };
    for (int k = 0; k < 8; ++k)
    {
        auto& button = chainer.buttons_[(size_t) k];
        EXPECT_EQ (button.getButtonText(), texts[k]);
        EXPECT_EQ (button.getConnectedEdgeFlags(), edges[k]) << k;
        EXPECT_EQ (button.getName(), "Mster Chainer Select");
        // Each lit number in its own chainer's colour (lighten by 1/1.4 is brighter(0.4)).
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), KyZAN_GuiCommon::trkColors_[k].brighter (0.4f));
    }
}

TEST (KyTrk_MasterChainerSelectButton, SelectsOnPressAndFollowsOutsideChanges)
{
    kypanel::PanelFixture fx;
    KyTrk_MasterChainerSelectButton selector;
    selector.setAttachment (fx.state, "trk2_mc");
    // The parameter holds the button index, not its label: the default value 1 lights the button
    // "2".
    EXPECT_EQ (litButton (selector.buttons_), 1); // track 2 plays chainer 2 by default
    selector.setSize (120, 40);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (selector);
    // Clears the counts so that attaching and showing the selector add nothing to the writes
    // checked below.
    fx.resetCounts();

    // A press on "3" selects at once, before the release; the release adds nothing.
    kymouse::moveTo (selector, selector.buttons_[2].getBounds().getCentre());
    kymouse::press();
    fx.pump (30);
    // Pressing index 2 writes 2.0, the same index-as-value rule as the default above.
    EXPECT_EQ (fx.writtenValues ("trk2_mc"), std::vector<float> { 2.0f });
    EXPECT_EQ (litButton (selector.buttons_), 2);
    kymouse::release();
    fx.pump (50);
    EXPECT_EQ (fx.writes ("trk2_mc"), 1);
    EXPECT_TRUE (fx.gesturesPaired ("trk2_mc"));

    // A press on a "-" button does nothing.
    kymouse::click (selector, selector.buttons_[6].getBounds().getCentre());
    fx.pump (50);
    EXPECT_EQ (fx.writes ("trk2_mc"), 1);
    EXPECT_EQ (litButton (selector.buttons_), 2);

    // Set from elsewhere to a chainer without a number: its "-" lights, nothing is written back.
    fx.resetCounts();
    fx.setFromHostThread ("trk2_mc", 5.0f);
    // The extra 100 ms pump gives any write-back time to appear before the counts are read.
    EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (selector.buttons_) == 5; }));
    fx.pump (100);
    EXPECT_EQ (selector.getSelectedIndex(), 5);
    // After the reset, the one counted write is the outside set itself; a write-back from the
    // selector would make it 2.
    EXPECT_EQ (fx.writes ("trk2_mc"), 1);
    EXPECT_EQ (fx.gestureBegins ("trk2_mc"), 0);

    // Undo moves the lit number back, without a new write from the selector. (Which earlier
    // value comes back depends on how the undo steps were grouped: the parameter tree
    // records a change when it flushes, which can fall into the step of the change before.)
    EXPECT_TRUE (fx.pumpUntil ([&] { return (float) fx.state.state.getChildWithProperty ("id", "trk2_mc")["value"] == 5.0f; }));
    fx.pump (100);
    fx.resetCounts();
    fx.processor.undoManager_->undo();
    // The condition needs the value to have left 5 and the lit index to equal it, so it holds for
    // whichever earlier value undo restores.
    EXPECT_TRUE (fx.pumpUntil ([&] { return fx.value ("trk2_mc") != 5.0f && litButton (selector.buttons_) == (int) fx.value ("trk2_mc"); }));
    fx.pump (100);
    EXPECT_EQ (litButton (selector.buttons_), (int) fx.value ("trk2_mc"));
    EXPECT_EQ (fx.gestureBegins ("trk2_mc"), 0);
    selector.removeFromDesktop();
}

TEST (KyTrk_TrkMuteSoloButton, ClicksWriteMuteAndSoloAndThePairsShowTheSoloRule)
{
    kypanel::PanelFixture fx;
    std::array<KyTrk_TrkMuteSoloButton, 3> pairs;
    juce::Component row;
    for (int t = 0; t < 3; ++t)
    {
        const juce::String T (t + 1);
        // Attachments go straight onto each pair's public members and bind track t+1's parameters,
        // for example "trk1_mt" and "trk1_sl" for t = 0.
        pairs[(size_t) t].muteAttachment_ = std::make_unique<Attachment> (fx.state, "trk" + T + "_mt", pairs[(size_t) t].muteButton_);
        pairs[(size_t) t].soloAttachment_ = std::make_unique<Attachment> (fx.state, "trk" + T + "_sl", pairs[(size_t) t].soloButton_);
        row.addAndMakeVisible (pairs[(size_t) t]);
        // The pairs are 30 wide at x = 0, 40 and 80, leaving 10 pixel gaps inside the 120 wide
        // row.
        pairs[(size_t) t].setBounds (t * 40, 0, 30, 80);
    }
    row.setSize (120, 80);
    kymouse::moveTo ({ 5, 5 });
    kymouse::showOnScreen (row);

    const auto clickOn = [&] (juce::Button& button)
    {
        // The click is given relative to the row, so the button's centre is converted into the
        // row's coordinates.
        kymouse::click (row, row.getLocalPoint (&button, button.getLocalBounds().getCentre()));
        fx.pump (120); // beyond the solo guard
    };
    // True only when, on all three tracks, both toggle states and both parameter values (on means
    // above 0.5) match the expected mutes and solos.
    const auto shows = [&] (std::array<bool, 3> mutes, std::array<bool, 3> solos)
    {
        for (int t = 0; t < 3; ++t)
            if (pairs[(size_t) t].muteButton_.getToggleState() != mutes[(size_t) t]
                || pairs[(size_t) t].soloButton_.getToggleState() != solos[(size_t) t]
                || (fx.value ("trk" + juce::String (t + 1) + "_mt") > 0.5f) != mutes[(size_t) t]
                || (fx.value ("trk" + juce::String (t + 1) + "_sl") > 0.5f) != solos[(size_t) t])
                return false;
        return true;
    };

    struct Step { const char* what; int track; bool solo; std::array<bool, 3> mutes, solos; };
    // The steps run in order, and each starts from the state the last one left. Soloing track 2
    // while track 1 is muted mutes track 3 and keeps track 1 muted. Soloing track 3 instead moves
    // the mute to track 2. Turning that solo off clears every mute, track 1's included.
    const Step steps[] = {
        { "mute track 1",             0, false, { true, false, false },  { false, false, false } },
        { "solo track 2",             1, true,  { true, false, true },   { false, true, false } },
        { "solo track 3 instead",     2, true,  { true, true, false },   { false, false, true } },
        { "solo track 3 off",         2, true,  { false, false, false }, { false, false, false } },
        { "mute track 2",             1, false, { false, true, false },  { false, false, false } },
        { "unmute track 2",           1, false, { false, false, false }, { false, false, false } },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        fx.resetCounts();
        auto& pair = pairs[(size_t) s.track];
        clickOn (s.solo ? pair.soloButton_ : pair.muteButton_);
        EXPECT_TRUE (fx.pumpUntil ([&] { return shows (s.mutes, s.solos); }));
        // The click itself is the one gesture; the solo rule's writes are the model's own.
        const auto id = "trk" + juce::String (s.track + 1) + (s.solo ? "_sl" : "_mt");
        EXPECT_EQ (fx.gestureBegins (id), 1);
        for (int t = 0; t < 3; ++t)
            for (const char* suffix : { "_mt", "_sl" })
            {
                const auto other = "trk" + juce::String (t + 1) + suffix;
                // The other five of the six mute and solo parameters must see no gesture begun.
                if (other != id)
                {
                    EXPECT_EQ (fx.gestureBegins (other), 0) << other;
                }
            }
    }
    row.removeFromDesktop();
}
