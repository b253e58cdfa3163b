/*
 * Shared drawing helpers for the button and menu looks. baseColour tints the framework's
 * background colour by focus and enablement and then contrasts it for down or over. The label and
 * face helpers fit text and fill faces inside the usual text area. drawFlatMenuItem paints one
 * popup-menu row and asks the caller's styleFor for the font, icon width and arrow size once the
 * row is inset.
 */
#include "KyCLAF_Paint.h"
#include "KyCLAF_Base.h"

juce::Colour KyCLAF_Paint::baseColour (const juce::Button& button, juce::Colour background,
                                       const BaseTint& tint, bool isOver, bool isDown)
{
    // Focus counts when the button or any of its children has it.
    auto base = background.withMultipliedSaturation (button.hasKeyboardFocus (true) ? tint.saturationFocused
                                                                                    : tint.saturationUnfocused)
                          .withMultipliedAlpha (button.isEnabled() ? tint.alphaEnabled : tint.alphaDisabled);

    // Down is tested before over, so a pressed and hovered button takes contrastDown. A zero
    // contrast skips its state and falls through to the next one.
    if (isDown && tint.contrastDown > 0.0f)
        return base.contrasting (tint.contrastDown);
    if (isOver && tint.contrastOver > 0.0f)
        return base.contrasting (tint.contrastOver);
    return base;
}

juce::Colour KyCLAF_Paint::textColour (const juce::Button& button, bool on)
{
    return button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
}

void KyCLAF_Paint::drawButtonLabel (juce::Graphics& g, const juce::Button& button, const juce::Font& font, bool on)
{
    g.setFont (font);
    g.setColour (textColour (button, on));
    KyCLAF_Base::drawCentredFittedText (g, button.getButtonText(),
                                        KyCLAF_Base::usualTextArea (button.getWidth(), button.getHeight()));
}

void KyCLAF_Paint::drawRoundedFace (juce::Graphics& g, const juce::Button& button, float cornerSize,
                                    int overOutlineAlpha, bool isOver, bool isDown)
{
    // The face fills the usual text area, not the full bounds, so it is inset as the text is.
    const auto inner = KyCLAF_Base::usualTextArea (button.getWidth(), button.getHeight()).toFloat();
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    g.setColour (isDown ? on : button.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (inner, cornerSize);

    if (isOver)
    {
        // A negative overOutlineAlpha keeps the on colour's own alpha; 0 to 255 replaces it.
        g.setColour (overOutlineAlpha < 0 ? on : on.withAlpha ((juce::uint8) overOutlineAlpha));
        g.drawRoundedRectangle (inner, cornerSize, 1.0f);
    }
}

void KyCLAF_Paint::drawFlatMenuItem (juce::Graphics& g, juce::LookAndFeel& look, const juce::Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                     bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColourToUse,
                                     const std::function<MenuItemStyle (juce::Rectangle<int>)>& styleFor)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Centres a one-pixel line vertically: a row 11 high drops 5 pixels from the top and fills
        // the next row of pixels.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (look.findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto textColour = textColourToUse != nullptr ? *textColourToUse
                                                       : look.findColour (juce::PopupMenu::textColourId);
    // One-pixel inset on every side, so adjacent highlighted rows keep a gap between them.
    auto r = area.reduced (1);

    // The highlight applies only to active items; an inactive item under the pointer is drawn as
    // dimmed text.
    if (isHighlighted && isActive)
    {
        g.setColour (look.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (look.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // Horizontal inset is a twentieth of the width, at most 5: a 60-pixel row gives 3.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    // The style is asked for only after the insets, so the font it gives is sized for the row that
    // actually holds the text.
    const auto style = styleFor (r);
    g.setFont (style.font);

    // The icon column is removed even with no icon or tick, which keeps the text of every item
    // aligned.
    auto iconArea = r.removeFromLeft (style.iconWidth).toFloat();
    if (icon != nullptr)
    {
        // An icon takes the place of the tick; a ticked item with an icon shows only the icon.
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        auto tick = look.getTickShape (1.0f);
        // The tick is scaled into the icon column, narrowed by a fifth of its width on each side.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        // The chevron is 0.6 of the font ascent tall and 0.6 of that wide, drawn at the left of a
        // strip removed from the right edge.
        const auto arrowH = 0.6f * style.submenuFontAscent;
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto y = (float) r.getCentreY();

        juce::Path path;
        path.startNewSubPath (x, y - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, y);
        path.lineTo (x, y + arrowH * 0.5f);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    // Three more pixels separate the text from the arrow, or from the right edge.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // The shortcut is right-aligned in the same row as the text, in a font three quarters as high
    // and slightly narrowed.
    if (shortcutKeyText.isNotEmpty())
    {
        auto f2 = style.font;
        f2.setHeight (f2.getHeight() * 0.75f);
        f2.setHorizontalScale (0.95f);
        g.setFont (f2);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
