/*
 * Builds one lane of eight step sliders, attaches each to its parameter and turns pointer events
 * over the row into slider presses. The sliders and labels ignore the mouse; enter, exit and press
 * go to handleMouse, which picks the step from x and strokes it while a button is held, and
 * otherwise ends the stroke. resized lays out only the first stepCount_ sliders, and stepPos_
 * changes are folded into one async update that moves a highlight between step labels.
 */
#include "KyChainerSeqMode_MsliderUnit.h"
#include "KyZAN_Layout.h"
#include "KyTrk_TrackColour.h"

namespace
{
const char* const laneSuffixes[] = { "_v", "_p", "_s" };
const char* const laneCaptions[] = { "VELO", "PROB", "SHIFT" };

bool isLane (int lane) { return lane >= 0 && lane < 3; }
} // namespace

juce::String KyChainerSeqMode_MsliderUnit::stepParamId (int track, int block, int lane, int step)
{
    if (! isLane (lane))
        return {};
    // Example: track 0, block 1, lane 0, step 2 gives "t1_b2_v3"; all numbers in the id are
    // 1-based.
    return "t" + juce::String (track + 1) + "_b" + juce::String (block + 1) + laneSuffixes[lane] + juce::String (step + 1);
}

KyChainerSeqMode_MsliderUnit::KyChainerSeqMode_MsliderUnit (juce::AudioProcessorValueTreeState& apvts,
                                                            juce::Slider::Listener* sliderListener,
                                                            int track, int block, int lane)
    : trkIndex_ (track), blkIndex_ (block), wndwIndex_ (lane)
{
    // Slider colours derive from the track colour; the thumb keeps the colour's alpha.
    const auto colour = kytrack::trackColour (trkIndex_);
    const auto light = kylayout::lighten (colour, 0.7692308f);

    for (int i = 0; i < numSteps; ++i)
    {
        auto& slider = sliders_[(size_t) i];
        addAndMakeVisible (slider);
        slider.setLookAndFeel (&sliderLook_);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        // The row hands the pointer to the sliders itself.
        slider.setInterceptsMouseClicks (false, false);
        slider.setColour (juce::Slider::thumbColourId, light.withAlpha (colour.getAlpha()));
        slider.setColour (juce::Slider::trackColourId, light.withAlpha ((juce::uint8) 0x2e));
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, colour.withAlpha ((juce::uint8) 0x00));
        if (sliderListener != nullptr)
            slider.addListener (sliderListener);

        auto& label = stepLabels_[(size_t) i];
        addAndMakeVisible (label);
        label.setInterceptsMouseClicks (false, false);

        // An invalid lane leaves the sliders with no attachment and no component id.
        if (isLane (wndwIndex_))
        {
            const auto paramId = stepParamId (trkIndex_, blkIndex_, wndwIndex_, i);
            // Without the undo manager: a press opens the undo step, not each slider it crosses.
            if (auto* param = apvts.getParameter (paramId))
                sliderAttachments_[(size_t) i] = std::make_unique<juce::SliderParameterAttachment> (*param, slider, nullptr);
            // Each slider carries its step's parameter id, which the shared slider listener
            // receives along with the slider.
            slider.setComponentID (paramId);
        }
    }

    addAndMakeVisible (captionLabel_);
    captionLabel_.setText (isLane (wndwIndex_) ? laneCaptions[wndwIndex_] : "", juce::dontSendNotification);
    captionLabel_.setLookAndFeel (&captionLook_);
    captionLabel_.setInterceptsMouseClicks (false, false);
    captionLabel_.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    captionLabel_.setColour (juce::Label::textColourId, kylayout::lighten (colour, 0.5882353f).withAlpha ((juce::uint8) 0x4c));
    captionLabel_.setBorderSize (juce::BorderSize<int> (0));
    captionLabel_.setJustificationType (juce::Justification::topRight);

    setOpaque (true);
}

