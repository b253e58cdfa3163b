#include <gtest/gtest.h>
#include "KyCLAF_Base.h"
#include "LookTestHelpers.h"
#include "RealMouse.h"

namespace
{
struct PlainLook : KyCLAF_Base {};

// What the typeface table must give for each name asked for: the face's family and style
// as the font file names them.
struct TypefaceCase
{
    const char* asked;
    const char* family;
    const char* style;
};

const TypefaceCase typefaceCases[] = {
    { "Exo2 Thin",            "Exo 2",  "Thin" },
    { "Exo2 Thin Italic",     "Exo 2",  "Thin Italic" },
    { "Exo2 ExLight",         "Exo 2",  "ExtraLight" },
    { "Exo2 ExLight Italic",  "Exo 2",  "ExtraLight Italic" },
    { "Exo2 Light",           "Exo 2",  "Light" },
    { "Exo2 Light Italic",    "Exo 2",  "Light Italic" },
    { "Exo2 Regular",         "Exo 2",  "Regular" },
    { "Exo2 Medium",          "Exo 2",  "Medium" },
    { "Exo2 Medium Italic",   "Exo 2",  "Medium Italic" },
    { "Exo2 SemiBold",        "Exo 2",  "SemiBold" },
    { "Exo2 SemiBold Italic", "Exo 2",  "SemiBold Italic" },
    { "Exo2 Bold",            "Exo 2",  "Bold" },
    { "Exo2 Bold Italic",     "Exo 2",  "Bold Italic" },
    { "Exo2 ExBold",          "Exo 2",  "ExtraBold" },
    { "Exo2 ExBold Italic",   "Exo 2",  "ExtraBold Italic" },
    { "Exo2 Black",           "Exo 2",  "Black" },
    { "Exo2 Black Italic",    "Exo 2",  "Black Italic" },
    { "logofont",             "Kavoon", "Regular" },
    // Every other name falls back to Exo 2 Regular: case and blanks count, and so do the
    // names some looks ask for that the table does not hold.
    { "exo2 medium",          "Exo 2",  "Regular" },
    { "Exo2 Medium ",         "Exo 2",  "Regular" },
    { "Exo2 RegularR",        "Exo 2",  "Regular" },
    { "Robot Medium",         "Exo 2",  "Regular" },
    { "Robot Bold",           "Exo 2",  "Regular" },
    { "",                     "Exo 2",  "Regular" },
    { "<Sans-Serif>",         "Exo 2",  "Regular" },
};
} // namespace

TEST (KyCLAF_Base, TypefaceTableGivesEachNamedFaceAndFallsBackToExo2Regular)
{
    PlainLook look;
    for (const auto& c : typefaceCases)
    {
        SCOPED_TRACE (std::string ("asked for \"") + c.asked + "\"");
        for (int flags : { (int) juce::Font::plain, (int) juce::Font::bold, juce::Font::bold | juce::Font::italic })
        {
            // Neither the style flags nor the height choose the face.
            auto typeface = look.getTypefaceForFont (juce::Font (c.asked, 13.0f, flags));
            ASSERT_NE (typeface, nullptr);
            EXPECT_EQ (typeface->getName(), c.family);
            EXPECT_EQ (typeface->getStyle(), c.style);
        }
    }

    // The table itself: every row names an embedded file, no name twice.
    juce::StringArray names;
    for (const auto& entry : KyCLAF_Base::typefaceTable())
    {
        EXPECT_TRUE (names.addIfNotAlreadyThere (entry.typefaceName)) << entry.typefaceName;
        EXPECT_NE (KyCLAF_Base::createEmbeddedTypeface (entry.typefaceName), nullptr) << entry.resourceFile;
    }
    EXPECT_EQ (names.size(), KyCLAF_Base::numTypefaces);
}

