/*
 * Checks each button look by drawing a TextButton with four distinct test colours on a LookStage
 * and probing pixels. Each button is captured in the off, on, over and down states. makeLook finds
 * a look by name in buttonLooks, and stateCases lists the expected colour of each probe and the
 * text ink for every state. The ButtonLookTest fixture installs a plain default look for the life
 * of each test and builds, places and captures one button per call. Further tests cover focus
 * saturation, arrow texts drawn as chevrons, name- and text-dependent variants, connected corners
 * and one-pixel sizes. A macro registers a gallery sheet per look.
 */
#include <gtest/gtest.h>
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "KyCLAF_BlockChainerDirButton.h"
#include "KyCLAF_CopyPasteButton.h"
#include "KyCLAF_FlatButton.h"
#include "KyCLAF_GridButton.h"
#include "KyCLAF_MasterTrkSnapButton.h"
#include "KyCLAF_MenuButton.h"
#include "KyCLAF_MidiMuteLearnButton.h"
#include "KyCLAF_MsliderCtrlButton.h"
#include "KyCLAF_RndRstButton.h"
#include "KyCLAF_SetAllMasterChainerButton.h"
#include "KyCLAF_SwingOnOffButton.h"
#include "KyCLAF_TrkButton.h"
#include "KyCLAF_TrkRndRstButton.h"
#include "KyCLAF_TrkSelectButton.h"

using kylook::WidgetState;
using juce::Colour;

namespace
{
// The colours every test button carries: off, on, text off, text on.
const Colour offC (0xff2050a0), onC (0xffe05020), textOffC (0xff60c060), textOnC (0xfff0f040);
// Probes that expect the backdrop check that the look left that pixel unpainted.
const Colour black (kylook::LookStage::backdrop);
// A default Colour is transparent black. It is only compared with != to skip a check and is never
// drawn.
const Colour none; // no expectation for this state

// Replaces the alpha and keeps the RGB: a (textOnC, 0x21) is the yellow text colour at alpha 0x21.
Colour a (Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }
// Wraps kylook::onBackdrop for expected colours of translucent faces.
Colour bd (Colour c) { return kylook::onBackdrop (c); }

using LookFactory = std::function<std::unique_ptr<KyCLAF_Base>()>;
// Each call of the returned lambda builds a new look, so no test shares a look instance with
// another.
template <typename Look> LookFactory factory() { return [] { return std::make_unique<Look>(); }; }

struct NamedLook
{
    const char* name;
    LookFactory make;
};

// The names here must match the strings in stateCases and in the tests exactly, because makeLook
// compares them whole.
const NamedLook buttonLooks[] = {
    { "KyCLAF_FlatButton", factory<KyCLAF_FlatButton>() },
    { "KyCLAF_GridButton", factory<KyCLAF_GridButton>() },
    { "KyCLAF_MenuButton", factory<KyCLAF_MenuButton>() },
    { "KyCLAF_MidiMuteLearnButton", factory<KyCLAF_MidiMuteLearnButton>() },
    { "KyCLAF_MsliderCtrlButton", factory<KyCLAF_MsliderCtrlButton>() },
    { "KyCLAF_BlockChainerDirButton", factory<KyCLAF_BlockChainerDirButton>() },
    { "KyCLAF_SwingOnOffButton", factory<KyCLAF_SwingOnOffButton>() },
    { "KyCLAF_RndRstButton", factory<KyCLAF_RndRstButton>() },
    { "KyCLAF_TrkRndRstButton", factory<KyCLAF_TrkRndRstButton>() },
    { "KyCLAF_TrkButton", factory<KyCLAF_TrkButton>() },
    { "KyCLAF_TrkSelectButton", factory<KyCLAF_TrkSelectButton>() },
    { "KyCLAF_CopyPasteButton", factory<KyCLAF_CopyPasteButton>() },
    { "KyCLAF_SetAllMasterChainerButton", factory<KyCLAF_SetAllMasterChainerButton>() },
    { "KyCLAF_MasterTrkSnapButton", factory<KyCLAF_MasterTrkSnapButton>() },
};

// Returns an empty pointer for an unknown name. The state test asserts on that before it draws.
std::unique_ptr<KyCLAF_Base> makeLook (const juce::String& name)
{
    for (const auto& l : buttonLooks)
        if (name == l.name)
            return l.make();
    return {};
}

// A text button with the test colours and the look applied. It takes no keyboard focus (the
// focus tint is a rule of its own, tested on its own).
struct TestButton : juce::TextButton
{
    TestButton (juce::LookAndFeel& look, const juce::String& buttonText, const juce::String& name = "button")
        : juce::TextButton (buttonText)
    {
        // Some looks choose their variant by component name, so the name is set before the look
        // draws.
        setName (name);
        setColour (buttonColourId, offC);
        setColour (buttonOnColourId, onC);
        setColour (textColourOffId, textOffC);
        setColour (textColourOnId, textOnC);
        // With focus disabled, the focus tint cannot shift the state probes. The focus test turns
        // it back on for its own button.
        setWantsKeyboardFocus (false);
        setLookAndFeel (&look);
    }

