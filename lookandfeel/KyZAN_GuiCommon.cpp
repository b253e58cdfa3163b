/*
 * Defines the editor's shared palette, fixed once at static initialisation, and the helper that
 * gives a button its lit and unlit face and text colours in one call.
 */
#include "KyZAN_GuiCommon.h"

// Each value is written as 0xAARRGGBB, and every palette entry here is fully opaque.
const juce::Colour KyZAN_GuiCommon::mainBgColor_ (0xff232323);
const juce::Colour KyZAN_GuiCommon::mainPanelBgColor_ (0xff3f3f3f);
const juce::Colour KyZAN_GuiCommon::panelSeparetaLineColor_ (0xff474747);
const juce::Colour KyZAN_GuiCommon::upperPanelBgColor_ (0xff030303);
const juce::Colour KyZAN_GuiCommon::trkPartsBgColor_ (0xff2b2b2b);
const juce::Colour KyZAN_GuiCommon::trkPanelSectionBgColor_ (0xff2c2c2c);
const juce::Colour KyZAN_GuiCommon::buttonTextOffColor1_ (0xff606060);

// Tracks 4 to 8 are neither played nor shown; they share one grey.
const juce::Colour KyZAN_GuiCommon::trkColors_[8] = {
    juce::Colour (0xff4897d8), juce::Colour (0xffffdb5c), juce::Colour (0xfffa6e59), juce::Colour (0xff505050),
    juce::Colour (0xff505050), juce::Colour (0xff505050), juce::Colour (0xff505050), juce::Colour (0xff505050),
};

void KyZAN_GuiCommon::setButtonColours (juce::Button& button, juce::Colour on, juce::Colour off, juce::Colour textOn,
                                        juce::Colour textOff)
{
    // A TextButton paints the first face and text pair while its toggle state is on, and the
    // second pair while it is off.
    button.setColour (juce::TextButton::buttonOnColourId, on);
    button.setColour (juce::TextButton::buttonColourId, off);
    button.setColour (juce::TextButton::textColourOnId, textOn);
    button.setColour (juce::TextButton::textColourOffId, textOff);
}