TEST (KyCLAF_Base, TextSetInAnEmbeddedFaceLeavesRealInkOnScreen)
{
    PlainLook look;
    kylook::ScopedDefaultLook scopedDefault (look);

    // Draws a word into a real window's component and counts the ink in a snapshot.
    struct TextComponent : juce::Component
    {
        juce::String typefaceName { "Exo2 Regular" }; // also for the paint when it is first shown
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (typefaceName, 40.0f, juce::Font::bold));
            g.drawText ("Kyzan 1234", getLocalBounds(), juce::Justification::centred, false);
        }
    };

    TextComponent text;
    text.setSize (320, 60);
    kymouse::showOnScreen (text, { 200, 300 });

    std::map<juce::String, int> ink;
    for (const char* name : { "Exo2 Thin", "Exo2 Regular", "Exo2 Black", "logofont", "No Such Face" })
    {
        text.typefaceName = name;
        text.repaint();
        auto image = text.createComponentSnapshot (text.getLocalBounds());
        ink[name] = kylook::countPixelsNotEqual (image, juce::Colours::black);

        // What the X server shows in the window becomes the same picture once it has painted.
        std::vector<unsigned int> screen;
        long onScreen = -1;
        const auto topLeft = text.getScreenPosition();
        const auto tolerance = 0.02 * ink[name] + 5;
        kytest::pumpUntil ([&] {
            if (! kymouse::grabScreen (topLeft.x, topLeft.y, text.getWidth(), text.getHeight(), screen))
                return false;
            onScreen = (long) std::count_if (screen.begin(), screen.end(), [] (unsigned int p) { return p != 0; });
            return std::abs ((double) onScreen - ink[name]) <= tolerance;
        });
        EXPECT_NEAR ((double) onScreen, (double) ink[name], tolerance) << name;
        kylook::writePng (image, kylook::outputFolder ("typefaces").getChildFile (juce::String (name).replaceCharacter (' ', '_') + ".png"));
    }

    EXPECT_GT (ink["Exo2 Regular"], 500);
    // Heavier weights leave more ink; the display face differs from Exo 2; an unknown name
    // draws exactly what Exo 2 Regular draws.
    EXPECT_LT (ink["Exo2 Thin"], ink["Exo2 Regular"]);
    EXPECT_LT (ink["Exo2 Regular"], ink["Exo2 Black"]);
    EXPECT_NE (ink["logofont"], ink["Exo2 Regular"]);
    EXPECT_EQ (ink["No Such Face"], ink["Exo2 Regular"]);
}

TEST (KyCLAF_Base, DirectionChevronFollowsTheAreaSizeAndMirrorsAboutItsCentre)
{
    struct DirCase
    {
        juce::Rectangle<float> area;
        bool mirrored;
        float left, top, right, bottom; // bounds of the two segments
        float tipX;                     // x of the middle point
        float thickness;
    };
    const DirCase cases[] = {
        { { 0, 0, 20, 10 }, false, 8.2f, 3.3f, 15.4f, 7.3f, 15.4f, 1.0f },
        { { 0, 0, 20, 10 }, true,  4.6f, 3.3f, 11.8f, 7.3f, 4.6f,  1.0f },
        { { 4, 0, 20, 10 }, false, 8.2f, 3.3f, 15.4f, 7.3f, 15.4f, 1.0f },
        { { 4, 0, 20, 10 }, true,  12.6f, 3.3f, 19.8f, 7.3f, 12.6f, 1.0f },
        { { 0, 0, 20, 40 }, false, 8.2f, 13.2f, 15.4f, 29.2f, 15.4f, 3.6f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString() + (c.mirrored ? " mirrored" : ""));
        const auto path = KyCLAF_Base::makeDirPath (c.area, c.mirrored);
        const auto bounds = path.getBounds();
        EXPECT_NEAR (bounds.getX(), c.left, 1.0e-4);
        EXPECT_NEAR (bounds.getY(), c.top, 1.0e-4);
        EXPECT_NEAR (bounds.getRight(), c.right, 1.0e-4);
        EXPECT_NEAR (bounds.getBottom(), c.bottom, 1.0e-4);
        EXPECT_NEAR (KyCLAF_Base::dirPathThickness (c.area.getHeight()), c.thickness, 1.0e-5);

        juce::Path::Iterator it (path);
        std::vector<juce::Point<float>> points;
        while (it.next())
            if (it.elementType != juce::Path::Iterator::closePath)
                points.push_back ({ it.x1, it.y1 });
        ASSERT_EQ (points.size(), 3u); // an open chevron: two segments, never closed
        EXPECT_NEAR (points[1].x, c.tipX, 1.0e-4);
    }

    // Stroked: a right chevron in a 40x40 cell has ink right of centre near its tip and none
    // at the mirrored spot.
    PlainLook look;
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        juce::Rectangle<float> area (0, 0, 40, 40);
        look.drawDirPath (g, area, false);
    }
    EXPECT_GT (image.getPixelAt (30, 21).getAlpha(), 128);
    EXPECT_EQ (image.getPixelAt (10, 21).getAlpha(), 0);
}

