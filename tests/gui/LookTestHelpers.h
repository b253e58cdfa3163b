#pragma once

#include <JuceHeader.h>
#include <functional>
#include <vector>

// Helpers shared by the look tests: a scoped default look, rendering a component into an
// image, counting ink, and the gallery registry.
namespace kylook
{
// Makes a look the process's default for the scope (as the editor does), clearing JUCE's
// typeface cache on the way in and out so font lookups go through the look in charge.
class ScopedDefaultLook
{
public:
    explicit ScopedDefaultLook (juce::LookAndFeel& look)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~ScopedDefaultLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    JUCE_DECLARE_NON_COPYABLE (ScopedDefaultLook)
};

// Paints a component (and its children) into an ARGB image of its own size, over a
// background colour.
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

// Number of pixels in an area that differ from a colour.
inline int countPixelsNotEqual (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != colour)
                ++count;
    return count;
}

// Number of pixels in an area that equal a colour.
inline int countPixelsEqual (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    area = area.getIntersection (image.getBounds());
    return area.getWidth() * area.getHeight() - countPixelsNotEqual (image, colour, area);
}

inline juce::File outputFolder (const juce::String& sub = {})
{
    auto folder = juce::File (KYZAN_TEST_OUTPUT_DIR);
    if (sub.isNotEmpty())
        folder = folder.getChildFile (sub);
    folder.createDirectory();
    return folder;
}

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

//==============================================================================
// The gallery: every look registers a function that renders its sheet (its widgets in
// each state, laid out by the look's own test file). GalleryTests writes one PNG per entry
// into <build>/test-output/gallery/. Register from any test file with
//   static const kylook::GalleryEntry entry ("KyCLAF_Something", [] { ...; return image; });
struct GallerySheet
{
    juce::String name;
    std::function<juce::Image()> render;
};

inline std::vector<GallerySheet>& gallerySheets()
{
    static std::vector<GallerySheet> sheets;
    return sheets;
}

struct GalleryEntry
{
    GalleryEntry (juce::String name, std::function<juce::Image()> render)
    {
        gallerySheets().push_back ({ std::move (name), std::move (render) });
    }
};

// Lays widgets out in a grid of labelled cells for a gallery sheet: each cell shows a
// caption above the widget rendered at its own size.
class SheetBuilder
{
public:
    SheetBuilder (int cellWidth, int cellHeight, int columns, juce::Colour background = juce::Colour (0xff232323))
        : cellW (cellWidth), cellH (cellHeight), cols (columns), bg (background) {}

    void add (const juce::String& caption, juce::Component& component)
    {
        cells.push_back ({ caption, render (component, bg) });
    }

    void add (const juce::String& caption, const juce::Image& image)
    {
        cells.push_back ({ caption, image });
    }

    juce::Image build() const
    {
        const int rows = juce::jmax (1, ((int) cells.size() + cols - 1) / cols);
        const int captionH = 16, pad = 8;
        juce::Image sheet (juce::Image::ARGB, cols * (cellW + pad) + pad, rows * (cellH + captionH + pad) + pad, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff101010));
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const int x = pad + (int) (i % (size_t) cols) * (cellW + pad);
            const int y = pad + (int) (i / (size_t) cols) * (cellH + captionH + pad);
            g.setColour (juce::Colours::lightgrey);
            g.setFont (juce::Font (12.0f));
            g.drawText (cells[i].caption, x, y, cellW, captionH, juce::Justification::centredLeft, true);
            g.drawImageAt (cells[i].image, x, y + captionH);
        }
        return sheet;
    }

private:
    struct Cell
    {
        juce::String caption;
        juce::Image image;
    };

    int cellW, cellH, cols;
    juce::Colour bg;
    std::vector<Cell> cells;
};
} // namespace kylook