    // The button stops referring to the look before it goes away, because JUCE asserts when a look
    // is destroyed while a component still uses it.
    ~TestButton() override { setLookAndFeel (nullptr); }
};

// One pixel of the button and the colour it must have in each state (off, on, over, down).
struct Probe
{
    // Pixel coordinates are local to the captured button image.
    int x, y;
    std::array<Colour, 4> expected;
    // Passed to kylook::coloursNear. Probes on antialiased edges or blended layers raise it to 12
    // or 16.
    int tolerance = 3;
};

struct StateCase
{
    const char* look;
    int w, h;
    const char* text;
    std::vector<Probe> probes;
    // Each state is checked only if at least 3 pixels lie within 14 of this colour.
    std::array<Colour, 4> textInk; // the text's colour in each state; none where it has no text
};

std::vector<StateCase> stateCases()
{
    // The on text colour at alpha 0x21 is the glow that the flat button lays over its face.
    const auto glow = a (textOnC, 0x21);
    return {
        { "KyCLAF_FlatButton", 80, 30, "ok",
          { { 6, 15, { offC, onC.overlaidWith (glow), offC.overlaidWith (glow), offC.contrasting (0.2f).overlaidWith (glow) } } },
          { textOffC, textOnC, textOffC, textOffC } },
        { "KyCLAF_GridButton", 40, 30, "X",
          { { 20, 15, { offC, onC.brighter (0.6f), offC, offC }, 12 },
            { 0, 15, { black, black, black, black } } },
          { none, none, none, none } },
        { "KyCLAF_MenuButton", 60, 24, "Menu",
          { { 4, 4, { Colour (0xff3b3b3b), Colour (0xff3b3b3b), Colour (0xff3b3b3b), Colour (0xff515151) } },
            { 0, 12, { black, black, Colour (0xffaaaaaa), Colour (0xffaaaaaa) } } },
          { Colour (0xffdddddd), Colour (0xffdddddd), Colour (0xffdddddd), Colour (0xffdddddd) } },
        { "KyCLAF_MsliderCtrlButton", 40, 30, "x",
          { { 5, 15, { offC, onC, offC.contrasting (0.1f), offC.contrasting (0.2f).overlaidWith (a (onC, 0x7f)) } } },
          { textOffC, textOffC, textOffC, textOnC } },
        { "KyCLAF_BlockChainerDirButton", 40, 30, "x",
          { { 5, 15, { bd (a (onC, 0x1e)), bd (a (onC, 0x59)), bd (a (onC, 0x1e)), bd (a (onC, 0x1e)) } } },
          { textOffC, textOnC, textOffC, textOffC } },
        { "KyCLAF_SwingOnOffButton", 40, 30, "x",
          { { 5, 15, { bd (a (onC.brighter (0.2f), 0x21)), bd (a (onC.brighter (0.2f), 0x59)),
                       bd (a (onC.brighter (0.2f), 0x21)), bd (a (onC.brighter (0.2f), 0x21)) } } },
          { bd (a (onC.brighter (0.2f), 0x21)).overlaidWith (a (textOffC, 0xe6)), textOnC.brighter (0.2f),
            bd (a (onC.brighter (0.2f), 0x21)).overlaidWith (a (textOffC, 0xe6)),
            bd (a (onC.brighter (0.2f), 0x21)).overlaidWith (a (textOffC, 0xe6)) } },
        { "KyCLAF_RndRstButton", 60, 24, "R",
          { { 4, 4, { black, black, black, onC } },
            { 1, 12, { black, black, bd (a (textOffC, 0x7f)), onC.overlaidWith (a (textOffC, 0x7f)) } } },
          { textOffC, textOffC, textOffC, textOnC } },
        { "KyCLAF_TrkRndRstButton", 60, 24, "R",
          { { 4, 4, { black, black, black, onC } },
            { 1, 12, { black, black, bd (a (textOffC, 0x7f)), onC.overlaidWith (a (textOffC, 0x7f)) } } },
          { textOffC, textOffC, textOffC, textOnC } },
        { "KyCLAF_TrkButton", 60, 24, "T",
          { { 4, 12, { offC, offC, offC, onC } } },
          { textOffC, textOffC, textOffC, textOnC } },
        { "KyCLAF_TrkSelectButton", 60, 24, "S",
          { { 4, 12, { offC, bd (a (onC, 0x26)), bd (a (onC, 0x21)), bd (a (onC, 0x21)) } },
            { 1, 12, { offC, bd (a (onC, 0x26)).overlaidWith (onC.withAlpha (0.5f)), bd (a (onC, 0x21)), bd (a (onC, 0x21)) }, 16 } },
          { textOffC, textOnC, textOnC, textOnC } },
        { "KyCLAF_CopyPasteButton", 60, 24, "C",
          { { 4, 12, { offC, offC, offC, onC } } },
          { textOffC, textOffC, textOffC, textOnC } },
        { "KyCLAF_SetAllMasterChainerButton", 20, 20, "tri",
          { { 10, 9, { textOffC, textOffC, textOffC, textOnC } },
            { 1, 10, { offC, offC, onC, onC } },
            { 5, 16, { black, black, black, onC } } },
          { none, none, none, none } },
        { "KyCLAF_MasterTrkSnapButton", 40, 30, "1",
          { { 0, 15, { offC, onC, onC, onC } },
            { 4, 4, { black, black, black, black } } },
          { textOffC, textOnC, textOffC, textOffC } },
        { "KyCLAF_MidiMuteLearnButton", 60, 24, "MIDI",
          {},
          { textOffC, textOnC, textOffC, textOffC } },
    };
}

// Members are built in order and destroyed in reverse. The stage is therefore built after the
// plain default look is set and destroyed before it is reset.
struct ButtonLookTest : ::testing::Test
{
    struct PlainLook : KyCLAF_Base {} defaultLook;
    kylook::ScopedDefaultLook scopedDefault { defaultLook };
    kylook::LookStage stage;

