#pragma once

#include "KyGui_RadioSelector.h"
#include "KyCLAF_TrkSelectButton.h"

// The multi-slider editor's track selector ("msldr_trk"): "Trk1" to "Trk3", then five "----"
// buttons for tracks 4 to 8, which take no clicks but light up when the parameter is set
// to their value from elsewhere. Each button lights in its own track colour.
class KyChainerSeqMode_MsliderTrkSelectButton : public KyGui_RadioSelector<8, KyCLAF_TrkSelectButton>
{
public:
    KyChainerSeqMode_MsliderTrkSelectButton();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyChainerSeqMode_MsliderTrkSelectButton)
};
