/*
 * Lays out a track's four block panels in equal columns and moves the playing-step outline as the
 * engine's position value changes. The constructor builds the four panels; bindStepPos then ties
 * stepPos_ to the engine's value, and every change goes through valueChanged, which decodes the
 * number, hides the outlines of the block left behind, shows those of the new block and pushes the
 * step into that grid at once. shownBlock_ starts at -1, so the first position always counts as a
 * block change.
 */
#include "KyZAN_ChainerSeqMode_MainPanel.h"
#include "KyZAN_Layout.h"

KyZAN_ChainerSeqMode_MainPanel::KyZAN_ChainerSeqMode_MainPanel (juce::AudioProcessorValueTreeState& apvts,
                                                                juce::Button::Listener* commandListener,
                                                                juce::ComboBox::Listener* stepCountListener,
                                                                int track)
    : trkIndex_ (juce::jlimit (0, 7, track))
{
    for (int b = 0; b < numBlocks; ++b)
    {
        auto* unit = blockUnits_.add (new KyZAN_ChainerSeqMode_BlockUnitPanel (apvts, commandListener, stepCountListener, trkIndex_, b));
        addAndMakeVisible (unit);
    }
    setOpaque (true);
}

std::pair<int, int> KyZAN_ChainerSeqMode_MainPanel::decodeStepPos (int number) noexcept
{
    // Example: 23 gives block 2, step 3; 38 (step 8) and 45 (block 4) fall back to block 0, step
    // 0.
    const int block = number / 10, step = number % 10;
    if (number < 0 || block >= numBlocks || step >= KyChainerSeqMode_GridUnit::numSteps)
        return { 0, 0 };
    return { block, step };
}

void KyZAN_ChainerSeqMode_MainPanel::bindStepPos (const juce::Value& enginePosition)
{
    stepPos_.referTo (enginePosition);
    stepPos_.addListener (this);
    valueChanged (stepPos_);
}

void KyZAN_ChainerSeqMode_MainPanel::valueChanged (juce::Value& value)
{
    // The number the value's text begins with; a negative number counts as 0.
    const auto [block, step] = decodeStepPos (juce::jmax (0, value.toString().getIntValue()));

    const bool blockChanged = block != shownBlock_;
    if (blockChanged)
    {
        // With shownBlock_ at -1 before the first position, blockUnits_[-1] yields nullptr, so
        // nothing is hidden.
        if (auto* old = blockUnits_[shownBlock_]; old != nullptr && old->gridUnit_ != nullptr)
            for (auto& indicator : old->gridUnit_->stepIndicators_)
                indicator.setVisible (false);
        shownBlock_ = block;
        if (auto* unit = blockUnits_[block]; unit != nullptr && unit->gridUnit_ != nullptr)
            for (auto& indicator : unit->gridUnit_->stepIndicators_)
                indicator.setVisible (true);
    }

    // A block that starts playing at the step its grid last marked (its first step, the
    // first time) still gets its outline made opaque.
    if (auto* unit = blockUnits_[block]; unit != nullptr && unit->gridUnit_ != nullptr)
    {
        auto& grid = *unit->gridUnit_;
        if (blockChanged || grid.currentStep_ != step)
        {
            grid.currentStep_ = step;
            // The grid's own pending update is dropped and run now, so the outline moves with this
            // change rather than one message later.
            grid.cancelPendingUpdate();
            grid.handleAsyncUpdate();
        }
    }
}

void KyZAN_ChainerSeqMode_MainPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    localBounds_ = getLocalBounds();

    // Gap g is at least 1 pixel; each column is e wide, and f, half of what four columns and three
    // gaps leave, centres the row.
    const int g = juce::jmax (1, kylayout::nearestScaled (0.008f, w));
    const int e = kylayout::scaled (0.25f, w - 3 * g);
    const int f = kylayout::halfOf (w - 3 * g - 4 * e);

    separatorPath_.clear();
    for (int i = 0; i < numBlocks; ++i)
    {
        columns_[(size_t) i] = { f + i * (e + g), 0, e, h };
        if (i < numBlocks - 1)
        {
            // Each separator runs down the middle of the gap right of a column, giving three lines
            // for four columns.
            const float x = (float) (columns_[(size_t) i].getX() + e) + (float) g * 0.5f;
            separatorPath_.startNewSubPath (x, 0.0f);
            separatorPath_.lineTo (x, (float) h);
        }
    }

    for (int i = 0; i < numBlocks; ++i)
        if (auto* unit = blockUnits_[i])
            unit->setBounds (columns_[(size_t) i]);
}

void KyZAN_ChainerSeqMode_MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (mainPanelBgColor_);
    g.setColour (kylayout::lighten (trkColors_[trkIndex_], 0.8333333f).withAlpha ((juce::uint8) 0xb3));
    g.strokePath (separatorPath_, juce::PathStrokeType (0.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
