/*
 * Builds one row of eight note combos, each listing the 128 MIDI notes with item id note + 1,
 * coloured from its track and sharing one popup look. The owner sets rowIndex_ and then calls
 * addComboListener, which derives each combo's component id from that index. resized places the
 * "SetN :" label at the left and centres the combos in the space to its right.
 */
#include "KyZAN_TrkNotesSettingUnit.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"

using kylayout::scaled;

// The name cycles every 12 notes and the octave is note / 12 - 2. So 60 gives "C" and 3, which is
// "C3"; 127 gives "G" and 8; and 0 gives "C-2".
juce::String KyZAN_TrkNotesSettingUnit::noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

KyZAN_TrkNotesSettingUnit::KyZAN_TrkNotesSettingUnit()
{
    for (int i = 0; i < numTracks; ++i)
    {
        auto& combo = noteCombos_[(size_t) i];
        addAndMakeVisible (combo);
        combo.setName ("Track Output Note");
        combo.setLookAndFeel (&comboLook_);
        combo.setEditableText (false);
        combo.setJustificationType (juce::Justification::centred);
        combo.setScrollWheelEnabled (true);
        combo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff080808));

        // Ids start at 1 because a combo box reserves id 0 for no selection.
        for (int note = 0; note < numNotes; ++note)
            combo.addItem (noteName (note), note + 1);

        const auto trackColour = trkColors_[i];
        combo.setColour (juce::ComboBox::textColourId, kylayout::lighten (trackColour, 0.8333333f));
        combo.setColour (juce::ComboBox::outlineColourId, trackColour.withAlpha ((juce::uint8) 0x73));
    }

    // One look serves all eight combos, so the popup colours are set once, after the loop.
    comboLook_.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffdddddd));
    comboLook_.setColour (juce::PopupMenu::textColourId, juce::Colour (0xff121212));
    comboLook_.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffdddddd));
    comboLook_.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff080808));

    setOpaque (true);
}

KyZAN_TrkNotesSettingUnit::~KyZAN_TrkNotesSettingUnit()
{
    // This body runs before any member is destroyed; comboLook_ is declared after the combos and
    // so is destroyed before them.
    for (auto& combo : noteCombos_)
        combo.setLookAndFeel (nullptr);
}

void KyZAN_TrkNotesSettingUnit::addComboListener (juce::ComboBox::Listener* listener)
{
    for (int i = 0; i < numTracks; ++i)
    {
        auto& combo = noteCombos_[(size_t) i];
        // Row index 2 and combo 4 give "trkoutnote_set3_trk5", so rowIndex_ must already hold its
        // final value.
        combo.setComponentID ("trkoutnote_set" + juce::String (rowIndex_ + 1) + "_trk" + juce::String (i + 1));
        combo.addListener (listener);
    }
}

void KyZAN_TrkNotesSettingUnit::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
    g.setColour (juce::Colour (0xffaaaaaa));
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Light", (float) scaled (0.5f, labelBounds_.getHeight())));
    // Rows are labelled from 1: rowIndex_ 2 draws "Set3 :".
    KyCLAF_Base::drawCentredFittedText (g, "Set" + juce::String (rowIndex_ + 1) + " :", labelBounds_);
}

void KyZAN_TrkNotesSettingUnit::resized()
{
    const int W = getWidth(), H = getHeight();
    const int m = scaled (0.03f, H);
    labelBounds_ = { m, m, juce::jmax (0, W - 2 * m) - scaled (0.92f, W), juce::jmax (0, H - 2 * m) };

    const int g = juce::jmax (1, scaled (0.15f, H));
    const int hc = juce::jmax (0, labelBounds_.getHeight() - 2 * g);
    const int yc = m + g;

    const int x0 = labelBounds_.getWidth() + m + 1;
    const int xr = scaled (0.98f, W);
    // The combo area runs from just past the label to scaled (0.98f, W); jmin and jmax keep its x
    // and width valid when the label reaches past that point.
    const juce::Rectangle<int> area { juce::jmin (x0, xr), yc, juce::jmax (0, xr - x0), hc };

    const int cw = scaled (0.125f, area.getWidth());
    // Eight cells of width cw are centred in the area, with the spare width split evenly on both
    // sides. Each combo is inset by p, at least 1, on each side of its cell.
    const int first = area.getX() + kylayout::halfOf (area.getWidth() - numTracks * cw);
    const int p = juce::jmax (1, scaled (0.1f, cw));
    for (int k = 0; k < numTracks; ++k)
    {
        comboBounds_[(size_t) k] = { first + k * cw + p, yc, juce::jmax (0, cw - 2 * p), hc };
        noteCombos_[(size_t) k].setBounds (comboBounds_[(size_t) k]);
    }
}