KyChainerSeqMode_MsliderUnit::~KyChainerSeqMode_MsliderUnit()
{
    // A stroke still held (the editor closing under the pointer) ends its gesture while the
    // attachments still report it.
    endStroke();
    cancelPendingUpdate();
    // sliderLook_ and captionLook_ are declared after the components using them, so they are
    // destroyed first; the pointers are dropped here.
    for (auto& slider : sliders_)
        slider.setLookAndFeel (nullptr);
    captionLabel_.setLookAndFeel (nullptr);
}

void KyChainerSeqMode_MsliderUnit::mouseEnter (const juce::MouseEvent& e) { handleMouse (e); }
void KyChainerSeqMode_MsliderUnit::mouseExit (const juce::MouseEvent& e) { handleMouse (e); }
void KyChainerSeqMode_MsliderUnit::mouseDown (const juce::MouseEvent& e) { handleMouse (e); }

void KyChainerSeqMode_MsliderUnit::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff121212));
    g.fillAll (kylayout::darken (kytrack::trackColour (trkIndex_), 0.7692308f).withAlpha ((juce::uint8) 0x0f));
}

void KyChainerSeqMode_MsliderUnit::resized()
{
    const int w = getWidth(), h = getHeight();
    // rowWidth_ is kept for handleMouse, which maps x through it to a step.
    rowWidth_ = (float) w;

    const int c = kylayout::truncate (0.06f * (float) h);
    captionBounds_ = { c, c, juce::jmax (0, w - 2 * c), kylayout::truncate (0.13f * (float) h) };
    captionLabel_.setBounds (captionBounds_);

    if (! hasValidStepCount())
        return;

    const int n = stepCount_;
    // Each visible slider is w / n wide, truncated, and f centres them: w = 203, n = 4 gives e =
    // 50 and f = 1. Sliders past n keep their old bounds.
    const int e = kylayout::truncate ((1.0f / (float) n) * (float) w);
    const int f = kylayout::truncate ((float) (w - n * e) * 0.5f);
    for (int i = 0; i < n; ++i)
    {
        sliderBounds_[(size_t) i] = { f + i * e, 0, e, h };
        sliders_[(size_t) i].setBounds (sliderBounds_[(size_t) i]);
        stepLabels_[(size_t) i].setBounds (sliderBounds_[(size_t) i]);
    }
}

void KyChainerSeqMode_MsliderUnit::handleMouse (const juce::MouseEvent& e)
{
    mouseX_ = e.x;
    mouseY_ = e.y;

    // A zero width before the first layout would divide by zero, so no stroke starts until resized
    // has run.
    if (isMouseButtonDown() && hasValidStepCount() && rowWidth_ > 0.0f)
    {
        const int n = stepCount_;
        // Example: width 200, 4 steps, x = 130 gives 2.6, step 2; x = 250 gives 5, clamped to 3; x
        // = -100 gives -2, clamped to 0.
        const int idx = juce::jlimit (0, n - 1, kylayout::truncate ((float) e.x / rowWidth_ * (float) n));
        // Every slider spans the row's height from y = 0, so the row's event is also the
        // slider's: it takes the value at the pointer's height.
        strokeTo (sliders_[(size_t) idx], e);
        return;
    }

    // Enter, exit or press without a held button ends any stroke in progress.
    endStroke();
}

void KyChainerSeqMode_MsliderUnit::valueChanged (juce::Value&)
{
    // Cancelling and then triggering folds a burst of changes into one update that reads the
    // latest value.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KyChainerSeqMode_MsliderUnit::handleAsyncUpdate()
{
    const int step = (int) (double) stepPos_.getValue();
    // A step equal to the marked one, or outside 0 to 7, changes nothing.
    if (step == markedStep_ || step < 0 || step >= numSteps)
        return;

    // The old mark is cleared before the new one is set, so at most one label is highlighted.
    stepLabels_[(size_t) markedStep_].setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    markedStep_ = step;
    stepLabels_[(size_t) markedStep_].setColour (juce::Label::backgroundColourId, juce::Colour (0x50ff8080));
}
