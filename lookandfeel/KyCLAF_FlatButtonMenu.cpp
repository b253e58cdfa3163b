/*
 * Draws a combo box as a flat outlined box with no arrow, and sizes and centres its label from the
 * box's width, not its height.
 */
#include "KyCLAF_FlatButtonMenu.h"
#include "KyCLAF_Paint.h"

void KyCLAF_FlatButtonMenu::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    comboBounds_ = box.getLocalBounds();
    const auto outline = box.findColour (juce::ComboBox::outlineColourId);

    g.setColour (outline.withAlpha ((juce::uint8) 0x11));
    g.fillRect (comboBounds_);

    g.setColour (outline.withAlpha ((juce::uint8) 0x66));
    g.drawRect (comboBounds_.toFloat(), 1.0f);
}

juce::Font KyCLAF_FlatButtonMenu::getComboBoxFont (juce::ComboBox& box)
{
    // Sized from the box's width: the box is a narrow square-ish button.
    return boldFont ("Exo2 Light", (float) juce::roundToInt (0.7f * (float) box.getWidth()));
}

void KyCLAF_FlatButtonMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label takes 98% of the width and the whole height. Width 40 gives a label 39 wide and a
    // font height of 28.
    label.setBounds (0, 0, (int) (0.98 * box.getWidth()), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    // A minimum scale of 0.1 lets long item texts squeeze far before they are cut.
    label.setMinimumHorizontalScale (0.1f);
    label.setBorderSize (juce::BorderSize<int> (1));
}
