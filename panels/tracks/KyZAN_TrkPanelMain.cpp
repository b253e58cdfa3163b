/*
 * Builds and lays out one track's strip. The constructor takes the track colour from the index and
 * places each child. It binds mute, solo, master chainer, snapshot, output note and MIDI channel
 * to the parameters named "trk" T plus a suffix, and it gives the command buttons and the
 * instrument label their component ids and the editor's listeners when those are not null. resized
 * lays the children out left to right across the width and splits the area right of the snapshot
 * panel into three captioned columns for instrument name, note and channel; paint draws that
 * area's background and captions.
 */
#include "KyZAN_TrkPanelMain.h"
#include "KyCLAF_Base.h"
#include "KyStateFormat.h"
#include "KyTrk_TrackColour.h"
#include "KyZAN_Layout.h"

using Attachment = juce::AudioProcessorValueTreeState;

// The note within the octave picks the name and note / 12 - 2 gives the octave: 61 gives "C#3",
// and 0 gives "C-2".
juce::String KyZAN_TrkPanelMain::noteName (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

// track is read once into trkIndex_; later changes to the referenced int do not reach this strip.
KyZAN_TrkPanelMain::KyZAN_TrkPanelMain (juce::AudioProcessorValueTreeState& apvts, juce::Button::Listener* buttonListener,
                                        juce::ComboBox::Listener* comboListener, juce::Label::Listener* labelListener,
                                        const int& track, juce::String instrumentName)
    : trkIndex_ (track)
{
    // Tracks are numbered from 1 in ids and parameter names: index 0 gives T "1", so "trk1_mt" and
    // "rnd_trk1_blk5".
    const juce::String T (trkIndex_ + 1);
    const auto c = kytrack::trackColour (trkIndex_);
    const auto light = kylayout::lighten (c, 0.8333333f);

    // Track-number button: no action of its own; a place to click for selecting the track.
    addAndMakeVisible (trkNumberButton_);
    trkNumberButton_.setLookAndFeel (&trkButtonLook_);
    trkNumberButton_.setButtonText (T);
    setButtonColours (trkNumberButton_, c, juce::Colour (0xff121212), juce::Colour (0xff121212), light);

    seqModePanel_ = std::make_unique<KyZAN_ChainerSeqMode_MainPanel> (apvts, buttonListener, comboListener, trkIndex_);
    addAndMakeVisible (*seqModePanel_);

    addAndMakeVisible (trkRndRstButton_);
    // The random and clear buttons share one colour scheme and report to the editor's button
    // listener under the component ids set just below.
    for (auto* button : { &trkRndRstButton_.rndButton_, &trkRndRstButton_.rstButton_ })
    {
        setButtonColours (*button, light, c, juce::Colour (0xff121212),
                          kylayout::lighten (c, 0.9090909f).withAlpha ((juce::uint8) 0xa6));
        if (buttonListener != nullptr)
            button->addListener (buttonListener);
    }
    trkRndRstButton_.rndButton_.setComponentID ("rnd_trk" + T + "_blk5");
    trkRndRstButton_.rstButton_.setComponentID ("rst_trk" + T + "_blk5");

    addAndMakeVisible (muteSoloButton_);
    for (auto* button : { &muteSoloButton_.muteButton_, &muteSoloButton_.soloButton_ })
        setButtonColours (*button, juce::Colour (0x00000000), juce::Colour (0x00000000), light, buttonTextOffColor1_);
    muteSoloButton_.muteAttachment_ = std::make_unique<Attachment::ButtonAttachment> (apvts, "trk" + T + "_mt", muteSoloButton_.muteButton_);
    muteSoloButton_.soloAttachment_ = std::make_unique<Attachment::ButtonAttachment> (apvts, "trk" + T + "_sl", muteSoloButton_.soloButton_);

    addAndMakeVisible (masterChainerSelect_);
    masterChainerSelect_.setAttachment (apvts, "trk" + T + "_mc");

    addAndMakeVisible (snapshotPanel_);
    for (auto& button : snapshotPanel_.snapshotButton_.buttons_)
        setButtonColours (button, light, juce::Colour (0xff202020), kylayout::lighten (c, 0.6666667f),
                          juce::Colour (0xff707070));
    snapshotPanel_.snapshotButton_.setBackgroundColour (trkPanelSectionBgColor_);
    // Copy and paste take the track colour when on, and a translucent version of it for their text
    // when off.
    for (auto* button : { &snapshotPanel_.copyButton_, &snapshotPanel_.pasteButton_ })
    {
        button->setColour (juce::TextButton::buttonOnColourId, c);
        button->setColour (juce::TextButton::textColourOffId, c.withAlpha ((juce::uint8) 0xbf));
    }
    snapshotPanel_.snapshotButton_.setAttachment (apvts, "trk" + T + "_ss");
    snapshotPanel_.copyButton_.setComponentID ("copy_trk" + T);
    snapshotPanel_.pasteButton_.setComponentID ("paste_trk" + T);
    if (buttonListener != nullptr)
    {
        snapshotPanel_.copyButton_.addListener (buttonListener);
        snapshotPanel_.pasteButton_.addListener (buttonListener);
    }

    addAndMakeVisible (instLabel_);
    instLabel_.setText (instrumentName, juce::dontSendNotification);
    instLabel_.setLookAndFeel (&instLabelLook_);
    instLabel_.setColour (juce::Label::backgroundColourId, juce::Colour (0xff141414));
    instLabel_.setColour (juce::Label::textColourId, kylayout::lighten (c, 0.9090909f));
    // Editing starts on a single click, not a double click, and losing focus keeps the typed text
    // instead of discarding it.
    instLabel_.setEditable (true, false, false);
    instLabel_.setJustificationType (juce::Justification::centred);
    instLabel_.setComponentID ("trk" + T + "_instlabel");
    instLabel_.setTooltip ("you can set instrument name here");
    // A name is kept up to what the strip shows; typing stops there.
    instLabel_.onEditorShow = [this]
    {
        if (auto* editor = instLabel_.getCurrentTextEditor())
            editor->setInputRestrictions (KyStateFormat::maxInstrumentNameChars);
    };
    if (labelListener != nullptr)
        instLabel_.addListener (labelListener);

    // Applies the shared style to a combo. flatMenuLook_ serves both combos, so its popup colours
    // are set again on every call with the same values.
    const auto setUpCombo = [this, c, light] (juce::ComboBox& combo, const char* name, const char* tooltip)
    {
        addAndMakeVisible (combo);
        combo.setName (name);
        combo.setLookAndFeel (&flatMenuLook_);
        combo.setEditableText (false);
        combo.setJustificationType (juce::Justification::centredLeft);
        combo.setScrollWheelEnabled (true);
        combo.setTooltip (tooltip);
        combo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff161616));
        combo.setColour (juce::ComboBox::textColourId, light);
        combo.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
        flatMenuLook_.setColour (juce::PopupMenu::backgroundColourId, kylayout::darken (c, 0.6666667f));
        flatMenuLook_.setColour (juce::PopupMenu::textColourId, mainBgColor_);
        flatMenuLook_.setColour (juce::PopupMenu::highlightedTextColourId, kylayout::lighten (c, 0.8695652f));
        flatMenuLook_.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff080808));
    };

    setUpCombo (outNoteCombo_, "Track Output Note", "output midi note of this track");
    for (int n = 0; n < 128; ++n)
    {
        // Groups the popup by octave: a separator goes before each C at 0, 12, ... 120.
        if (n % 12 == 0)
            outNoteCombo_.addSeparator(); // the framework adds none before the first item
        outNoteCombo_.addItem (noteName (n), n + 1);
    }
    // Made after the 128 items exist, so the parameter's current value can select its item as soon
    // as it is attached.
    outNoteAttachment_ = std::make_unique<Attachment::ComboBoxAttachment> (apvts, "trk" + T + "_nt", outNoteCombo_);

    setUpCombo (midiChCombo_, "Track Output CH", "midi channel of this track");
    // Channels 1 to 16 use the channel number as the item id, and the attachment again follows the
    // items.
    for (int ch = 1; ch <= 16; ++ch)
        midiChCombo_.addItem (juce::String (ch), ch);
    midiChAttachment_ = std::make_unique<Attachment::ComboBoxAttachment> (apvts, "trk" + T + "_ch", midiChCombo_);

    setOpaque (true);
}

