/*
 * Creates eight centred labels that take no clicks, all starting at "100" and sharing one look.
 * setStepValue replaces one label's text. resized gives the first stepCount_ labels equal-width
 * columns, centred in the strip. Labels past the count keep their previous bounds, and their
 * visibility is left to the owner.
 */
#include "KyMslider_StepValueDispPanel.h"
#include "KyZAN_Layout.h"

KyMslider_StepValueDispPanel::KyMslider_StepValueDispPanel()
{
    for (auto& label : valueLabels_)
    {
        addAndMakeVisible (label);
        label.setLookAndFeel (&valueLabelLook_);
        // Clicks pass through the labels to whatever lies beneath them.
        label.setInterceptsMouseClicks (false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setText ("100", juce::dontSendNotification);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
        label.setColour (juce::Label::textColourId, juce::Colour (0xffdfdfdf));
    }
    setOpaque (true);
}

KyMslider_StepValueDispPanel::~KyMslider_StepValueDispPanel()
{
    // valueLabelLook_ is declared after the labels and is therefore destroyed before them;
    // detaching here keeps the labels from pointing at a destroyed look.
    for (auto& label : valueLabels_)
        label.setLookAndFeel (nullptr);
}

void KyMslider_StepValueDispPanel::setStepValue (const int& step, const int& value)
{
    if (step < 0 || step >= numSteps)
        return;
    valueLabels_[(size_t) step].setText (juce::String (value), juce::dontSendNotification);
}

void KyMslider_StepValueDispPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1b1b));
}

void KyMslider_StepValueDispPanel::resized()
{
    if (stepCount_ < 1 || stepCount_ > numSteps)
        return;

    const int w = getWidth(), h = getHeight(), n = stepCount_;
    // e is the whole-pixel column width and f splits the leftover pixels. Example: w = 103 and n =
    // 4 give e = 25 and f = truncate(3 * 0.5) = 1, so the columns start at 1, 26, 51 and 76, and
    // the last two spare pixels fall on the right.
    const int e = kylayout::truncate ((1.0f / (float) n) * (float) w);
    const int f = kylayout::truncate ((float) (w - n * e) * 0.5f);
    for (int i = 0; i < n; ++i)
    {
        labelBounds_[(size_t) i] = { f + i * e, 0, e, h };
        valueLabels_[(size_t) i].setBounds (labelBounds_[(size_t) i]);
    }
}