    // Captures a button of a look in the four states.
    std::array<juce::Image, 4> captureStates (KyCLAF_Base& look, int w, int h, const juce::String& text,
                                              const juce::String& name = "button")
    {
        // The button is local and is gone when this returns, so all four images are taken first.
        TestButton button (look, text, name);
        stage.place (button, { 20, 20, w, h });
        std::array<juce::Image, 4> images;
        // The index follows kylook::allStates, which is the order the expected arrays use.
        for (size_t i = 0; i < kylook::allStates.size(); ++i)
            images[i] = stage.captureButton (button, kylook::allStates[i]);
        return images;
    }

    juce::Image captureOne (KyCLAF_Base& look, int w, int h, const juce::String& text,
                            const juce::String& name = "button", WidgetState state = WidgetState::off,
                            int connectedEdges = 0)
    {
        TestButton button (look, text, name);
        // Takes juce::Button ConnectedOn... flags. The default 0 leaves all four corners free.
        button.setConnectedEdges (connectedEdges);
        stage.place (button, { 20, 20, w, h });
        return stage.captureButton (button, state);
    }
};
} // namespace

TEST_F (ButtonLookTest, EachLookDrawsItsColoursInEachState)
{
    for (const auto& c : stateCases())
    {
        auto look = makeLook (c.look);
        // A name in stateCases with no entry in buttonLooks stops this test here instead of
        // dereferencing null.
        ASSERT_NE (look, nullptr) << c.look;
        const auto images = captureStates (*look, c.w, c.h, c.text);

        for (size_t s = 0; s < 4; ++s)
        {
            SCOPED_TRACE (juce::String (c.look) + " " + kylook::stateName (kylook::allStates[s]));
            for (const auto& p : c.probes)
            {
                const auto got = images[s].getPixelAt (p.x, p.y);
                EXPECT_TRUE (kylook::coloursNear (got, p.expected[s], p.tolerance))
                    << "pixel (" << p.x << ", " << p.y << ") is " << got.toDisplayString (true)
                    << ", expected " << p.expected[s].toDisplayString (true);
            }

            // A none entry means the look draws no text in that state, or its text is not checked.
            if (c.textInk[s] != none)
            {
                EXPECT_GE (kylook::countNear (images[s], c.textInk[s], 14), 3)
                    << "no text ink in " << c.textInk[s].toDisplayString (true);
            }
        }
    }
}

