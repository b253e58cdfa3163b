/*
 * Implements the shared look base. Font requests go through a fixed table from typeface name to
 * resource file, and the face is built from the embedded bytes, or from the system sans-serif face
 * when none are found. Popup menu windows are reported to KyPopupMenuWindows as they are prepared,
 * and the destructor asks it to dismiss the menus this look drew. The static helpers (chevron
 * path, edge-aware outline, fonts, fitted text) are what derived looks call from their draw
 * overrides.
 */
#include "KyCLAF_Base.h"
#include "KyPopupMenuWindows.h"

#if KYZAN_HAS_BINARY_DATA
 #include "BinaryData.h"
#endif

namespace
{
// The embedded bytes of a resource file, looked up by its original file name so that a
// missing file degrades to the system face instead of failing the build.
const void* findResource (const char* fileName, int& size)
{
    // Size is zeroed first, so a caller sees 0 whenever no resource matches.
    size = 0;
   #if KYZAN_HAS_BINARY_DATA
    // This is a linear scan by exact file name, and the first match wins; getNamedResource sets
    // size for that entry.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (std::strcmp (BinaryData::originalFilenames[i], fileName) == 0)
            return BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
   #else
    juce::ignoreUnused (fileName);
   #endif
    return nullptr;
}
} // namespace

const std::array<KyCLAF_Base::TypefaceEntry, KyCLAF_Base::numTypefaces>& KyCLAF_Base::typefaceTable()
{
    // A function-local static, built once on first use. Rows keep their order because
    // fallbackTypefaceIndex points at row 6.
    static const std::array<TypefaceEntry, numTypefaces> table { {
        { "Exo2 Thin",            "Exo2-Thin.ttf" },
        { "Exo2 Thin Italic",     "Exo2-ThinItalic.ttf" },
        { "Exo2 ExLight",         "Exo2-ExtraLight.ttf" },
        { "Exo2 ExLight Italic",  "Exo2-ExtraLightItalic.ttf" },
        { "Exo2 Light",           "Exo2-Light.ttf" },
        { "Exo2 Light Italic",    "Exo2-LightItalic.ttf" },
        { "Exo2 Regular",         "Exo2-Regular.ttf" },
        { "Exo2 Medium",          "Exo2-Medium.ttf" },
        { "Exo2 Medium Italic",   "Exo2-MediumItalic.ttf" },
        { "Exo2 SemiBold",        "Exo2-SemiBold.ttf" },
        { "Exo2 SemiBold Italic", "Exo2-SemiBoldItalic.ttf" },
        { "Exo2 Bold",            "Exo2-Bold.ttf" },
        { "Exo2 Bold Italic",     "Exo2-BoldItalic.ttf" },
        { "Exo2 ExBold",          "Exo2-ExtraBold.ttf" },
        { "Exo2 ExBold Italic",   "Exo2-ExtraBoldItalic.ttf" },
        { "Exo2 Black",           "Exo2-Black.ttf" },
        { "Exo2 Black Italic",    "Exo2-BlackItalic.ttf" },
        { "logofont",             "Kavoon-Regular.ttf" },
    } };
    return table;
}

int KyCLAF_Base::typefaceIndexFor (const juce::String& typefaceName)
{
    const auto& table = typefaceTable();
    // This is an exact, case-sensitive compare, so any name outside the table, even one differing
    // only in case, gets the fallback row.
    for (int i = 0; i < numTypefaces; ++i)
        if (typefaceName == table[(size_t) i].typefaceName)
            return i;
    return fallbackTypefaceIndex;
}

juce::Typeface::Ptr KyCLAF_Base::createEmbeddedTypeface (const juce::String& typefaceName)
{
    // The index is always 0 to 17 (a match or the fallback), so the lookup stays inside the table.
    const auto& entry = typefaceTable()[(size_t) typefaceIndexFor (typefaceName)];
    int size = 0;
    // A new face is built from the bytes on every call, and nothing here caches it. No bytes, or
    // zero size, gives nullptr.
    if (const void* data = findResource (entry.resourceFile, size); data != nullptr && size > 0)
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    return nullptr;
}

KyCLAF_Base::KyCLAF_Base() = default;
KyCLAF_Base::~KyCLAF_Base()
{
    // No menu outlives the look that draws it.
    KyPopupMenuWindows::dismissMenusDrawnBy (*this);
}

juce::Typeface::Ptr KyCLAF_Base::getTypefaceForFont (const juce::Font& font)
{
    // Because unknown names map to the fallback row, every name gets an embedded face whenever the
    // resources exist. For example, "Robot Medium" from getSliderPopupFont is drawn in the "Exo2
    // Regular" face.
    if (auto typeface = createEmbeddedTypeface (font.getTypefaceName()))
        return typeface;

    // Built without the fonts: the system's sans-serif face. An unknown family name would
    // draw nothing on Linux, so the name is replaced rather than passed on.
    juce::Font systemFont (font);
    systemFont.setTypefaceName (juce::Font::getDefaultSansSerifFontName());
    return juce::LookAndFeel_V4::getTypefaceForFont (systemFont);
}

