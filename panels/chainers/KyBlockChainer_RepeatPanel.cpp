/*
 * Builds a row of sixteen combos offering 1 to 8, which share one look-and-feel and are laid out
 * in equal slots one pixel apart, centred in the width. An async update dims and disables the
 * combos at or beyond stepCount_. The destructor detaches the look-and-feel before it is
 * destroyed.
 */
#include "KyBlockChainer_RepeatPanel.h"
#include "KyZAN_Layout.h"

KyBlockChainer_RepeatPanel::KyBlockChainer_RepeatPanel()
{
    for (auto& combo : repeatCombos_)
    {
        combo.setName ("noarrow");
        addAndMakeVisible (combo);
        combo.setLookAndFeel (&flatButtonMenuLook_);
        combo.setScrollWheelEnabled (true);
        for (int item = 1; item <= 8; ++item)
            combo.addItem (juce::String (item), item);
    }
    setOpaque (true);
}

KyBlockChainer_RepeatPanel::~KyBlockChainer_RepeatPanel()
{
    cancelPendingUpdate();
    for (auto& combo : repeatCombos_)
        combo.setLookAndFeel (nullptr);
}

void KyBlockChainer_RepeatPanel::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
}

void KyBlockChainer_RepeatPanel::resized()
{
    const int w = getWidth();
    localBounds_ = getLocalBounds();
    const int slot = kylayout::scaled (0.0625f, w);
    const int comboWidth = kylayout::scaled (0.99f, slot);
    // With w = 800, slot is 50 and each combo is 49 wide. The row then spans 16 × 49 + 15 = 799,
    // so left = truncate(0.5) = 0.
    const int left = kylayout::halfOf (w - numCombos * comboWidth - (numCombos - 1));
    for (int i = 0; i < numCombos; ++i)
    {
        comboBounds_[(size_t) i] = { left + i * (comboWidth + 1), 0, comboWidth, getHeight() };
        repeatCombos_[(size_t) i].setBounds (comboBounds_[(size_t) i]);
    }
}

void KyBlockChainer_RepeatPanel::handleAsyncUpdate()
{
    for (int i = 0; i < numCombos; ++i)
    {
        auto& combo = repeatCombos_[(size_t) i];
        // With stepCount_ 4, combos 0 to 3 stay live, and 4 to 15 drop to 0.2 alpha and take no
        // input.
        const bool live = i < stepCount_;
        combo.setAlpha (live ? 1.0f : 0.2f);
        combo.setEnabled (live);
    }
}
