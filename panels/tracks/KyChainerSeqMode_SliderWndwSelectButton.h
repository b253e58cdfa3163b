#pragma once

#include "KyGui_RadioSelector.h"
#include "KyCLAF_FlatButton.h"

// The multi-slider editor's window selector ("msldr_wndw"): a column of "V", "P", "S" for
// velocity, probability and timing shift. The lit letter takes the light colour of the shown
// track (setTrkIndex), the others grey.
class KyChainerSeqMode_SliderWndwSelectButton : public KyGui_RadioSelector<3, KyCLAF_FlatButton>
{
public:
    KyChainerSeqMode_SliderWndwSelectButton();

    void resized() override;

    // Colours the letters for a 0-based track; a track outside 0 to 7 gives the lit letter
    // no colour.
    void setTrkIndex (int trk);

    int trkIndex_ = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyChainerSeqMode_SliderWndwSelectButton)
};