TEST_F (ButtonLookTest, GridButtonDrawsNoTextAndGlowsOnlyWhenOn)
{
    KyCLAF_GridButton look;
    const auto images = captureStates (look, 40, 30, "X");
    for (const auto& image : images)
    {
        // With a tolerance of 20, not one pixel may come near either text colour, whatever the
        // state.
        EXPECT_EQ (kylook::countNear (image, textOffC, 20), 0);
        EXPECT_EQ (kylook::countNear (image, textOnC, 20), 0);
    }
    // Hovering strengthens the outline of the inner cell in the on colour.
    EXPECT_GT (images[2].getPixelAt (2, 15).getRed(), images[0].getPixelAt (2, 15).getRed() + 20);
}

TEST_F (ButtonLookTest, GlossyButtonShadesDownwardsAndDarkensWhenPressed)
{
    KyCLAF_MidiMuteLearnButton look;
    const auto images = captureStates (look, 60, 24, "MIDI");
    // On a 24-high button, y 4 lies near the top of the face and y 19 near its bottom.
    const auto top = images[0].getPixelAt (4, 4), bottom = images[0].getPixelAt (4, 19);
    EXPECT_GT (top.getBrightness(), bottom.getBrightness());
    EXPECT_NEAR (top.getHue(), offC.getHue(), 0.03f);
    // Pressed: the face is the contrasted base colour, so it differs clearly from idle.
    EXPECT_FALSE (kylook::coloursNear (images[3].getPixelAt (4, 10), images[0].getPixelAt (4, 10), 10));

    // A button one pixel high has no face but still its text.
    auto flat = captureOne (look, 60, 1, "MIDI");
    // On a one-pixel-high button, no pixel is within 40 of the face colour.
    EXPECT_EQ (kylook::countNear (flat, offC, 40), 0);
}

