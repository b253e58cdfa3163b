/*
 * Draws popup menus, menu bars and combo boxes in the flat style. Menu rows are painted by
 * KyCLAF_Paint::drawFlatMenuItem, given a callback that picks each row's font, line height and
 * ascent. getPopupMenuFont supplies that ascent and also sizes rows in getIdealPopupMenuItemSize.
 * Combo boxes get a filled, outlined body, two stacked triangles in the button area and a label
 * sized from the box height.
 */
#include "KyCLAF_FlatMenu.h"
#include "KyCLAF_Paint.h"

void KyCLAF_FlatMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // The ascent is read once, before the callback, and captured by reference.
    const auto ascent = getPopupMenuFont().getAscent();
    KyCLAF_Paint::drawFlatMenuItem (g, *this, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                    text, shortcutKeyText, icon, textColourToUse,
                                    [&] (juce::Rectangle<int> r)
                                    {
                                        // Font height from the item, capped so it fits the reduced row.
                                        const auto maxFontHeight = (float) r.getHeight() / 1.2f;
                                        // Worked example: with an area 24 high and a reduced row
                                        // 20 high, the cap is 16.67. The font at 0.75 * 24 = 18 is
                                        // lowered to 16.67, and the line height rounds to 17.
                                        auto font = boldFont ("Exo2 Medium", (float) (int) (0.75 * area.getHeight()));
                                        if (font.getHeight() > maxFontHeight)
                                            font.setHeight (maxFontHeight);
                                        return KyCLAF_Paint::MenuItemStyle { font, juce::roundToInt (maxFontHeight), ascent };
                                    });
}

juce::Font KyCLAF_FlatMenu::getPopupMenuFont()
{
    // A fixed height of 17 in the default face, whatever the menu.
    return juce::Font (17.0f);
}

void KyCLAF_FlatMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Separators are 50 wide and a tenth of the standard height, or 10 without one: a standard
        // height of 30 gives 3.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto font = getPopupMenuFont();
    if (standardMenuItemHeight > 0)
    {
        // The font is capped at the row height / 1.2: a standard height of 18 caps 17 to 15.
        if (font.getHeight() > (float) standardMenuItemHeight / 1.2f)
            font.setHeight ((float) standardMenuItemHeight / 1.2f);
        idealHeight = standardMenuItemHeight;
    }
    else
    {
        // With no standard height the row is 1.3 font heights: 17 * 1.3 = 22.1, rounded to 22.
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    }

    // The width is the ceiled text width plus two row heights of margin.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + idealHeight * 2;
}

void KyCLAF_FlatMenu::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent& menuBar)
{
    const auto colour = menuBar.findColour (juce::TextButton::buttonColourId).withAlpha (0.4f);
    juce::Rectangle<int> r (width, height);

    g.setColour (colour.contrasting (0.15f));
    // One-pixel lines are cut from the top and bottom first, so the gradient fills only the band
    // between them, while its coordinates still run from 0 to height.
    g.fillRect (r.removeFromTop (1));
    g.fillRect (r.removeFromBottom (1));

    g.setGradientFill (juce::ColourGradient::vertical (colour, 0.0f, colour.darker (0.2f), (float) height));
    g.fillRect (r);
}

void KyCLAF_FlatMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                    int buttonW, int buttonH, juce::ComboBox& box)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, 1.0f);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (bounds, 1.0f);

    const auto bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
    juce::Path arrows;
    // Up and down triangles span 30% to 70% of the button width. The tips sit at 25% and 75% of
    // its height, and the bases at 45% and 55%, leaving a gap in the middle.
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw, by + 0.55f * bh);

    // The arrows are drawn at 60% of the text alpha when enabled and 30% when disabled.
    g.setColour (box.findColour (juce::ComboBox::textColourId).withMultipliedAlpha (box.isEnabled() ? 0.6f : 0.3f));
    g.fillPath (arrows);
}

juce::Font KyCLAF_FlatMenu::getComboBoxFont (juce::ComboBox& box)
{
    // The point height is 63% of the box height, rounded: 30 gives 19.
    return pointHeightFont ("Exo2 Regular", (float) juce::roundToInt (0.63f * (float) box.getHeight()));
}

void KyCLAF_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth(), h = box.getHeight();
    // About 28% of the width is left on the right for the arrows: w 100 and h 30 give a label 72 x
    // 29 at (1, 1).
    label.setBounds (1, 1, w - juce::roundToInt (0.28f * (float) w), h - juce::roundToInt (0.03f * (float) h));
    label.setFont (getComboBoxFont (box));
    label.setMinimumHorizontalScale (0.1f);
}
