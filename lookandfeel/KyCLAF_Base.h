#pragma once

#include <JuceHeader.h>
#include <array>

// Base of every look of the plugin. It maps typeface names onto the embedded Exo 2 and
// Kavoon faces, gives bubbles, lassos, popup-menu borders and slider pop-ups the plugin's
// settings, and offers the drawing helpers the looks share (fonts sized by point height,
// the edge-aware rounded outline, fitted text, the direction chevron).
//
// Looks are held by value by the component that owns the widgets they draw; the owner
// resets its widgets' looks before the look is destroyed. All drawing happens on the
// message thread (or with it locked while OpenGL renders).
class KyCLAF_Base : public juce::LookAndFeel_V4,
                    public juce::DeletedAtShutdown
{
public:
    // One row of the typeface table: the name a font asks for and the embedded file it gets.
    struct TypefaceEntry
    {
        const char* typefaceName;
        const char* resourceFile;
    };

    static constexpr int numTypefaces = 18;

    // The typeface table in lookup order. A name not in it gets `fallbackTypefaceIndex`.
    static const std::array<TypefaceEntry, numTypefaces>& typefaceTable();
    static constexpr int fallbackTypefaceIndex = 6; // "Exo2 Regular"

    // Index into the table for a typeface name: exact, case-sensitive, whole-string match;
    // anything else gives the fallback.
    static int typefaceIndexFor (const juce::String& typefaceName);

    // The embedded face for a typeface name, or nullptr when the plugin was built without
    // its font resources.
    static juce::Typeface::Ptr createEmbeddedTypeface (const juce::String& typefaceName);

    KyCLAF_Base();
    ~KyCLAF_Base() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawLasso (juce::Graphics&, juce::Component&) override;
    // Every menu window a look draws is reported with the component it opens at, so an
    // editor closes its own menus only (KyPopupMenuWindows).
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    void preparePopupMenuWindow (juce::Component&) override;
    int getPopupMenuBorderSize() override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    // Strokes a right-pointing chevron (left-pointing when mirrored) in g's current colour.
    // The chevron's points come from the area's size; mirroring reflects them about the
    // area's vertical centre line.
    void drawDirPath (juce::Graphics&, juce::Rectangle<float>& area, bool mirrored);

    // The chevron drawDirPath strokes, and its stroke thickness.
    static juce::Path makeDirPath (const juce::Rectangle<float>& area, bool mirrored);
    static float dirPathThickness (float areaHeight);

    // Width of a bubble's arrow base for a bubble body.
    static float bubbleArrowBaseWidth (const juce::Rectangle<float>& body);

    //==============================================================================
    // Helpers shared by the looks.

    // A bold font of the named typeface, made at height 1 and then given a point height.
    static juce::Font pointHeightFont (const juce::String& typefaceName, float pointHeight);
    // A bold font of the named typeface with the given (non-point) height.
    static juce::Font boldFont (const juce::String& typefaceName, float height);

    // The rounded outline of a button of size w x h with corner size `cornerSize`: a corner
    // stays square where the button is connected on one of its two sides. Empty when
    // w - 1 or h - 1 is not positive.
    static juce::Path makeEdgeAwareOutline (const juce::Button&, float w, float h, float cornerSize = 4.0f);

    // The usual text area of a widget: (1, 1, max(0, w - 2), max(0, h - 2)).
    static juce::Rectangle<int> usualTextArea (int w, int h);

    // Draws text fitted into an area, centred, one line at most.
    static void drawCentredFittedText (juce::Graphics&, const juce::String& text,
                                       juce::Rectangle<int> area, float minimumHorizontalScale = 0.3f);

private:
    juce::Path scratchPath_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_Base)
};
