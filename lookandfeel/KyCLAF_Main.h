#pragma once

#include "KyCLAF_Base.h"

// The editor's general look: alert windows, plain text buttons, popup menus and tooltips.
// The editor makes one instance the process's default look (so it also resolves every font
// through the typeface table) and uses another for its main and preset menus. The look sets
// no colours of its own; the editor sets them.
class KyCLAF_Main : public KyCLAF_Base
{
public:
    KyCLAF_Main() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColourToUse) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Thickness of a popup menu's outline for a menu width (0 below 143 pixels).
    static int popupMenuOutlineThickness (int width) { return (int) (0.007 * width); }
    // Thickness of an alert window's white frame for its width.
    static int alertFrameThickness (int width) { return juce::jmax (1, (int) (0.003 * width)); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_Main)
};

namespace LookAndFeelHelpers
{
// A tooltip's text: centred, bold, 13 high, lines balanced within 400 pixels.
juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);
} // namespace LookAndFeelHelpers