KyZAN_TrkPanelMain::~KyZAN_TrkPanelMain()
{
    // Clears the looks that the children hold before the members go; the strip's own look is reset
    // as well.
    setLookAndFeel (nullptr);
    instLabel_.setLookAndFeel (nullptr);
    outNoteCombo_.setLookAndFeel (nullptr);
    midiChCombo_.setLookAndFeel (nullptr);
    trkNumberButton_.setLookAndFeel (nullptr);
}

void KyZAN_TrkPanelMain::resized()
{
    using namespace kylayout;
    const int W = getWidth(), H = getHeight();
    localBounds_ = getLocalBounds();

    const int g1 = juce::jmax (1, nearestScaled (0.006f, W));
    const int g2 = juce::jmax (1, nearestScaled (0.0043f, W));

    // The number button keeps a 1 px margin above and below and takes the width left by scaled
    // (0.971f, W).
    trkNumberBounds_ = { 0, 1, W - scaled (0.971f, W), juce::jmax (0, H - 2) };

    const int e = scaled (0.675f, W);
    // The sequencer blocks start one gap after the number button and end at scaled (0.675f, W).
    // jmin keeps the start from passing the end, so the width is never negative.
    const int seqX = juce::jmin (trkNumberBounds_.getWidth() + g1, e);
    seqModeBounds_ = { seqX, 0, juce::jmax (0, e - seqX), H };

    // The next four areas follow one another with a gap g2 between them, and each width is a fixed
    // share of W.
    rndRstBounds_ = { seqModeBounds_.getRight() + g2, 0, scaled (0.02f, W), H };
    masterChainerBounds_ = { rndRstBounds_.getRight() + g2, 0, scaled (0.053f, W), H };
    snapshotBounds_ = { masterChainerBounds_.getRight() + g2, 0, scaled (0.108f, W), H };
    sectionBounds_ = { snapshotBounds_.getRight() + g2, 0, scaled (0.106f, W), H };

    // Mute and solo get whatever remains up to W - 1, which is empty if the earlier areas already
    // reach that point.
    const int muteX = juce::jmin (sectionBounds_.getRight() + g2, W - 1);
    muteSoloBounds_ = { muteX, 0, juce::jmax (0, W - 1 - muteX), H };

    const int xS = sectionBounds_.getX(), wS = sectionBounds_.getWidth();
    // Inside the section, the first two columns are q wide and the third takes the rest up to the
    // section's last pixel. Captions sit in the top hc pixels.
    const int q = scaled (0.38f, wS);
    const int hc = H - scaled (0.58f, H);
    const int m = scaled (0.11f, q);
    const int t = hc + juce::jmax (1, scaled (0.04f, hc));
    const int b = scaled (0.9f, H);
    // Controls run from just under the captions, with a gap of at least 1 px, down to scaled
    // (0.9f, H). If t is past b, y clamps to b and the height is 0.
    const int y = juce::jmin (t, b), hr = juce::jmax (0, b - t);
    captionBounds_[0] = { xS, 0, q, hc };
    // Each control is inset by m on both sides of its column; the third column uses its own inset
    // n, derived from its own width.
    controlBounds_[0] = { xS + m, y, juce::jmax (0, q - 2 * m), hr };
    captionBounds_[1] = { xS + q, 0, q, hc };
    controlBounds_[1] = { xS + q + m, y, juce::jmax (0, q - 2 * m), hr };
    const int x3 = juce::jmin (xS + 2 * q, xS + wS - 1);
    const int q3 = juce::jmax (0, xS + wS - 1 - x3);
    const int n = scaled (0.11f, q3);
    captionBounds_[2] = { x3, 0, q3, hc };
    controlBounds_[2] = { x3 + n, y, juce::jmax (0, q3 - 2 * n), hr };

    trkNumberButton_.setBounds (trkNumberBounds_);
    trkRndRstButton_.setBounds (rndRstBounds_);
    if (seqModePanel_ != nullptr)
        seqModePanel_->setBounds (seqModeBounds_);
    masterChainerSelect_.setBounds (masterChainerBounds_);
    instLabel_.setBounds (controlBounds_[0]);
    outNoteCombo_.setBounds (controlBounds_[1]);
    midiChCombo_.setBounds (controlBounds_[2]);
    snapshotPanel_.setBounds (snapshotBounds_);
    muteSoloButton_.setBounds (muteSoloBounds_);
}

void KyZAN_TrkPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (mainPanelBgColor_);
    g.setColour (juce::Colour (0xff2c2c2c));
    // The darker rounded box marks the instrument, note and channel section behind its three
    // controls.
    g.fillRoundedRectangle (sectionBounds_.toFloat(), 1.0f);

    g.setColour (juce::Colour (0xffb5b5b5));
    // The caption text height follows the caption area's height, so it scales with the strip.
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Medium", (float) kylayout::scaled (0.55f, captionBounds_[0].getHeight())));
    const char* const captions[] = { "Inst", "Note", "CH" };
    for (int i = 0; i < 3; ++i)
        KyCLAF_Base::drawCentredFittedText (g, captions[i], captionBounds_[(size_t) i], 0.3f);
}
