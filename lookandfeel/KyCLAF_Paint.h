#pragma once

#include <JuceHeader.h>

// Drawing pieces the button and menu looks share beyond those of KyCLAF_Base: the
// framework-style tinted base colour, the text colour by state, and the flat popup-menu item.
class KyCLAF_Paint
{
public:
    // How a look tints the background colour the framework hands it: saturation and alpha
    // multiplied by focus and enablement, then contrasted while down (or while over).
    struct BaseTint
    {
        float saturationFocused, saturationUnfocused;
        float alphaEnabled, alphaDisabled;
        float contrastDown, contrastOver; // 0 leaves the colour as it is
    };

    static juce::Colour baseColour (const juce::Button& button, juce::Colour background,
                                    const BaseTint& tint, bool isOver, bool isDown);

    // The button's own state is pressed (some text drawers test this, not the down argument).
    static bool isStateDown (const juce::Button& button) { return button.getState() == juce::Button::buttonDown; }

    // Text on colour or text off colour of a text button.
    static juce::Colour textColour (const juce::Button& button, bool on);

    // The button text in a font and the text on or off colour, fitted into the usual text area.
    static void drawButtonLabel (juce::Graphics& g, const juce::Button& button, const juce::Font& font, bool on);

    // A filled rounded face in the inner rectangle: the on colour while down, else the off
    // colour; while over, its outline in the on colour, with its alpha replaced when
    // overOutlineAlpha is 0 to 255 (kept as it is when negative).
    static void drawRoundedFace (juce::Graphics& g, const juce::Button& button, float cornerSize,
                                 int overOutlineAlpha, bool isOver, bool isDown);

    // Flat popup-menu item: separator line, highlight, icon or tick, submenu arrow, text and
    // shortcut. The look gives, for the item's reduced text row, the item font (already
    // sized), the icon column width and the ascent of its popup-menu font, which sizes the
    // submenu arrow.
    struct MenuItemStyle
    {
        juce::Font font;
        int iconWidth;
        float submenuFontAscent;
    };

    static void drawFlatMenuItem (juce::Graphics& g, juce::LookAndFeel& look, const juce::Rectangle<int>& area,
                                  bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                  bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                  const juce::Drawable* icon, const juce::Colour* textColourToUse,
                                  const std::function<MenuItemStyle (juce::Rectangle<int> textRow)>& styleFor);
};
