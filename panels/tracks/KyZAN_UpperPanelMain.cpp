/*
 * Holds the multi-slider editor and the chainer window side by side, splitting the width at scaled
 * (0.679f, w) with a 1 px line at the split. setMsliderStepSize reaches into the editor's
 * per-track and per-block units to show or hide step columns.
 */
#include "KyZAN_UpperPanelMain.h"
#include "KyZAN_Layout.h"

KyZAN_UpperPanelMain::KyZAN_UpperPanelMain (juce::AudioProcessorValueTreeState& apvts,
                                            juce::Slider::Listener* sliderListener,
                                            juce::Button::Listener* buttonListener)
{
    msliderMain_ = std::make_unique<KyZAN_MsliderMain> (apvts, sliderListener, buttonListener);
    addAndMakeVisible (*msliderMain_);
    chainerLfoMain_ = std::make_unique<KyZAN_ChainerLfoMain> (apvts, buttonListener);
    addAndMakeVisible (*chainerLfoMain_);
    setOpaque (true);
}

KyZAN_UpperPanelMain::~KyZAN_UpperPanelMain()
{
    separatorPath_.clear();
    // Children go in reverse order of creation, after the separator path is emptied.
    chainerLfoMain_.reset();
    msliderMain_.reset();
}

void KyZAN_UpperPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
    g.setColour (juce::Colour (0xff343434));
    g.strokePath (separatorPath_, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KyZAN_UpperPanelMain::resized()
{
    const int w = getWidth(), h = getHeight();
    const int c = kylayout::scaled (0.679f, w);

    leftBounds_ = { juce::jmin (c, 0), 0, juce::jmax (c, 0), h };
    // The right part starts 2 px past the split, leaving room for the separator line drawn at
    // leftBounds_'s right edge, and it ends at w - 1.
    rightBounds_ = { juce::jmin (c + 2, w - 1), 0, juce::jmax (0, (w - 1) - (c + 2)), h };

    separatorPath_.clear();
    separatorPath_.startNewSubPath ((float) leftBounds_.getRight(), 0.0f);
    separatorPath_.lineTo ((float) leftBounds_.getRight(), (float) h);

    if (msliderMain_ != nullptr)
        msliderMain_->setBounds (leftBounds_);
    if (chainerLfoMain_ != nullptr)
        chainerLfoMain_->setBounds (rightBounds_);
}

void KyZAN_UpperPanelMain::setMsliderStepSize (const int& track, const int& block, const int& count)
{
    // Out-of-range arguments and missing units return without changing anything.
    if (msliderMain_ == nullptr || track < 0 || track >= KyZAN_MsliderMain::numTrkUnits || block < 0
        || block >= KyZAN_MsliderTrkUnit::numBlocks || count < 1 || count > KyChainerSeqMode_MsliderUnit::numSteps)
        return;

    auto& trkUnit = msliderMain_->trkUnits_[(size_t) track];
    if (trkUnit == nullptr)
        return;

    auto& blockUnit = trkUnit->blockUnits_[(size_t) block];
    if (blockUnit == nullptr)
        return;

    // For each lane, both the slider row and its value display receive the count: with count 5,
    // columns 0 to 4 show and the rest hide, and resized then lays out what remains.
    for (size_t lane = 0; lane < blockUnit->msliderUnits_.size(); ++lane)
    {
        if (auto& row = blockUnit->msliderUnits_[lane])
        {
            row->stepCount_ = count;
            for (int i = 0; i < KyChainerSeqMode_MsliderUnit::numSteps; ++i)
                row->sliders_[(size_t) i].setVisible (i < count);
            row->resized();
        }

        // The display is updated even when the lane's slider row is missing.
        auto& display = blockUnit->stepValueDisps_[lane];
        display.stepCount_ = count;
        for (int i = 0; i < KyMslider_StepValueDispPanel::numSteps; ++i)
            display.valueLabels_[(size_t) i].setVisible (i < count);
        display.resized();
    }
}
