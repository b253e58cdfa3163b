#include "KyBlockChainer_GridUnit.h"
#include "KyZAN_Layout.h"

KyBlockChainer_GridUnit::KyBlockChainer_GridUnit (juce::AudioProcessorValueTreeState& state, int chainer)
    : chainerIndex_ (chainer)
{
    const juce::String stem = "bc" + juce::String (chainerIndex_ + 1) + "_stp";

    for (int i = 0; i < numSteps; ++i)
    {
        auto& slider = stepSliders_[(size_t) i];
        addAndMakeVisible (slider);
        slider.setLookAndFeel (&gridSliderLook_);
        slider.setRange (0.0, 3.0, 1.0);
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // Every pointer event goes to the grid, which hands it to the column under it.
        slider.setInterceptsMouseClicks (false, false);
        slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff414141));
        slider.setColour (juce::Slider::trackColourId, trkColors_[chainerIndex_]);

        const auto paramId = stem + juce::String (i + 1);
        // Without the undo manager: a press opens the undo step, not each column it crosses.
        if (auto* param = state.getParameter (paramId))
            stepAttachments_[(size_t) i] = std::make_unique<juce::SliderParameterAttachment> (*param, slider, nullptr);
        slider.setComponentID (paramId);

        // The overlay lies over its column and is shown by its alpha alone.
        auto& indicator = stepIndicators_[(size_t) i];
        addAndMakeVisible (indicator);
        indicator.setInterceptsMouseClicks (false, false);
        indicator.setColour (juce::Label::backgroundColourId, indicatorColour_);
        indicator.setAlpha (0.0f);
    }

    setOpaque (true);
}

KyBlockChainer_GridUnit::~KyBlockChainer_GridUnit()
{
    // A stroke still held (the editor closing under the pointer) ends its gesture while the
    // attachments still report it.
    endStroke();
    cancelPendingUpdate();
    stepPos_.removeListener (this);
    for (auto& slider : stepSliders_)
        slider.setLookAndFeel (nullptr);
}

void KyBlockChainer_GridUnit::mouseEnter (const juce::MouseEvent& e) { handleMouse (e); }
void KyBlockChainer_GridUnit::mouseExit (const juce::MouseEvent& e) { handleMouse (e); }
void KyBlockChainer_GridUnit::mouseDown (const juce::MouseEvent& e) { handleMouse (e); }

void KyBlockChainer_GridUnit::handleMouse (const juce::MouseEvent& e)
{
    mouseX_ = e.x;
    mouseY_ = e.y;

    // Released (also during the release event itself) or just moving: the stroke ends.
    if (! isMouseButtonDown())
    {
        endStroke();
        return;
    }

    // The column under the pointer; left of the first gives the first, right of the last
    // the last.
    const float nx = (float) e.x * inverseWidth_;
    int idx = numSteps - 1;
    for (int i = 0; i < numSteps - 1; ++i)
        if (columnLeftEdges_[(size_t) i + 1] > nx)
        {
            idx = i;
            break;
        }

    // The grid's coordinates mean the same to the column: each spans the grid's height
    // from its top. A disabled column ignores the pointer.
    strokeTo (stepSliders_[(size_t) idx], e);
}

void KyBlockChainer_GridUnit::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
}

void KyBlockChainer_GridUnit::resized()
{
    const int w = getWidth(), h = getHeight();
    inverseWidth_ = 1.0f / (float) w;
    localBounds_ = getLocalBounds();

    // 0.0312 rather than 1/32, so the 32 columns leave a margin; the row is centred.
    const int columnWidth = kylayout::scaled (0.0312f, w);
    const int margin = kylayout::halfOf (w - numSteps * columnWidth);

    for (int i = 0; i < numSteps; ++i)
    {
        const int x = margin + i * columnWidth;
        columnBounds_[(size_t) i] = { x, 0, columnWidth, h };
        columnLeftEdges_[(size_t) i] = (float) x / (float) w;
        stepSliders_[(size_t) i].setBounds (columnBounds_[(size_t) i]);
        stepIndicators_[(size_t) i].setBounds (columnBounds_[(size_t) i]);
    }
}

void KyBlockChainer_GridUnit::valueChanged (juce::Value&)
{
    // A hidden or disabled grid does not follow; the overlay stays until the next change.
    if (! isEnabled())
        return;

    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KyBlockChainer_GridUnit::handleAsyncUpdate()
{
    // The value is read through its text (no numeric text reads 0) and truncated. A chain
    // step outside 0..31 names no overlay and is ignored; the check comes before the
    // conversion, which would be undefined for a value no int can hold.
    const float position = stepPos_.getValue().toString().getFloatValue();
    if (! (position > -1.0f && position < (float) numSteps))
        return;

    const int step = (int) position;
    if (step == currentStep_)
        return;

    currentStep_ = step;
    auto& previous = stepIndicators_[(size_t) shownStep_];
    if (previous.getAlpha() != 0.0f)
        previous.setAlpha (0.0f);
    auto& next = stepIndicators_[(size_t) step];
    if (next.getAlpha() != 1.0f)
        next.setAlpha (1.0f);
    shownStep_ = step;
}
