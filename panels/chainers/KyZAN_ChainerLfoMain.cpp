/*
 * Shows only the block-chainer unit whose index the 'bc_sel' selector holds, above the swing
 * panel. unitSelectValue_ mirrors the selector's hidden slider, so whatever moves that slider runs
 * showSelectedUnit.
 */
#include "KyZAN_ChainerLfoMain.h"
#include "KyZAN_Layout.h"

KyZAN_ChainerLfoMain::KyZAN_ChainerLfoMain (juce::AudioProcessorValueTreeState& state, juce::Button::Listener* editorListener)
{
    addAndMakeVisible (unitSelectButton_);
    unitSelectButton_.setAttachment (state, "bc_sel");
    unitSelectValue_.referTo (unitSelectButton_.getHiddenSlider().getValueObject());
    unitSelectValue_.addListener (this);

    blockChainerMain_ = std::make_unique<KyZAN_BlockChainerMain> (state, editorListener);
    addAndMakeVisible (*blockChainerMain_);

    swingPanel_ = std::make_unique<KyZAN_SwingPanel> (state);
    addAndMakeVisible (*swingPanel_);

    // Shown at once: until then all eight units lie on top of each other, and a first paint
    // before a posted update would show the top one, in the wrong colour.
    cancelPendingUpdate();
    handleAsyncUpdate();
    setOpaque (true);
}

void KyZAN_ChainerLfoMain::valueChanged (juce::Value&) { showSelectedUnit(); }
void KyZAN_ChainerLfoMain::handleAsyncUpdate() { showSelectedUnit(); }

void KyZAN_ChainerLfoMain::showSelectedUnit()
{
    // The value is truncated to an index: 2.0 shows and enables unit 2 and hides and disables the
    // rest. A value matching no unit hides all eight.
    const int selected = (int) unitSelectButton_.getHiddenSlider().getValue();
    if (blockChainerMain_ == nullptr)
        return;

    auto& units = blockChainerMain_->units_;
    for (int i = 0; i < units.size(); ++i)
        if (auto* unit = units[i])
        {
            unit->setVisible (i == selected);
            unit->setEnabled (i == selected);
        }
}

void KyZAN_ChainerLfoMain::resized()
{
    using namespace kylayout;
    const int W = getWidth(), H = getHeight();
    localBounds_ = getLocalBounds();

    const int mx = scaled (0.01f, W);
    const int sw = juce::jmax (0, W - 2 * mx);
    const int my = juce::jmax (1, nearestScaled (0.05f, H));
    // The selector gets what is left after both margins and 82% of H: for H = 500, my = 25 and sh
    // = 450 - 410 = 40.
    const int sh = juce::jmax (0, H - 2 * my) - scaled (0.82f, H);
    selectorBounds_ = { W / 2 - sw / 2, my, sw, sh };

    const int mx2 = juce::jmax (1, nearestScaled (0.012f, W));
    const int gap = juce::jmax (1, nearestScaled (0.02f, H));
    const int top = my + sh + gap;
    const int lim = scaled (0.85f, H);
    // The top is held at or above lim. The height drops to zero rather than below when the
    // selector leaves no room above 85% of H.
    stackBounds_ = { mx2, juce::jmin (top, lim), juce::jmax (0, W - 2 * mx2), juce::jmax (0, lim - top) };

    // The separator lies 1% of H (at least one pixel) below the units, and the swing panel starts
    // a further gap below it.
    const float y = juce::jmax (0.01f * (float) H, 1.0f) + (float) stackBounds_.getBottom();
    separatorPath_.clear();
    separatorPath_.startNewSubPath (0.0f, y);
    separatorPath_.lineTo ((float) W, y);

    const int mx3 = juce::jmax (1, nearestScaled (0.015f, W));
    const int g2 = juce::jmax (1, nearestScaled (0.02f, H));
    const int top2 = truncate ((float) g2 + y);
    const int lim2 = scaled (0.985f, H);
    swingBounds_ = { mx3, juce::jmin (top2, lim2), juce::jmax (0, W - 2 * mx3), juce::jmax (0, lim2 - top2) };

    unitSelectButton_.setBounds (selectorBounds_);
    if (blockChainerMain_ != nullptr)
        blockChainerMain_->setBounds (stackBounds_);
    if (swingPanel_ != nullptr)
        swingPanel_->setBounds (swingBounds_);
}

void KyZAN_ChainerLfoMain::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
    g.setColour (juce::Colour (0x3fffffff));
    g.strokePath (separatorPath_, juce::PathStrokeType (0.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
