/*
 * Builds and lays out the editor of one block chainer. The constructor derives every parameter id
 * from the chainer index and creates the grid first, then the selectors, the combos with their
 * attachments, and the Copy and Paste buttons. The step-size combo reports to comboBoxChanged,
 * which dims the grid columns past the chosen length and passes the length to the repeat panel.
 * resized stores each area in a member rectangle, and paint draws from those stored rectangles.
 */
#include "KyZAN_BlockChainerUnit.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"

// chainer indexes trkColors_ directly, so it must lie inside that table; the main panel passes
// 0..7.
KyZAN_BlockChainerUnit::KyZAN_BlockChainerUnit (juce::AudioProcessorValueTreeState& state, const int& chainer,
                                                juce::Button::Listener* editorListener)
    : chainerIndex_ (chainer),
      colour_ (trkColors_[chainer])
{
    using kylayout::lighten;
    using kylayout::darken;
    // Chainer index 2 gives 'bc3', so the ids become 'bc3_dir', 'bc3_ss', 'bc3_siz' and 'bc3_spd'.
    const juce::String stem = "bc" + juce::String (chainerIndex_ + 1);
    const auto c = colour_;

    // This is made before the step-size attachment below, whose first selection reaches
    // comboBoxChanged and needs a grid to dim.
    gridUnit_ = std::make_unique<KyBlockChainer_GridUnit> (state, chainerIndex_);
    addAndMakeVisible (*gridUnit_);

    addAndMakeVisible (seqDirButton_);
    seqDirButton_.setChainerIndex (chainerIndex_);
    seqDirButton_.setAttachment (state, stem + "_dir");

    addAndMakeVisible (snapshotButton_);
    for (auto& button : snapshotButton_.buttons_)
        setButtonColours (button, lighten (c, 0.8333333f), c, lighten (c, 0.7692308f),
                          c.withAlpha ((juce::uint8) 0x7f));
    snapshotButton_.setBackgroundColour (upperPanelBgColor_);
    snapshotButton_.setAttachment (state, stem + "_ss");
    for (auto& button : snapshotButton_.buttons_)
        button.setTooltip ("snapshot of this block chainer");

    addAndMakeVisible (repeatPanel_);
    repeatPanel_.chainerIndex_ = chainerIndex_;
    repeatPanel_.flatButtonMenuLook_.setColour (juce::PopupMenu::backgroundColourId, darken (c, 0.6666667f));
    repeatPanel_.flatButtonMenuLook_.setColour (juce::PopupMenu::textColourId, mainBgColor_);
    repeatPanel_.flatButtonMenuLook_.setColour (juce::PopupMenu::highlightedTextColourId, lighten (c, 0.8695652f));
    repeatPanel_.flatButtonMenuLook_.setColour (juce::PopupMenu::highlightedBackgroundColourId, mainBgColor_);
    for (auto& combo : repeatPanel_.repeatCombos_)
    {
        combo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
        combo.setColour (juce::ComboBox::textColourId, lighten (c, 0.8333333f));
        combo.setColour (juce::ComboBox::outlineColourId, c.withAlpha ((juce::uint8) 0x66));
    }

    flatMenuLook_.setColour (juce::PopupMenu::backgroundColourId, darken (c, 0.6666667f));
    flatMenuLook_.setColour (juce::PopupMenu::textColourId, mainBgColor_);
    flatMenuLook_.setColour (juce::PopupMenu::highlightedTextColourId, lighten (c, 0.8695652f));
    flatMenuLook_.setColour (juce::PopupMenu::highlightedBackgroundColourId, mainBgColor_);

    // The attachment selects the stored length at once and tells this unit synchronously,
    // so the grid is dimmed from the start.
    setUpCombo (stepSizeCombo_);
    // The listener is registered before the attachment exists; in the other order, the first
    // selection would pass unheard and leave every column undimmed.
    stepSizeCombo_.addListener (this);
    stepSizeCombo_.setTooltip ("step size of this block chainer");
    // Item index i is 'Size i+1' with id i+1, which comboBoxChanged reads back as the length.
    for (int n = 1; n <= KyBlockChainer_GridUnit::numSteps; ++n)
        stepSizeCombo_.addItem ("Size " + juce::String (n), n);
    stepSizeAttachment_ = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, stem + "_siz", stepSizeCombo_);

    // Value v selects the item with id v + 1.
    setUpCombo (speedCombo_);
    speedCombo_.setTooltip ("sequencer running speed of this block chainer");
    speedCombo_.addItem ("Spd x2", 1);
    speedCombo_.addItem ("Spd x1", 2);
    speedCombo_.addItem ("Spd /2", 3);
    speedCombo_.addItem ("Spd /4", 4);
    speedAttachment_ = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (state, stem + "_spd", speedCombo_);

    // Chainer index 2 gives the ids 'copy_bc3' and 'paste_bc3'.
    setUpButton (copyButton_, "Copy", "copy_bc" + juce::String (chainerIndex_ + 1), editorListener);
    setUpButton (pasteButton_, "Paste", "paste_bc" + juce::String (chainerIndex_ + 1), editorListener);

    setOpaque (true);
}

