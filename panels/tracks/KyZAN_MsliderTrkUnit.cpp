/*
 * Creates the four block units of one track, passing each the track, its block number and the
 * button listener, and places them as equal columns.
 */
#include "KyZAN_MsliderTrkUnit.h"
#include "KyZAN_Layout.h"

KyZAN_MsliderTrkUnit::KyZAN_MsliderTrkUnit (juce::AudioProcessorValueTreeState& apvts, juce::Button::Listener* listener,
                                            int trk)
    : trkIndex_ (trk)
{
    for (int b = 0; b < numBlocks; ++b)
    {
        blockUnits_[(size_t) b] = std::make_unique<KyZAN_MsliderBlockUnit> (apvts, listener, trkIndex_, b);
        addAndMakeVisible (*blockUnits_[(size_t) b]);
    }
    setOpaque (true);
}

// The block units go in reverse order, block 4 first.
KyZAN_MsliderTrkUnit::~KyZAN_MsliderTrkUnit() = default;

void KyZAN_MsliderTrkUnit::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
}

void KyZAN_MsliderTrkUnit::resized()
{
    using namespace kylayout;
    const int W = getWidth(), H = getHeight();
    localBounds_ = getLocalBounds();

    // g is a 1.1% gap; each block gets 24.9% of the width left after three gaps, and x0 splits the
    // leftover pixels to centre the row.
    const int g = truncate (0.011f * (float) W);
    const int wb = truncate ((float) (W - 3 * g) * 0.249f);
    const int x0 = truncate ((float) (W - 3 * g - 4 * wb) * 0.5f);
    for (int b = 0; b < numBlocks; ++b)
    {
        // Each block unit takes the full height of the track unit.
        blockBounds_[(size_t) b] = { x0 + b * (wb + g), 0, wb, H };
        if (auto* unit = blockUnits_[(size_t) b].get())
            unit->setBounds (blockBounds_[(size_t) b]);
    }
}