TEST (KyCLAF_Base, BubbleArrowAndPopupBorderAndSliderPopupFont)
{
    EXPECT_FLOAT_EQ (KyCLAF_Base::bubbleArrowBaseWidth ({ 0, 0, 200, 50 }), 10.0f);
    EXPECT_FLOAT_EQ (KyCLAF_Base::bubbleArrowBaseWidth ({ 0, 0, 200, 100 }), 15.0f);

    PlainLook look;
    EXPECT_EQ (look.getPopupMenuBorderSize(), 0);
    juce::PopupMenu::Options options;
    EXPECT_EQ (look.getPopupMenuBorderSizeWithOptions (options), 0);

    juce::Slider slider;
    slider.setSize (100, 40);
    const auto font = look.getSliderPopupFont (slider);
    EXPECT_EQ (font.getTypefaceName(), "Robot Medium");
    EXPECT_FLOAT_EQ (font.getHeight(), 10.0f);
    EXPECT_TRUE (font.isBold());

    // A bubble drawn in a real bubble component fills in its background colour.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = 200; h = 50; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::red);
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colours::blue);
    bubble.setSize (220, 80);
    juce::Image image (juce::Image::ARGB, 220, 80, true);
    {
        juce::Graphics g (image);
        look.drawBubble (g, bubble, { 110.0f, 79.0f }, { 10.0f, 10.0f, 200.0f, 50.0f });
    }
    EXPECT_EQ (image.getPixelAt (110, 35), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (110, 70), juce::Colours::red);  // the arrow towards the tip
    EXPECT_EQ (image.getPixelAt (40, 70).getAlpha(), 0);          // beside the arrow: nothing
}

TEST (KyCLAF_Base, EdgeAwareOutlineKeepsConnectedCornersSquare)
{
    struct OutlineCase
    {
        int flags;
        bool topLeftSquare, topRightSquare, bottomLeftSquare, bottomRightSquare;
    };
    using B = juce::Button;
    const OutlineCase cases[] = {
        { 0,                                         false, false, false, false },
        { B::ConnectedOnLeft,                        true,  false, true,  false },
        { B::ConnectedOnRight,                       false, true,  false, true },
        { B::ConnectedOnLeft | B::ConnectedOnRight,  true,  true,  true,  true },
        { B::ConnectedOnTop,                         true,  true,  false, false },
        { B::ConnectedOnBottom,                      false, false, true,  true },
    };

    juce::TextButton button;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flags);
        button.setConnectedEdges (c.flags);
        const auto outline = KyCLAF_Base::makeEdgeAwareOutline (button, 40.0f, 20.0f);
        // A square corner holds the point just inside it; a 4-pixel rounding does not.
        EXPECT_EQ (outline.contains (0.6f, 0.6f), c.topLeftSquare);
        EXPECT_EQ (outline.contains (39.4f, 0.6f), c.topRightSquare);
        EXPECT_EQ (outline.contains (0.6f, 19.4f), c.bottomLeftSquare);
        EXPECT_EQ (outline.contains (39.4f, 19.4f), c.bottomRightSquare);
    }

    EXPECT_TRUE (KyCLAF_Base::makeEdgeAwareOutline (button, 1.0f, 20.0f).isEmpty());
    EXPECT_TRUE (KyCLAF_Base::makeEdgeAwareOutline (button, 40.0f, 1.0f).isEmpty());
}

namespace
{
// Gallery sheet: one line per typeface name of the table (plus a fallback), and chevrons.
const kylook::GalleryEntry typefaceSheet ("KyCLAF_Base", [] {
    const int lineH = 30;
    const int rows = KyCLAF_Base::numTypefaces + 2;
    juce::Image image (juce::Image::ARGB, 520, rows * lineH + 60, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff232323));
    int y = 0;
    juce::StringArray names;
    for (const auto& entry : KyCLAF_Base::typefaceTable())
        names.add (entry.typefaceName);
    names.add ("Robot Medium (fallback)");
    names.add ("exo2 black (fallback)");
    for (const auto& name : names)
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (name.upToFirstOccurrenceOf (" (", false, false), 22.0f, juce::Font::bold));
        g.drawText (name + "  Kyzan 0123", 8, y, 504, lineH, juce::Justification::centredLeft, false);
        y += lineH;
    }
    PlainLook look;
    g.setColour (juce::Colour (0xffdddddd));
    for (int i = 0; i < 4; ++i)
    {
        // The chevron's points come from the area's size alone, so each cell gets its own origin.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (8 + i * 60, y + 5);
        juce::Rectangle<float> area (0.0f, 0.0f, 50.0f - (float) i * 10.0f, 50.0f);
        g.drawRect (area, 1.0f);
        look.drawDirPath (g, area, i % 2 == 1);
    }
    return image;
});
} // namespace
