#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_TrkRndRstButton.h"

// The track strip's random/clear pair: push buttons "R" above "C" that act on the step
// gates of all four blocks of the track. The strip colours them and gives them their ids
// and listener.
//
// Message thread only.
class KyTrk_TrkRndRstButton : public KyZAN_GuiCommon
{
public:
    KyTrk_TrkRndRstButton();
    ~KyTrk_TrkRndRstButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton rndButton_;
    juce::TextButton rstButton_;

private:
    KyCLAF_TrkRndRstButton trkRndRstLook_;
    juce::Rectangle<int> localBounds_, rndBounds_, rstBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyTrk_TrkRndRstButton)
};