TEST_F (ButtonLookTest, KeyboardFocusRaisesTheSaturationOfTintedFaces)
{
    struct FocusCase
    {
        const char* look;
        float focused, unfocused;
    };
    // Both looks multiply the face saturation by 1.3 under keyboard focus and leave it at 1.0
    // otherwise.
    const FocusCase cases[] = {
        { "KyCLAF_FlatButton", 1.3f, 1.0f },
        { "KyCLAF_MsliderCtrlButton", 1.3f, 1.0f },
    };
    // 0xff406080 has saturation (0x80 - 0x40) / 0x80 = 0.5. Times 1.3 gives 0.65, which still fits
    // below 1, so the rise is measurable.
    const Colour mild (0xff406080);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look);
        auto look = makeLook (c.look);
        TestButton button (*look, "");
        button.setColour (juce::TextButton::buttonColourId, mild);
        stage.place (button, { 20, 20, 60, 30 });

        const auto unfocused = stage.capture (button).getPixelAt (6, 15);
        button.setWantsKeyboardFocus (true);
        button.grabKeyboardFocus();
        // Focus may arrive only after the message loop runs, so the loop is pumped before the
        // focused capture.
        ASSERT_TRUE (kytest::pumpUntil ([&] { return button.hasKeyboardFocus (true); }));
        const auto focused = stage.capture (button).getPixelAt (6, 15);

        EXPECT_TRUE (kylook::coloursNear (unfocused, mild.withMultipliedSaturation (c.unfocused), 2)) << unfocused.toDisplayString (true);
        EXPECT_TRUE (kylook::coloursNear (focused, mild.withMultipliedSaturation (c.focused), 2)) << focused.toDisplayString (true);
        // Giving focus away lets the next case start unfocused on a fresh button.
        button.giveAwayKeyboardFocus();
    }
}

TEST_F (ButtonLookTest, ArrowTextsAreDrawnAsChevrons)
{
    struct ArrowCase
    {
        const char* look;
        const char* text;
        // 'L', 'R', 'U' and 'D' name the way the chevron points.
        char direction; // '-' when the text is drawn as text
        Colour ink;
    };
    const ArrowCase cases[] = {
        { "KyCLAF_FlatButton", "<", 'L', textOffC },
        { "KyCLAF_FlatButton", ">", 'R', textOffC },
        { "KyCLAF_BlockChainerDirButton", "<", 'L', textOffC },
        { "KyCLAF_BlockChainerDirButton", ">", 'R', textOffC },
        { "KyCLAF_MenuButton", "<", 'L', a (textOffC, 0xe6) },
        { "KyCLAF_MenuButton", ">", 'R', a (textOffC, 0xe6) },
        { "KyCLAF_MsliderCtrlButton", "1", 'L', textOffC },
        { "KyCLAF_MsliderCtrlButton", "2", 'R', textOffC },
        { "KyCLAF_MsliderCtrlButton", "3", 'U', textOffC },
        { "KyCLAF_MsliderCtrlButton", "4", 'D', textOffC },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.look) + " \"" + c.text + "\"");
        auto look = makeLook (c.look);
        const auto image = captureOne (*look, 60, 40, c.text);
        // The menu button draws its text at alpha 0xe6 over its 0x3b3b3b face, so the expected ink
        // is that blend.
        const auto ink = juce::String (c.look) == "KyCLAF_MenuButton" ? Colour (0xff3b3b3b).overlaidWith (c.ink) : c.ink;
        EXPECT_EQ (kylook::chevronDirection (image, ink), c.direction);
    }

    // Other texts stay texts: "5" on the multi-slider control, "?" on the flat button.
    for (const auto* lookName : { "KyCLAF_MsliderCtrlButton", "KyCLAF_FlatButton" })
    {
        auto look = makeLook (lookName);
        // On the multi-slider control "1" is a chevron and "5" is text. On the flat button both
        // are text with different glyphs, so the images must differ either way.
        const auto five = captureOne (*look, 60, 40, "5"), one = captureOne (*look, 60, 40, "1");
        EXPECT_GT (kylook::countNear (five, textOffC, 14), 3) << lookName;
        EXPECT_FALSE (kylook::imagesEqual (five, one)) << lookName;
    }
}