float KyCLAF_Base::bubbleArrowBaseWidth (const juce::Rectangle<float>& body)
{
    // The smallest of 15, a fifth of the width and a fifth of the height: a 100 x 40 body gives
    // min(15, 20, 8) = 8.
    return juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f);
}

void KyCLAF_Base::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                              const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    // The member path is reused across calls, so it is cleared to drop the previous bubble's
    // shape.
    scratchPath_.clear();
    // The bounding area is the body joined with a 1 x 1 box at the tip, so the arrow can reach the
    // tip.
    scratchPath_.addBubble (body.reduced (0.5f), body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }),
                            tip, 1.0f, bubbleArrowBaseWidth (body));

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (scratchPath_);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (scratchPath_, juce::PathStrokeType (1.0f));
}

juce::Component* KyCLAF_Base::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    KyPopupMenuWindows::menuOptionsSeen (options);
    return juce::LookAndFeel_V4::getParentComponentForMenuOptions (options);
}

void KyCLAF_Base::preparePopupMenuWindow (juce::Component& window)
{
    juce::LookAndFeel_V4::preparePopupMenuWindow (window);
    KyPopupMenuWindows::menuWindowBuilt (window);
}

void KyCLAF_Base::drawLasso (juce::Graphics& g, juce::Component& lasso)
{
    g.fillAll (lasso.findColour (0x1000440 /* lasso fill */));
    g.setColour (lasso.findColour (0x1000441 /* lasso outline */));
    g.drawRect (lasso.getLocalBounds().toFloat(), 1.0f);
}

int KyCLAF_Base::getPopupMenuBorderSize()
{
    // Zero border, so menu items reach the window edge.
    return 0;
}

juce::Font KyCLAF_Base::getSliderPopupFont (juce::Slider& slider)
{
    // The height is a quarter of the slider's, for example 10 for a 40-pixel slider.
    return boldFont ("Robot Medium", (float) slider.getHeight() * 0.25f);
}

juce::Path KyCLAF_Base::makeDirPath (const juce::Rectangle<float>& area, bool mirrored)
{
    const float w = area.getWidth();
    const float h = area.getHeight();

    juce::Path path;
    // The points use only the area's width and height, not its position. With w = 20 they run from
    // x 8.2 to a tip at 15.4.
    path.startNewSubPath (0.41f * w, 0.33f * h);
    path.lineTo (0.77f * w, 0.53f * h);
    path.lineTo (0.41f * w, 0.73f * h);

    if (mirrored)
    {
        // Mirroring maps x to 2 * axis - x. With x 0 and w 20 the axis is 10, so 8.2 becomes 11.8
        // and the tip 15.4 becomes 4.6, which points left.
        const float axis = area.getX() + 0.5f * w;
        path.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (2.0f * axis, 0.0f));
    }
    return path;
}

float KyCLAF_Base::dirPathThickness (float areaHeight)
{
    // 9% of the height, never thinner than 1: a height of 8 gives 0.72, raised to 1.
    return juce::jmax (1.0f, 0.09f * areaHeight);
}

void KyCLAF_Base::drawDirPath (juce::Graphics& g, juce::Rectangle<float>& area, bool mirrored)
{
    g.strokePath (makeDirPath (area, mirrored),
                  juce::PathStrokeType (dirPathThickness (area.getHeight()),
                                        juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font KyCLAF_Base::pointHeightFont (const juce::String& typefaceName, float pointHeight)
{
    return juce::Font (typefaceName, 1.0f, juce::Font::bold).withPointHeight (pointHeight);
}

juce::Font KyCLAF_Base::boldFont (const juce::String& typefaceName, float height)
{
    return juce::Font (typefaceName, height, juce::Font::bold);
}

juce::Path KyCLAF_Base::makeEdgeAwareOutline (const juce::Button& button, float w, float h, float cornerSize)
{
    juce::Path outline;
    if (w - 1.0f <= 0.0f || h - 1.0f <= 0.0f)
        return outline;

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    // A corner is rounded only when neither of its two sides is connected. A button connected on
    // its left gets square top-left and bottom-left corners.
    outline.addRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, cornerSize, cornerSize,
                                 ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    return outline;
}

juce::Rectangle<int> KyCLAF_Base::usualTextArea (int w, int h)
{
    return { 1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2) };
}

void KyCLAF_Base::drawCentredFittedText (juce::Graphics& g, const juce::String& text,
                                         juce::Rectangle<int> area, float minimumHorizontalScale)
{
    // Text too wide is first squeezed horizontally down to minimumHorizontalScale and only then
    // cut short.
    g.drawFittedText (text, area, juce::Justification::centred, 1, minimumHorizontalScale);
}
