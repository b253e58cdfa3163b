#pragma once

#include "KyZAN_GuiCommon.h"

namespace kytrack
{
// The colour of a 0-based track. A track outside 0 to 7 has no colour: it gets transparent
// black, so whatever it would colour shows nothing, and no palette entry is read outside
// the table.
inline juce::Colour trackColour (int track) noexcept
{
    return track >= 0 && track < 8 ? KyZAN_GuiCommon::trkColors_[track] : juce::Colours::transparentBlack;
}
} // namespace kytrack
