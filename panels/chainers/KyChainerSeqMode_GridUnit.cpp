#include "KyChainerSeqMode_GridUnit.h"
#include "KyZAN_Layout.h"
#include <utility>

namespace
{
bool isStep (int step) { return step >= 0 && step < KyChainerSeqMode_GridUnit::numSteps; }
} // namespace

KyChainerSeqMode_GridUnit::KyChainerSeqMode_GridUnit (juce::AudioProcessorValueTreeState& apvts, int track, int block)
    : trkIndex_ (juce::jlimit (0, 7, track)), blkIndex_ (juce::jlimit (0, 3, block))
{
    for (int i = 0; i < numSteps; ++i)
    {
        auto& button = stepButtons_[(size_t) i];
        addAndMakeVisible (button);
        button.setLookAndFeel (&gridButtonLook_);
        button.setClickingTogglesState (true);
        // Every pointer event goes to the grid, which picks the cell itself.
        button.setInterceptsMouseClicks (false, false);
        button.setColour (juce::TextButton::buttonOnColourId, trkColors_[trkIndex_]);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff050505));
        // A moving outline repaints the cell beneath it: the cell's glow is drawn once into
        // an image and blitted, instead of being drawn anew at every step.
        button.setBufferedToImage (true);

        // The outline lies over its cell.
        auto& indicator = stepIndicators_[(size_t) i];
        addAndMakeVisible (indicator);
        indicator.setLookAndFeel (&ledLabelLook_);
        indicator.setInterceptsMouseClicks (false, false);
        indicator.setColour (juce::Label::backgroundColourId, indicatorColour_);
        indicator.setAlpha (0.0f);
    }

    const auto stem = "t" + juce::String (trkIndex_ + 1) + "_b" + juce::String (blkIndex_ + 1) + "_stp";
    for (int i = 0; i < numSteps; ++i)
    {
        stepAttachments_[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            apvts, stem + juce::String (i + 1), stepButtons_[(size_t) i]);
        stepParameters_[(size_t) i] = apvts.getParameter (stem + juce::String (i + 1));
    }

    setOpaque (true);
}

KyChainerSeqMode_GridUnit::~KyChainerSeqMode_GridUnit()
{
    endCellStroke();
    cancelPendingUpdate();
    for (auto& button : stepButtons_)
        button.setLookAndFeel (nullptr);
    for (auto& indicator : stepIndicators_)
        indicator.setLookAndFeel (nullptr);
}

void KyChainerSeqMode_GridUnit::setStepCount (int n)
{
    stepCount_ = juce::jlimit (1, numSteps, n);
    for (int i = 0; i < numSteps; ++i)
        stepButtons_[(size_t) i].setVisible (i < stepCount_);
    resized();
}

void KyChainerSeqMode_GridUnit::mouseEnter (const juce::MouseEvent& e)
{
    // An enter with a button down comes from the framework when a modal component (a
    // track's name box) closes during a press, before that press arrives here as mouseDown:
    // the press toggles its cell once, there.
    if (isMouseButtonDown())
        return;

    isNewPress_ = true;
    handleMouse (e);
}

void KyChainerSeqMode_GridUnit::mouseDown (const juce::MouseEvent& e)
{
    isNewPress_ = true;
    handleMouse (e);
}

void KyChainerSeqMode_GridUnit::mouseExit (const juce::MouseEvent& e)
{
    isNewPress_ = false;
    handleMouse (e);
}

void KyChainerSeqMode_GridUnit::handleMouse (const juce::MouseEvent& e)
{
    mouseX_ = e.x;
    mouseY_ = e.y;

    if (! isMouseButtonDown())
    {
        endCellStroke();
        return;
    }

    // Nothing to pick before the first layout has given the grid a width.
    if (gridWidth_ <= 0.0f)
        return;

    // The cell follows the proportion of the whole width, clamped to the visible cells.
    const float proportion = (float) mouseX_ / gridWidth_;
    const int idx = juce::jlimit (0, stepCount_ - 1, kylayout::truncate ((float) stepCount_ * proportion));
    auto& button = stepButtons_[(size_t) idx];

    if (isNewPress_)
    {
        paintState_ = ! button.getToggleState();
        strokeCell (idx, paintState_);
        isNewPress_ = false;
    }
    else if (button.getToggleState() != paintState_)
    {
        // A cell that already has the painted state is left alone and writes nothing.
        strokeCell (idx, paintState_);
    }
}

void KyChainerSeqMode_GridUnit::strokeCell (int idx, bool on)
{
    auto* parameter = stepParameters_[(size_t) idx];
    if (parameter == nullptr)
    {
        stepButtons_[(size_t) idx].setToggleState (on, juce::sendNotification);
        return;
    }

    if (! strokeGestures_[(size_t) idx])
    {
        strokeGestures_[(size_t) idx] = true;
        parameter->beginChangeGesture();
    }
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (on ? 1.0f : 0.0f));
}

void KyChainerSeqMode_GridUnit::endCellStroke()
{
    for (int i = 0; i < numSteps; ++i)
        if (std::exchange (strokeGestures_[(size_t) i], false) && stepParameters_[(size_t) i] != nullptr)
            stepParameters_[(size_t) i]->endChangeGesture();
}

void KyChainerSeqMode_GridUnit::resized()
{
    const int w = getWidth(), h = getHeight(), n = stepCount_;
    gridWidth_ = (float) w;

    const int m = juce::jmax (1, kylayout::nearestScaled (0.12f, h));
    const int c = juce::jmax (0, h - 2 * m);
    const int e = w / n;
    const int f = kylayout::halfOf (w - n * e);

    for (int i = 0; i < numSteps; ++i)
    {
        cellBounds_[(size_t) i] = { f + i * e, m, e, c };
        // Hidden cells keep their old bounds.
        if (i < n)
        {
            stepButtons_[(size_t) i].setBounds (cellBounds_[(size_t) i]);
            stepIndicators_[(size_t) i].setBounds (cellBounds_[(size_t) i]);
        }
    }
}

void KyChainerSeqMode_GridUnit::paint (juce::Graphics& g)
{
    g.fillAll (mainPanelBgColor_);
}

void KyChainerSeqMode_GridUnit::handleAsyncUpdate()
{
    // The outline moves by alpha alone; which grid shows outlines at all is the area's.
    if (isStep (shownStep_) && stepIndicators_[(size_t) shownStep_].getAlpha() != 0.0f)
        stepIndicators_[(size_t) shownStep_].setAlpha (0.0f);
    if (! isStep (currentStep_))
        return;
    if (stepIndicators_[(size_t) currentStep_].getAlpha() != 1.0f)
        stepIndicators_[(size_t) currentStep_].setAlpha (1.0f);
    shownStep_ = currentStep_;
}
