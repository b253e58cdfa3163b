#include <gtest/gtest.h>
#include "KyZAN_Layout.h"
#include "KyZAN_GuiCommon.h"
#include "PanelFixture.h"
#include "KyBlockChainer_SnapshotButton.h"
#include "LookTestHelpers.h"

TEST (KyZAN_Layout, RoundingRules)
{
    // nearest: an exact half goes to the even neighbour.
    struct NearestCase { float x; int expected; };
    for (const auto& c : { NearestCase { 34.5f, 34 }, NearestCase { 35.5f, 36 }, NearestCase { 2.5f, 2 },
                           NearestCase { 2.4f, 2 }, NearestCase { 2.6f, 3 }, NearestCase { 0.5f, 0 },
                           NearestCase { 1.5f, 2 }, NearestCase { -0.5f, 0 } })
        EXPECT_EQ (kylayout::nearest (c.x), c.expected) << c.x;

    // Products are single-precision and truncated toward zero. 0.29 x 100 and 0.57 x 100 are
    // where that differs from double arithmetic (28.999999999999996 in double).
    struct ScaledCase { float fraction; int length; int truncated; int rounded; };
    const ScaledCase cases[] = {
        { 0.29f, 100, 29, 29 }, { 0.57f, 100, 57, 57 },
        { 0.32f, 100, 32, 32 }, { 0.124f, 300, 37, 37 }, { 0.195f, 100, 19, 20 },
        { 0.12f, 20, 2, 2 }, { 0.12f, 5, 0, 1 }, { 0.07f, 60, 4, 4 }, { 0.07f, 10, 0, 1 },
        { 0.008f, 400, 3, 3 }, { 0.008f, 100, 0, 1 }, { 0.05f, 10, 0, 0 }, { 0.05f, 40, 2, 2 },
        { 0.813f, 200, 162, 163 }, { 0.999f, 200, 199, 200 }, { 0.1f, 200, 20, 20 },
        { 0.5f, 69, 34, 34 }, { 0.5f, 71, 35, 36 }, // 34.5 -> 34 and 35.5 -> 36 when rounded
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (kylayout::scaled (c.fraction, c.length), c.truncated) << c.fraction << " x " << c.length;
        EXPECT_EQ (kylayout::nearestScaled (c.fraction, c.length), c.rounded) << c.fraction << " x " << c.length;
    }
    EXPECT_EQ (kylayout::halfOf (3), 1);
    EXPECT_EQ (kylayout::halfOf (-3), -1); // toward zero
    EXPECT_EQ (kylayout::truncate (-0.7f), 0);

    // Spans between edges at fractions: the block panel's 200-pixel control row.
    EXPECT_EQ (kylayout::span (0.0f, 0, 0.1f, 200, 34, 26), juce::Rectangle<int> (0, 34, 20, 26));
    EXPECT_EQ (kylayout::span (0.1f, 1, 0.5f, 200, 34, 26), juce::Rectangle<int> (21, 34, 79, 26));
    EXPECT_EQ (kylayout::span (0.813f, 1, 0.999f, 200, 34, 26), juce::Rectangle<int> (163, 34, 36, 26));
    EXPECT_EQ (kylayout::span (0.5f, 1, 0.5f, 1, 0, 1).getWidth(), 0); // never negative
}

