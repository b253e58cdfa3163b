/*
 * Provides the drawing for alert windows, flat text buttons, popup menus and tooltips.
 * createAlertWindow builds the window and binds its keys, and drawAlertBox then paints its
 * background, icon, text, sheen and frame. getTooltipBounds and drawTooltip lay out text through
 * the same helper, so the measured size matches what is drawn. Popup items are painted by
 * KyCLAF_Paint::drawFlatMenuItem, with a style built from each item's row height.
 */
#include "KyCLAF_Main.h"
#include "KyCLAF_Paint.h"

juce::TextLayout LookAndFeelHelpers::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, juce::Font (13.0f, juce::Font::bold), colour);

    juce::TextLayout layout;
    // Balanced line lengths split wrapped text into lines of similar width rather than filling
    // each line in turn up to the 400-pixel limit.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

//==============================================================================
void KyCLAF_Main::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // Flat: only the toggle state chooses the colour; no hover or press shading.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                            : juce::TextButton::buttonColourId));
    g.fillRect (0, 0, button.getWidth(), button.getHeight());
}

void KyCLAF_Main::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();

    // The point height is 70% of the button height; e.g. h = 30 gives 21.
    const auto font = pointHeightFont ("Exo2 Medium", 0.7f * (float) h);
    g.setFont (font);
    // The look's own text colours, not the button's.
    g.setColour (findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                     : juce::TextButton::textColourOffId));

    // The vertical indent is 30% of the height, capped at 4; e.g. h = 30 gives min(4, 9) = 4,
    // which leaves 22 pixels for the text.
    const int yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const int cornerSize = juce::jmin (w, h) / 2;
    const int fontHeight = juce::roundToInt (0.6f * font.getHeight());
    // Each side indent is 2 plus half the corner size, or a quarter of it on a connected side,
    // capped at 60% of the font height; e.g. an 80 × 30 button has corner size 15, so an
    // unconnected side starts from 2 + 7 = 9.
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = w - leftIndent - rightIndent;

    // When the indents use up the whole width, no text is drawn. Otherwise the text is fitted on
    // at most one line.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, h - 2 * yIndent,
                          juce::Justification::centred, 1);
}

//==============================================================================
juce::AlertWindow* KyCLAF_Main::createAlertWindow (const juce::String& title, const juce::String& message,
                                                   const juce::String& button1, const juce::String& button2,
                                                   const juce::String& button3, juce::MessageBoxIconType iconType,
                                                   int numButtons, juce::Component* associatedComponent)
{
    // The window is created with new and returned to the caller.
    auto* alert = new juce::AlertWindow (title, message, iconType, associatedComponent);

    // A single button answers to both Escape and Return and returns 0.
    if (numButtons == 1)
    {
        alert->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
        return alert;
    }

    // Each button also answers to the lower-case key of its first letter, unless both
    // buttons begin with the same letter: then only the first one does.
    const juce::KeyPress shortcut1 ((int) juce::CharacterFunctions::toLowerCase (button1[0]), 0, 0);
    juce::KeyPress shortcut2 ((int) juce::CharacterFunctions::toLowerCase (button2[0]), 0, 0);
    // E.g. "Save" and "Skip" both give 's', so only Save answers to s.
    if (shortcut1 == shortcut2)
        shortcut2 = juce::KeyPress();

    // With two buttons, the first returns 1 and takes Return, and the second returns 0 and takes
    // Escape.
    if (numButtons == 2)
    {
        alert->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), shortcut1);
        alert->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), shortcut2);
    }
    else if (numButtons == 3)
    {
        // With three buttons, the results are 1, 2 and 0. Return is bound to none of them, and
        // Escape presses the third. Any other button count leaves the window without buttons.
        alert->addButton (button1, 1, shortcut1);
        alert->addButton (button2, 2, shortcut2);
        alert->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
    return alert;
}