TEST_F (ButtonLookTest, VariantsFollowComponentNameAndTextCaseSensitively)
{
    // The flat button's font follows the component name, compared whole and case-sensitive.
    KyCLAF_FlatButton flat;
    // All four captures use the same text and size, so only the component name can change the
    // image.
    const auto plain = captureOne (flat, 120, 102, "H", "other");
    const auto mutesolo = captureOne (flat, 120, 102, "H", "mutesolo");
    const auto mixedCase = captureOne (flat, 120, 102, "H", "MuteSolo");
    const auto chainer = captureOne (flat, 120, 102, "H", "Mster Chainer Select");
    // "MuteSolo" draws exactly like an unknown name: the name must match "mutesolo" letter for
    // letter.
    EXPECT_TRUE (kylook::imagesEqual (plain, mixedCase));
    // The "mutesolo" variant draws the same letter shorter than the plain one.
    EXPECT_LT (kylook::inkBounds (mutesolo, textOffC, 14).getHeight(), kylook::inkBounds (plain, textOffC, 14).getHeight());
    EXPECT_FALSE (kylook::imagesEqual (plain, chainer));
    EXPECT_FALSE (kylook::imagesEqual (mutesolo, chainer));

    // The direction button ignores the component name.
    KyCLAF_BlockChainerDirButton dir;
    // Two different names give identical images for the same text.
    EXPECT_TRUE (kylook::imagesEqual (captureOne (dir, 40, 30, "3", "snapbutton"), captureOne (dir, 40, 30, "3", "swingonoff")));

    // "tri" is a triangle pointing down on a 20 x 20 button: (5, 6.4), (15, 6.4), (10, 13.6).
    KyCLAF_SetAllMasterChainerButton setAll;
    const auto tri = captureOne (setAll, 20, 20, "tri");
    // (10, 8) lies inside the triangle near its wide top edge.
    EXPECT_TRUE (kylook::coloursNear (tri.getPixelAt (10, 8), textOffC, 3));
    EXPECT_TRUE (kylook::coloursNear (tri.getPixelAt (6, 7), textOffC, 3));   // wide at the top
    EXPECT_TRUE (kylook::coloursNear (tri.getPixelAt (6, 12), black, 3));     // narrow at the bottom
    EXPECT_TRUE (kylook::coloursNear (tri.getPixelAt (10, 15), black, 3));    // below the apex
    // "Tri" in another case does not draw the triangle, so the text is matched case-sensitively.
    EXPECT_FALSE (kylook::imagesEqual (tri, captureOne (setAll, 20, 20, "Tri")));
}

TEST_F (ButtonLookTest, OutlinesKeepConnectedCornersSquareAndVanishOnDegenerateSizes)
{
    for (const auto* lookName : { "KyCLAF_FlatButton", "KyCLAF_MsliderCtrlButton", "KyCLAF_BlockChainerDirButton",
                                  "KyCLAF_SwingOnOffButton" })
    {
        SCOPED_TRACE (lookName);
        auto look = makeLook (lookName);
        const auto rounded = captureOne (*look, 40, 30, "");
        const auto connected = captureOne (*look, 40, 30, "", "button", WidgetState::off, juce::Button::ConnectedOnLeft);

        // A rounded corner leaves its corner pixel to the backdrop; a connected one fills it.
        EXPECT_TRUE (kylook::coloursNear (rounded.getPixelAt (1, 1), black, 40));
        // With ConnectedOnLeft, the top-left corner pixel has the face colour of the interior at
        // (5, 15).
        EXPECT_TRUE (kylook::coloursNear (connected.getPixelAt (1, 1), connected.getPixelAt (5, 15), 3));
        // Only the left corners are squared; the top-right corner of the same image stays rounded.
        EXPECT_TRUE (kylook::coloursNear (connected.getPixelAt (38, 1), black, 40)); // right side still round

        // Width or height 1: no background at all.
        for (auto size : { juce::Point<int> (1, 20), juce::Point<int> (20, 1) })
        {
            const auto image = captureOne (*look, size.x, size.y, "", "button", WidgetState::on);
            // A tolerance of 0 with a count equal to the area means not one pixel is painted, even
            // in the on state.
            EXPECT_EQ (kylook::countNear (image, black, 0), size.x * size.y);
        }
    }
}

