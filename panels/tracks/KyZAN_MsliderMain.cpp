/*
 * Builds the multi-slider editor and keeps it in step with the parameters "msldr_trk" and
 * "msldr_wndw". Each selector is attached to its parameter, and trkValue_ and wndwValue_ refer to
 * the selectors' hidden slider values, so any change of either, from a click or from the host,
 * calls valueChanged. That call is coalesced into a single handleAsyncUpdate. The update sets the
 * lane shown by every block, shows and enables only the current track's unit, recolours the knobs
 * and the R and C buttons in that track's colour, and lays everything out again. resized gives
 * bounds only to the unit of the track on view.
 */
#include "KyZAN_MsliderMain.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"
#include "KyTrk_TrackColour.h"

KyZAN_MsliderMain::KyZAN_MsliderMain (juce::AudioProcessorValueTreeState& apvts, juce::Slider::Listener* sliderListener,
                                      juce::Button::Listener* buttonListener)
{
    addAndMakeVisible (trkSelector_);
    trkSelector_.setAttachment (apvts, "msldr_trk");
    trkValue_.addListener (this);

    addAndMakeVisible (wndwSelector_);
    wndwSelector_.setAttachment (apvts, "msldr_wndw");
    // Uses the initial track 0 until the first update reads the parameter.
    wndwSelector_.setTrkIndex (currentTrk_);
    wndwValue_.addListener (this);

    for (int t = 0; t < numTrkUnits; ++t)
    {
        // Each track unit is told its 0-based track and reports its block buttons to the same
        // listener.
        trkUnits_[(size_t) t] = std::make_unique<KyZAN_MsliderTrkUnit> (apvts, buttonListener, t);
        addAndMakeVisible (*trkUnits_[(size_t) t]);
    }

    for (auto* knob : { &setAllKnob_, &rndRangeKnob_ })
    {
        addAndMakeVisible (*knob);
        knob->setLookAndFeel (&numbBoxLook_);
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // The arc runs from 1.3 pi to 2.7 pi, a 1.4 pi sweep centred at the top; false means the
        // knob does not stop at the ends.
        knob->setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, false);
        knob->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        // Knob values run from 0 to 1 in steps of 0.01.
        knob->setRange (0.0, 1.0, 0.01);
    }
    setAllKnob_.setName ("SetAll");
    rndRangeKnob_.setName ("Rnd Range");
    // The editor window sets the steps once, when the knob is let go.
    setAllKnob_.setChangeNotificationOnlyOnRelease (true);
    setAllKnob_.setComponentID ("setall");
    // SetAll has no parameter attachment; it only reports to the editor's slider listener, and a
    // null listener leaves it unconnected.
    if (sliderListener != nullptr)
        setAllKnob_.addListener (sliderListener);
    setAllKnob_.setTooltip ("set current displayed slider values");
    rndRangeKnob_.setTooltip ("randomize range");
    // Rnd Range is attached to "msldr_rndrange", so it follows that parameter in both directions.
    rndRangeAttachment_ = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (apvts, "msldr_rndrange", rndRangeKnob_);

    // Holding a reference means the loop sets up the member buttons themselves, even though the
    // entries are copied into the initializer list.
    struct CommandButton { juce::TextButton& button; const char* text; const char* id; const char* tooltip; };
    for (const auto& entry : { CommandButton { rndAllButton_, "R", "rnd_allmslider", "randomize current displayed slider values" },
                              CommandButton { rstAllButton_, "C", "rst_allmslider", "clear current displayed slider values" } })
    {
        addAndMakeVisible (entry.button);
        entry.button.setLookAndFeel (&rndRstLook_);
        entry.button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        entry.button.setButtonText (entry.text);
        entry.button.setComponentID (entry.id);
        if (buttonListener != nullptr)
            entry.button.addListener (buttonListener);
        entry.button.setTooltip (entry.tooltip);
    }

    // From here on, changes to the selectors' hidden sliders, including those made through their
    // attachments, reach valueChanged.
    trkValue_.referTo (trkSelector_.getHiddenSlider().getValueObject());
    wndwValue_.referTo (wndwSelector_.getHiddenSlider().getValueObject());

    // Called directly rather than queued, so visibility, colours and layout are right before the
    // first paint.
    handleAsyncUpdate();
    setOpaque (true);
}

KyZAN_MsliderMain::~KyZAN_MsliderMain()
{
    cancelPendingUpdate();
    // The looks are private members declared after these controls and so are destroyed before
    // them; the controls must let go of them first.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &rndAllButton_, &setAllKnob_, &rstAllButton_, &rndRangeKnob_ })
        c->setLookAndFeel (nullptr);
}

