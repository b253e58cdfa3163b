#pragma once

#include "KyCLAF_Base.h"

// Combo box drawn as a flat outlined button without arrow, its text centred in "Exo2 Light"
// and sized from the box's width. The popup menu is the framework's, in the plugin's faces.
class KyCLAF_FlatButtonMenu : public KyCLAF_Base
{
public:
    KyCLAF_FlatButtonMenu() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    juce::Rectangle<int> comboBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyCLAF_FlatButtonMenu)
};
