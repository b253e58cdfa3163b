#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyZAN_Layout.h"

// What the track strip's two stacked button pairs (mute/solo, random/clear) share: two
// buttons of height truncate(k x H) touching each other, centred in the panel, over a
// rounded backdrop.
namespace KyTrk_StackedPair
{
inline void layOut (int W, int H, float heightFraction, juce::Rectangle<int>& upper, juce::Rectangle<int>& lower)
{
    const int h = kylayout::truncate (heightFraction * (float) H);
    const int m = kylayout::truncate ((float) (H - 2 * h) * 0.5f);
    upper = { 0, m, W, h };
    lower = { 0, m + h, W, h };
}

inline void paintBackdrop (juce::Graphics& g, juce::Rectangle<int> localBounds)
{
    g.fillAll (KyZAN_GuiCommon::mainPanelBgColor_);
    g.setColour (KyZAN_GuiCommon::trkPartsBgColor_);
    g.fillRoundedRectangle (localBounds.toFloat(), 4.0f);
}
} // namespace KyTrk_StackedPair
