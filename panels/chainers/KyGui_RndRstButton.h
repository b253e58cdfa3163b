#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyCLAF_RndRstButton.h"

// The "R" (random) and "C" (clear) command pair of a sequencer block. It only reports the
// clicks: the owner gives both buttons their colours, their component ids
// ("rnd_trk" T "_blk" B, "rst_trk" T "_blk" B) and the editor as listener, which carries the
// command out. Neither button toggles.
class KyGui_RndRstButton : public KyZAN_GuiCommon
{
public:
    KyGui_RndRstButton();
    ~KyGui_RndRstButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton rndButton_;
    juce::TextButton rstButton_;

private:
    KyCLAF_RndRstButton rndRstLook_;
    juce::Rectangle<int> localBounds_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyGui_RndRstButton)
};