KyZAN_BlockChainerUnit::~KyZAN_BlockChainerUnit()
{
    setLookAndFeel (nullptr);
    speedCombo_.setLookAndFeel (nullptr);
    stepSizeCombo_.setLookAndFeel (nullptr);
    copyButton_.setLookAndFeel (nullptr);
    pasteButton_.setLookAndFeel (nullptr);
}

// Adds the combo with the shared flatMenuLook_ and wheel scrolling. The body is transparent, the
// text is a light shade of the track colour, and the outline is the track colour at alpha 0x66.
void KyZAN_BlockChainerUnit::setUpCombo (juce::ComboBox& combo)
{
    using kylayout::lighten;
    addAndMakeVisible (combo);
    combo.setLookAndFeel (&flatMenuLook_);
    combo.setScrollWheelEnabled (true);
    combo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    combo.setColour (juce::ComboBox::textColourId, lighten (colour_, 0.8333333f));
    combo.setColour (juce::ComboBox::outlineColourId, colour_.withAlpha ((juce::uint8) 0x66));
}

// The editor listener is attached only when one is given; with nullptr the buttons still show but
// report their clicks to no one outside.
void KyZAN_BlockChainerUnit::setUpButton (juce::TextButton& button, const juce::String& text,
                                          const juce::String& componentId, juce::Button::Listener* editorListener)
{
    addAndMakeVisible (button);
    button.setLookAndFeel (&copyPasteLook_);
    setButtonColours (button, colour_, kylayout::darken (colour_, 0.8333333f).withAlpha ((juce::uint8) 0x33),
                      juce::Colour (0xff0a0a0a), kylayout::lighten (colour_, 0.8333333f));
    button.setButtonText (text);
    button.setTooltip ("copy/paste snapshot state");
    button.setComponentID (componentId);
    if (editorListener != nullptr)
        button.addListener (editorListener);
}

// After referTo, the grid's stepPos_ shares the source's value, so the grid hears each later
// change as a listener. Without a grid, nothing is bound.
void KyZAN_BlockChainerUnit::setBlockChainerStepPosSource (juce::Value source)
{
    if (gridUnit_ == nullptr)
        return;
    gridUnit_->stepPos_.referTo (source);
    gridUnit_->stepPos_.addListener (gridUnit_.get());
}

// Only stepSizeCombo_ has this unit as a listener, so the argument is not checked.
void KyZAN_BlockChainerUnit::comboBoxChanged (juce::ComboBox*)
{
    // Selecting 'Size 12' (index 11) gives n = 12: columns 0..11 are at full alpha and enabled,
    // and columns from 12 on are at 0.2 and disabled. With nothing selected, the index is -1, n is
    // 0 and every column dims.
    const int n = stepSizeCombo_.getSelectedItemIndex() + 1;
    if (gridUnit_ == nullptr)
        return;

    gridUnit_->stepCount_ = n;
    for (int i = 0; i < KyBlockChainer_GridUnit::numSteps; ++i)
    {
        auto& column = gridUnit_->stepSliders_[(size_t) i];
        const bool live = i < n;
        const float alpha = live ? 1.0f : 0.2f;
        if (column.getAlpha() != alpha)
            column.setAlpha (alpha);
        column.setEnabled (live);
    }

    repeatPanel_.stepCount_ = n;
    // Cancelling first leaves at most one update pending, which the panel handles later on the
    // message thread.
    repeatPanel_.cancelPendingUpdate();
    repeatPanel_.triggerAsyncUpdate();
}