//==============================================================================
// Gallery sheets: each button look in its four states, and its variants.

namespace
{
// Each variant, a pair of text and component name, adds four captures in allStates order, labelled
// with the text and the state name. The width passed to the sheet is at least 90.
juce::Image buttonSheet (const juce::String& lookName, int w, int h, std::vector<std::pair<juce::String, juce::String>> variants)
{
    auto look = makeLook (lookName);
    kylook::LookStage stage;
    kylook::SheetBuilder sheet (juce::jmax (w, 90), h, 4, black);
    for (const auto& [text, name] : variants)
    {
        TestButton button (*look, text, name);
        stage.place (button, { 20, 20, w, h });
        for (auto s : kylook::allStates)
            sheet.add (juce::String ("\"") + text + "\" " + kylook::stateName (s), stage.captureButton (button, s));
    }
    return sheet.build();
}

// Stringizes the look name twice: once as the gallery label and once for makeLook. Look##Sheet
// gives each entry its own name inside this anonymous namespace.
#define KY_BUTTON_SHEET(Look, w, h, ...) \
    const kylook::GalleryEntry Look##Sheet (#Look, [] { return buttonSheet (#Look, w, h, { __VA_ARGS__ }); });

// Names such as "mutesolo", "Mster Chainer Select", "snapbutton" and "swingonoff" are the ones the
// looks or the tests above tell apart. "b" is a name no look responds to.
KY_BUTTON_SHEET (KyCLAF_FlatButton, 80, 30, { "Solo", "mutesolo" }, { "1", "Mster Chainer Select" }, { "<", "b" }, { ">", "b" })
KY_BUTTON_SHEET (KyCLAF_GridButton, 40, 30, { "", "step" })
KY_BUTTON_SHEET (KyCLAF_MenuButton, 80, 24, { "Menu", "b" }, { "<", "b" }, { ">", "b" })
KY_BUTTON_SHEET (KyCLAF_MidiMuteLearnButton, 80, 24, { "MIDI", "b" })
KY_BUTTON_SHEET (KyCLAF_MsliderCtrlButton, 40, 30, { "1", "b" }, { "2", "b" }, { "3", "b" }, { "4", "b" }, { "5", "b" })
KY_BUTTON_SHEET (KyCLAF_BlockChainerDirButton, 40, 30, { "1", "snapbutton" }, { "<", "b" }, { ">", "b" })
KY_BUTTON_SHEET (KyCLAF_SwingOnOffButton, 40, 30, { "1", "swingonoff" })
KY_BUTTON_SHEET (KyCLAF_RndRstButton, 60, 24, { "RND", "b" })
KY_BUTTON_SHEET (KyCLAF_TrkRndRstButton, 40, 16, { "R", "b" })
KY_BUTTON_SHEET (KyCLAF_TrkButton, 60, 24, { "Trk", "b" })
KY_BUTTON_SHEET (KyCLAF_TrkSelectButton, 60, 24, { "TRK1", "b" })
KY_BUTTON_SHEET (KyCLAF_CopyPasteButton, 60, 24, { "copy", "b" })
KY_BUTTON_SHEET (KyCLAF_SetAllMasterChainerButton, 20, 20, { "tri", "b" }, { "all", "b" })
KY_BUTTON_SHEET (KyCLAF_MasterTrkSnapButton, 40, 30, { "1", "b" })
} // namespace