TEST (KyZAN_Layout, TrackShades)
{
    // lighten(c, 0.8333333) of the track colours, as the multi-slider editor's table gives
    // them; darken and lighten equal the framework's darker/brighter for k = 1 / (1 + a).
    struct ShadeCase { juce::uint32 colour; juce::uint32 lightened; };
    for (const auto& c : { ShadeCase { 0xff4897d8, 0xff66a8de }, ShadeCase { 0xffffdb5c, 0xffffe177 },
                           ShadeCase { 0xfffa6e59, 0xfffa8674 }, ShadeCase { 0xff505050, 0xff6d6d6d } })
        EXPECT_EQ (kylayout::lighten (juce::Colour (c.colour), 0.8333333f).getARGB(), c.lightened)
            << juce::String::toHexString ((int) c.colour);

    for (int t = 0; t < 8; ++t)
    {
        const auto c = KyZAN_GuiCommon::trkColors_[t];
        for (float a : { 0.2f, 0.3f, 0.4f, 0.5f, 0.1f })
        {
            EXPECT_EQ (kylayout::lighten (c, 1.0f / (1.0f + a)), c.brighter (a)) << t << " " << a;
            EXPECT_EQ (kylayout::darken (c, 1.0f / (1.0f + a)), c.darker (a)) << t << " " << a;
        }
        // Alpha is kept.
        EXPECT_EQ (kylayout::lighten (c.withAlpha ((juce::uint8) 0xb3), 0.5f).getAlpha(), 0xb3);
        EXPECT_EQ (kylayout::darken (c.withAlpha ((juce::uint8) 0x7f), 0.5f).getAlpha(), 0x7f);
    }
    EXPECT_EQ (kylayout::darken (juce::Colour (0xff4897d8), 0.6666667f).getARGB(), 0xff306490u);
}

TEST (PanelFixture, CountsWritesAndGesturesPerIdFromAnyThread)
{
    kypanel::PanelFixture fx;
    EXPECT_EQ (fx.totalWrites(), 0);

    // A control bound through an attachment writes one complete gesture.
    juce::TextButton cell;
    cell.setClickingTogglesState (true);
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment (fx.state, "t2_b3_stp4", cell);
    EXPECT_EQ (fx.totalWrites(), 0); // binding writes nothing
    cell.triggerClick();
    EXPECT_TRUE (fx.pumpUntil ([&] { return fx.writes ("t2_b3_stp4") == 1; }));
    EXPECT_EQ (fx.writtenValues ("t2_b3_stp4"), std::vector<float> { 1.0f });
    EXPECT_EQ (fx.gestureBegins ("t2_b3_stp4"), 1);
    EXPECT_TRUE (fx.gesturesPaired ("t2_b3_stp4"));

    // Host changes from the message thread and from another thread, in range units.
    fx.setFromHost ("t1_b1_siz", 5.0f);
    fx.setFromHostThread ("bc_sel", 2.0f);
    EXPECT_EQ (fx.writtenValues ("t1_b1_siz"), std::vector<float> { 5.0f });
    EXPECT_EQ (fx.writtenValues ("bc_sel"), std::vector<float> { 2.0f });
    EXPECT_EQ (fx.value ("bc_sel"), 2.0f);
    EXPECT_FALSE (fx.gesturesPaired ("bc_sel")); // no gesture at all
    EXPECT_EQ (fx.writtenIds(), (std::vector<juce::String> { "bc_sel", "t1_b1_siz", "t2_b3_stp4" }));

    // The attachment brings the host's change to the control without writing back.
    fx.setFromHostThread ("t2_b3_stp4", 0.0f);
    EXPECT_TRUE (fx.pumpUntil ([&] { return ! cell.getToggleState(); }));
    fx.pump (50);
    EXPECT_EQ (fx.writes ("t2_b3_stp4"), 2);

    fx.resetCounts();
    EXPECT_EQ (fx.totalWrites(), 0);
    EXPECT_EQ (fx.gestureBegins ("t2_b3_stp4"), 0);
}

TEST (KyBlockChainer_SnapshotButton, OwnerSetsBackgroundAndReachesHiddenSlider)
{
    kypanel::PanelFixture fx;
    KyBlockChainer_SnapshotButton selector;
    selector.setAttachment (fx.state, "trk2_ss");
    selector.setSize (100, 20); // buttons from x 2 to 98: the margins show the background

    auto image = kylook::render (selector);
    EXPECT_EQ (image.getPixelAt (0, 10), KyZAN_GuiCommon::mainBgColor_);
    selector.setBackgroundColour (juce::Colour (0xff2c2c2c));
    image = kylook::render (selector);
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colour (0xff2c2c2c));
    EXPECT_EQ (image.getPixelAt (99, 10), juce::Colour (0xff2c2c2c));

    // The hidden slider carries the parameter's value.
    EXPECT_EQ (selector.getHiddenSlider().getComponentID(), "trk2_ss");
    fx.setFromHost ("trk2_ss", 4.0f);
    EXPECT_EQ (selector.getHiddenSlider().getValue(), 4.0);
}