void KyZAN_BlockChainerUnit::resized()
{
    using namespace kylayout;
    const int W = getWidth(), H = getHeight();
    localBounds_ = getLocalBounds();

    // Step numbers on top, the grid below them with the block numbers on its left.
    const int t = H - scaled (0.905f, H);
    const int g1 = juce::jmax (1, nearestScaled (0.02f, H));
    const int x0 = scaled (0.025f, W);
    const int xr = nearestScaled (0.99f, W);
    const int gw = juce::jmax (0, xr - x0);
    const int gridTop = t + g1;
    const int gridBottom = scaled (0.66f, H);
    const int gh = juce::jmax (0, gridBottom - gridTop);
    gridBounds_ = { x0, gridTop, gw, gh };
    if (gridUnit_ != nullptr)
        gridUnit_->setBounds (gridBounds_);

    stepNumberStrip_ = { x0, 0, gw, t };
    const int cw = scaled (0.0312f, W);
    // Only the size is set here; paint moves each cell to its grid column's x, so the numbers
    // follow the grid's own columns.
    for (auto& cell : stepNumberCells_)
        cell = { 0, 0, cw, t };

    blockNumberColumn_ = { 0, gridTop, x0, gh };
    const int rh = scaled (0.248f, gh);
    // Four rows of height rh, with one-pixel gaps between them (3 pixels in all), are centred in
    // the grid's height.
    const int firstRowTop = gridTop + halfOf (gh - 4 * rh - 3);
    for (int k = 0; k < 4; ++k)
        blockNumberCells_[(size_t) k] = { 0, firstRowTop + k * (rh + 1), x0, rh };

    // "Control" row: label, direction, speed, chain length.
    const int y1 = gridBottom + juce::jmax (1, nearestScaled (0.038f, H));
    const int h1 = juce::jmax (0, nearestScaled (0.115f, H));
    const int a = scaled (0.02f, gw);
    const int labelWidth = scaled (0.207f, gw);
    controlRow_ = { 0, y1, W, h1 };
    controlLabel_ = { a, y1, labelWidth, h1 };
    const int xd = a + labelWidth + juce::jmax (1, scaled (0.028f, gw));
    const int wd = scaled (0.425f, gw);
    directionArea_ = { xd, y1, wd, h1 };
    speedArea_ = { xd + wd + a, y1, scaled (0.16f, gw), h1 };
    const int sizeLeft = speedArea_.getRight() + a;
    // The right end stops at W - 1. The jmax below gives a zero width rather than a negative one
    // when sizeLeft is already past that point.
    const int sizeRight = juce::jmin (sizeLeft + scaled (0.158f, gw), W - 1);
    stepSizeArea_ = { sizeLeft, y1, juce::jmax (0, sizeRight - sizeLeft), h1 };
    seqDirButton_.setBounds (directionArea_);
    speedCombo_.setBounds (speedArea_);
    stepSizeCombo_.setBounds (stepSizeArea_);

    // "Snapshot" row: label, snapshot selector, Copy and Paste one pixel apart.
    const int y2 = y1 + h1 + juce::jmax (1, nearestScaled (0.048f, H));
    const int bottom = H - juce::jmax (1, nearestScaled (0.02f, H));
    const int h2 = juce::jmax (0, bottom - y2);
    snapshotRow_ = { 0, y2, W, h2 };
    snapshotLabel_ = { a, y2, labelWidth, h2 };
    snapshotArea_ = { xd, y2, wd, h2 };
    snapshotButton_.setBounds (snapshotArea_);

    const int pairLeft = xd + wd + juce::jmax (1, scaled (0.02f, gw));
    // The pair spans from pairLeft to one pixel short of xr. For p = 100, half = 50: Copy is 49
    // wide, and Paste starts at pairLeft + 50 and is 50 wide, leaving a one-pixel gap.
    const int p = juce::jmax (0, xr - 1 - pairLeft);
    const int half = halfOf (p);
    const int buttonH = juce::jmax (0, h2 - 2);
    copyPasteArea_ = { pairLeft, y2 + 1, p, buttonH };
    copyArea_ = { pairLeft, y2 + 1, juce::jmax (0, half - 1), buttonH };
    pasteArea_ = { pairLeft + half, y2 + 1, p - half, buttonH };
    copyButton_.setBounds (copyArea_);
    pasteButton_.setBounds (pasteArea_);
}

void KyZAN_BlockChainerUnit::paint (juce::Graphics& g)
{
    using namespace kylayout;
    const auto c = colour_;
    g.fillAll (upperPanelBgColor_);

    // Block numbers, block 1 at the bottom as in the grid's columns.
    g.setColour (lighten (c, 0.7692308f).withAlpha ((juce::uint8) 0x7f));
    // The text height is 58% of a block-number row's height.
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Medium", (float) scaled (0.58f, blockNumberCells_[0].getHeight())));
    for (int k = 0; k < 4; ++k)
        KyCLAF_Base::drawCentredFittedText (g, juce::String (4 - k), blockNumberCells_[(size_t) k]);

    // Step numbers over their columns; every fourth from step 1 brighter.
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Light", (float) scaled (0.7f, stepNumberStrip_.getHeight())));
    for (int i = 0; i < KyBlockChainer_GridUnit::numSteps; ++i)
    {
        auto& cell = stepNumberCells_[(size_t) i];
        if (gridUnit_ != nullptr)
            cell.setX (gridBounds_.getX() + gridUnit_->getColumnBounds (i).getX());
        // i % 4 == 0 picks steps 1, 5, 9 and so on for the brighter alpha.
        g.setColour (c.withAlpha ((juce::uint8) (i % 4 == 0 ? 0xd9 : 0x47)));
        // The number takes one line at most and may be squeezed to 30% of its width before it is
        // cut.
        g.drawFittedText (juce::String (i + 1), cell, juce::Justification::centredTop, 1, 0.3f);
    }

    g.setColour (c.withAlpha ((juce::uint8) 0x23));
    g.fillRoundedRectangle (controlLabel_.toFloat(), 2.0f);
    g.fillRoundedRectangle (snapshotLabel_.toFloat(), 2.0f);

    g.setColour (lighten (c, 0.7692308f).withAlpha ((juce::uint8) 0xe6));
    g.setFont (KyCLAF_Base::boldFont ("Exo2 Light", (float) scaled (0.92f, controlLabel_.getHeight())));
    KyCLAF_Base::drawCentredFittedText (g, "Control", controlLabel_);
    KyCLAF_Base::drawCentredFittedText (g, "Snapshot", snapshotLabel_);
}