void KyCLAF_Main::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                juce::TextLayout& textLayout)
{
    const int W = alert.getWidth(), H = alert.getHeight();
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    // The icon is at most 130 pixels. With extra components or more than two buttons it is also
    // limited to the text height plus 50; e.g. a 40-pixel text area with three buttons gives 90.
    int iconSize = juce::jmin (130, H + 20);
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);
    // The icon box starts at minus a tenth of its size, so it hangs past the window's top-left
    // corner and is partly cut off.
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);

    int textShift = 0;
    // When an icon is drawn, textShift moves the text 80 pixels right and narrows it by the same
    // amount.
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::uint32 colour;
        char character;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            character = '!';
            // The warning shape is a triangle with its apex at the top centre of the icon box; its
            // corners are then rounded by 5 pixels.
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            // Info icons get 'i'. Every other type that reaches this branch gets '?'. Both use a
            // circle.
            const bool info = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon;
            colour = info ? 0x605555ffu : 0x40b69900u;
            character = info ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
        }

        // The character is cut out of the shape (even-odd winding).
        juce::GlyphArrangement glyphs;
        // The glyph is fitted into the icon box at 90% of its height and appended to the shape's
        // path.
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, false);
        glyphs.createPath (icon);
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

        textShift = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + textShift, textArea.getY(),
                                              textArea.getWidth() - textShift, textArea.getHeight()).toFloat());

    // A light diagonal sheen over the left part, then the white frame.
    juce::Path sheen;
    // The sheen's top edge runs from 0 to 55% of the width and slants down to 10% at the bottom;
    // e.g. W = 400 gives x = 220 at the top and 40 at the bottom.
    sheen.startNewSubPath (0.0f, 0.0f);
    sheen.lineTo (0.55f * (float) W, 0.0f);
    sheen.lineTo (0.1f * (float) W, (float) H);
    sheen.lineTo (0.0f, (float) H);
    sheen.closeSubPath();
    g.setColour (juce::Colour (0x11ffffff));
    g.fillPath (sheen);

    g.setColour (juce::Colours::white);
    // The frame is 0.3% of the width and at least 1 pixel; e.g. 400 gives 1 (1.2 truncated) and
    // 1000 gives 3.
    g.drawRect (0, 0, W, H, alertFrameThickness (W));
}

int KyCLAF_Main::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

int KyCLAF_Main::getAlertWindowButtonHeight()
{
    // All alert fonts scale from this 28: the title and general font get a point height of 11.2
    // and the message font 19.6.
    return 28;
}

juce::Font KyCLAF_Main::getAlertWindowTitleFont()
{
    return pointHeightFont ("Exo2 Light", 0.4f * (float) getAlertWindowButtonHeight());
}

juce::Font KyCLAF_Main::getAlertWindowMessageFont()
{
    return pointHeightFont ("Exo2 Light", 0.7f * (float) getAlertWindowButtonHeight());
}

juce::Font KyCLAF_Main::getAlertWindowFont()
{
    return pointHeightFont ("Exo2 Light", 0.4f * (float) getAlertWindowButtonHeight());
}

//==============================================================================
void KyCLAF_Main::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // No minimum: narrow menus have no outline.
    g.setColour (juce::Colour (0xb0cccccc));
    // The thickness is truncated to whole pixels; e.g. a 200-pixel menu gets 1 and a 300-pixel
    // menu gets 2.
    g.drawRect (0, 0, width, height, popupMenuOutlineThickness (width));
}

void KyCLAF_Main::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // The ascent comes once from the menu font rather than from each item's font, and the lambda
    // captures it into every item's style.
    const auto ascent = getPopupMenuFont().getAscent();
    KyCLAF_Paint::drawFlatMenuItem (g, *this, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                    text, shortcutKeyText, icon, textColourToUse,
                                    [&] (juce::Rectangle<int> r)
                                    {
                                        // The item font is 47% of the row height, and the icon
                                        // width is the height divided by 1.3; e.g. a 26-pixel row
                                        // gives a 12.22-point font and a 20-pixel icon.
                                        const auto font = pointHeightFont ("Exo2 Light", 0.47f * (float) r.getHeight());
                                        const auto iconWidth = juce::roundToInt ((float) r.getHeight() / 1.3f);
                                        return KyCLAF_Paint::MenuItemStyle { font, iconWidth, ascent };
                                    });
}

//==============================================================================
juce::Rectangle<int> KyCLAF_Main::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    // The size is measured with the same layout drawTooltip uses. The black colour has no effect
    // on the measurement. Padding adds 14 pixels of width and 6 of height.
    const auto layout = LookAndFeelHelpers::layoutTooltipText (tipText, juce::Colours::black);
    const int w = (int) (layout.getWidth() + 14.0f);
    const int h = (int) (layout.getHeight() + 6.0f);

    // The tip goes w + 12 to the left of the pointer when the pointer is in the right half, else
    // 24 to the right. It goes h + 6 above when the pointer is in the lower half, else 6 below. It
    // is then pushed inside parentArea.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void KyCLAF_Main::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    // The layout is drawn over the whole tooltip, and its centred justification places the text.
    LookAndFeelHelpers::layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float) width, (float) height));
}