void KyZAN_MsliderMain::valueChanged (juce::Value&)
{
    // Cancelling and then triggering turns a burst of changes to both selectors into one update.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KyZAN_MsliderMain::handleAsyncUpdate()
{
    // Every block of every track gets the lane, hidden tracks included, so a track that comes into
    // view already shows the chosen window.
    const int lane = (int) wndwSelector_.getHiddenSlider().getValue();
    for (auto& unit : trkUnits_)
        if (unit != nullptr)
            for (auto& block : unit->blockUnits_)
                if (block != nullptr)
                    block->setTargetParam (lane);

    // A track value outside 0 to 2 leaves every unit hidden and unplaced.
    currentTrk_ = (int) trkSelector_.getHiddenSlider().getValue();
    for (int t = 0; t < numTrkUnits; ++t)
        if (auto* unit = trkUnits_[(size_t) t].get())
        {
            unit->setVisible (t == currentTrk_);
            unit->setEnabled (t == currentTrk_);
        }

    wndwSelector_.setTrkIndex (currentTrk_);

    const auto c = kytrack::trackColour (currentTrk_);
    for (auto* knob : { &setAllKnob_, &rndRangeKnob_ })
    {
        knob->setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
        knob->setColour (juce::Slider::textBoxOutlineColourId, c.withAlpha ((juce::uint8) 0x99));
        knob->setColour (juce::Slider::textBoxTextColourId, c.withAlpha ((juce::uint8) 0xe6));
    }
    const auto light = kylayout::lighten (c, 0.8333333f);
    for (auto* button : { &rndAllButton_, &rstAllButton_ })
        setButtonColours (*button, light, c, juce::Colour (0xff121212), light.withAlpha ((juce::uint8) 0xe6));

    // Needed because only the shown unit gets bounds, and the shown unit may just have changed.
    resized();
}

void KyZAN_MsliderMain::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
    g.setColour (juce::Colour (0xffbfbfbf));
    // The caption font is 73% of the caption height.
    g.setFont (KyCLAF_Base::pointHeightFont ("Exo2 Medium", (float) kylayout::truncate (0.73f * (float) captionHeight_)));
    // One caption per window, drawn in the caption boxes that resized places below the window
    // selector.
    const char* const captions[] = { "Velo", "Prob", "Shift" };
    for (int i = 0; i < 3; ++i)
        KyCLAF_Base::drawCentredFittedText (g, captions[i], captionBounds_[(size_t) i], 0.3f);
}

void KyZAN_MsliderMain::resized()
{
    using namespace kylayout;
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;

    // m is a 6% margin top and bottom, and hi is the height left between the margins.
    const int m = nearest (0.06f * h);
    const float hi = (float) juce::jmax (0, H - 2 * m);

    const int x1 = nearest (0.01f * w);
    // The left column, holding the window selector and the captions, runs from 1% to 5.7% of the
    // width.
    const int w1 = juce::jmax (0, nearest (0.057f * w) - nearest (0.01f * w));
    wndwSelectorBounds_ = { x1 + 1, truncate (0.29f * hi), juce::jmax (0, w1 - 2), truncate (0.33f * hi) };

    captionHeight_ = truncate (0.084f * hi);
    const int gc = juce::jmax (1, nearest (0.025f * h));
    const int yv = truncate (0.69f * hi);
    for (int i = 0; i < 3; ++i)
        captionBounds_[(size_t) i] = { x1, yv + i * (captionHeight_ + gc), w1, captionHeight_ };

    const int yT = truncate (0.05f * h);
    // The top row starts at 5% of the height and takes the height above the 89% mark, that is
    // about 11% of it.
    const int hT = H - juce::jmin (H, nearest (0.89f * h));

    const int xs = nearest (0.057f * w) + juce::jmax (1, nearest (0.0085f * w));
    const int e = truncate (0.65f * w);
    // The track selector runs from just right of the left column to 65% of the width.
    trkSelectorBounds_ = { juce::jmin (xs, e), yT, juce::jmax (0, e - xs), hT };

    const int xc = trkSelectorBounds_.getRight() + juce::jmax (1, nearest (0.01f * w));
    const int e2 = truncate (0.98f * w);
    const int x = juce::jmin (xc, e2);
    // wc is the width left for the knobs and buttons, up to 98% of the width; jmax keeps it
    // non-negative in a narrow window.
    const float wc = (float) juce::jmax (0, e2 - xc);

    // SetAll takes 33% of wc and Rnd Range 43%, with a gap gk between them.
    const int setAllWidth = truncate (0.33f * wc);
    setAllBounds_ = { x, yT, setAllWidth, hT };
    const int gk = juce::jmax (1, truncate (0.032f * wc));
    const int rndRangeWidth = truncate (0.43f * wc);
    rndRangeBounds_ = { x + setAllWidth + gk, yT, rndRangeWidth, hT };

    const int xb = rndRangeBounds_.getX() + rndRangeWidth + gk;
    const int e3 = x + (int) wc - 1;
    const int xB = juce::jmin (xb, e3);
    const int wB = juce::jmax (0, e3 - xb);
    const int L = juce::jmax (1, nearest (0.01f * h));
    // R and C each take 49% of what is left after the knobs, are centred in it, and are inset by L
    // at top and bottom.
    const int bw = truncate (0.49f * (float) wB);
    const int bh = juce::jmax (0, hT - 2 * L);
    rndBounds_ = { xB + truncate ((float) (wB - 2 * bw) * 0.5f), yT + L, bw, bh };
    rstBounds_ = rndBounds_.withX (rndBounds_.getX() + bw);

    const int y0 = yT + hT + juce::jmax (1, nearest (0.037f * h));
    const int b = nearest (0.96f * h);
    const int left = trkSelectorBounds_.getX(), right = truncate (0.99f * w);
    // The track unit fills the area below the top row, from the track selector's left edge to 99%
    // of the width and down to 96% of the height.
    trkUnitBounds_ = { juce::jmin (left, right), juce::jmin (y0, b), juce::jmax (0, right - left), juce::jmax (0, b - y0) };

    trkSelector_.setBounds (trkSelectorBounds_);
    // Hidden units keep their old bounds until they come into view.
    if (isShownTrack (currentTrk_))
        if (auto* unit = trkUnits_[(size_t) currentTrk_].get())
            unit->setBounds (trkUnitBounds_);
    wndwSelector_.setBounds (wndwSelectorBounds_);
    setAllKnob_.setBounds (setAllBounds_);
    rndRangeKnob_.setBounds (rndRangeBounds_);
    rndAllButton_.setBounds (rndBounds_);
    rstAllButton_.setBounds (rstBounds_);
}
