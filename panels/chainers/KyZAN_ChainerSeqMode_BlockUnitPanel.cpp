/*
 * Builds one block's column: the step grid fills the top half, and a control row below holds the
 * block number, the direction button, the step-count combo and the R/C pair. Track and block are
 * clamped to 0–7 and 0–3 and turned into 1-based parameter ids, so track 0, block 2 binds
 * "t1_b3_dir" and "t1_b3_siz". One async update posted at the end of the constructor copies the
 * combo's selection into the grid's step count; later changes reach the grid through the outside
 * listener.
 */
#include "KyZAN_ChainerSeqMode_BlockUnitPanel.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"

KyZAN_ChainerSeqMode_BlockUnitPanel::KyZAN_ChainerSeqMode_BlockUnitPanel (juce::AudioProcessorValueTreeState& apvts,
                                                                          juce::Button::Listener* commandListener,
                                                                          juce::ComboBox::Listener* stepCountListener,
                                                                          int track, int block)
    : trkIndex_ (juce::jlimit (0, 7, track)), blkIndex_ (juce::jlimit (0, 3, block))
{
    const auto c = trkColors_[trkIndex_];
    const auto t = juce::String (trkIndex_ + 1), b = juce::String (blkIndex_ + 1);

    gridUnit_ = std::make_unique<KyChainerSeqMode_GridUnit> (apvts, trkIndex_, blkIndex_);
    addAndMakeVisible (*gridUnit_);

    addAndMakeVisible (seqDirButton_);
    seqDirButton_.setTrkIndex (trkIndex_);
    seqDirButton_.setAttachment (apvts, "t" + t + "_b" + b + "_dir");

    // The popup menu colours derive from the track colour c, so each track's menus match its grid.
    flatMenuLook_.setColour (juce::PopupMenu::backgroundColourId, kylayout::darken (c, 0.6666667f));
    flatMenuLook_.setColour (juce::PopupMenu::textColourId, mainBgColor_);
    flatMenuLook_.setColour (juce::PopupMenu::highlightedTextColourId, kylayout::lighten (c, 0.8695652f));
    flatMenuLook_.setColour (juce::PopupMenu::highlightedBackgroundColourId, mainBgColor_);

    addAndMakeVisible (stepSizeCombo_);
    stepSizeCombo_.setLookAndFeel (&flatMenuLook_);
    stepSizeCombo_.setScrollWheelEnabled (true);
    stepSizeCombo_.setTooltip ("step size of this sequencer block (1 to 8)");
    stepSizeCombo_.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    stepSizeCombo_.setColour (juce::ComboBox::textColourId, kylayout::lighten (c, 0.8333333f));
    stepSizeCombo_.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    // A null listener is allowed; the combo then only drives its parameter.
    if (stepCountListener != nullptr)
        stepSizeCombo_.addListener (stepCountListener);
    stepSizeCombo_.setName ("trk" + t + "block" + b);
    // Item n has id n and index n - 1, which is what handleAsyncUpdate relies on when it adds 1 to
    // the index.
    for (int n = 1; n <= KyChainerSeqMode_GridUnit::numSteps; ++n)
        stepSizeCombo_.addItem ("Size " + juce::String (n), n);
    // Selects the stored step count at once and tells the listener synchronously.
    stepSizeAttachment_ = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        apvts, "t" + t + "_b" + b + "_siz", stepSizeCombo_);

    addAndMakeVisible (rndRstButton_);
    for (auto* button : { &rndRstButton_.rndButton_, &rndRstButton_.rstButton_ })
        setButtonColours (*button, c, juce::Colour (0x00000000), mainPanelBgColor_, c.withAlpha ((juce::uint8) 0xc7));
    // These ids, e.g. "rnd_trk1_blk3" for track 0, block 2, differ for every block and button, so
    // the one command listener shared by all blocks gets a distinct id from each sender.
    rndRstButton_.rndButton_.setComponentID ("rnd_trk" + t + "_blk" + b);
    rndRstButton_.rstButton_.setComponentID ("rst_trk" + t + "_blk" + b);
    if (commandListener != nullptr)
    {
        rndRstButton_.rndButton_.addListener (commandListener);
        rndRstButton_.rstButton_.addListener (commandListener);
    }

    // The first update sizes the grid from the combo.
    triggerAsyncUpdate();
    setOpaque (true);
}

KyZAN_ChainerSeqMode_BlockUnitPanel::~KyZAN_ChainerSeqMode_BlockUnitPanel()
{
    // Cancelling stops a still-posted first update from running on a destroyed panel.
    cancelPendingUpdate();
    stepSizeCombo_.setLookAndFeel (nullptr);
}

void KyZAN_ChainerSeqMode_BlockUnitPanel::handleAsyncUpdate()
{
    // No selection (index -1) gives the grid's smallest count rather than none.
    gridUnit_->setStepCount (stepSizeCombo_.getSelectedItemIndex() + 1);
}

void KyZAN_ChainerSeqMode_BlockUnitPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    localBounds_ = getLocalBounds();

    // The grid takes the top half; the control row starts one gap below it.
    const int half = kylayout::scaled (0.5f, h);
    gridArea_ = { 0, 0, w, half };
    gridUnit_->setBounds (gridArea_);

    // The gap is at least 1 pixel, and rowY is clamped to h, so rowH never goes negative on a very
    // short panel.
    const int gap = juce::jmax (1, kylayout::nearestScaled (0.07f, h));
    const int rowY = juce::jmin (half + gap, h);
    const int rowH = h - rowY;
    controlRow_ = { 0, rowY, w, rowH };

    // The row is split by fractions of the width: number box 0 to 0.1, direction 0.1 to 0.5, combo
    // 0.5 to 0.813, pair 0.813 to 0.999.
    numberBox_ = kylayout::span (0.0f, 0, 0.1f, w, rowY, rowH);
    dirArea_ = kylayout::span (0.1f, 1, 0.5f, w, rowY, rowH);
    comboArea_ = kylayout::span (0.5f, 1, 0.813f, w, rowY, rowH);
    pairArea_ = kylayout::span (0.813f, 1, 0.999f, w, rowY, rowH);

    seqDirButton_.setBounds (dirArea_);
    stepSizeCombo_.setBounds (comboArea_);
    rndRstButton_.setBounds (pairArea_);
}

void KyZAN_ChainerSeqMode_BlockUnitPanel::paint (juce::Graphics& g)
{
    const auto c = trkColors_[trkIndex_];
    g.fillAll (mainPanelBgColor_);

    g.setColour (trkPartsBgColor_);
    // Rounded backgrounds sit behind the number box, combo and pair; the direction button's area
    // gets none.
    for (const auto& area : { numberBox_, comboArea_, pairArea_ })
        g.fillRoundedRectangle (area.toFloat(), 4.0f);

    g.setColour (kylayout::lighten (c, 0.9090909f));
    // The font height follows the control row's height, so the number scales with the panel; it
    // shows blkIndex_ + 1, "1" to "4".
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Light", (float) kylayout::scaled (0.65f, controlRow_.getHeight())));
    KyCLAF_Base::drawCentredFittedText (g, juce::String (blkIndex_ + 1), numberBox_, 0.3f);
}
