#pragma once

#include "KyGui_RadioSelector.h"
#include "KyCLAF_FlatButton.h"

// The track strip's master chainer selector ("trk" T "_mc"): two rows of four buttons,
// "1" to "3" and five "-" for chainers 4 to 8, which take no clicks but light up when the
// parameter is set to their value from elsewhere. A press selects at once (on mouse down).
// Each lit number takes the colour of its own chainer.
class KyTrk_MasterChainerSelectButton : public KyGui_RadioSelector<8, KyCLAF_FlatButton>
{
public:
    KyTrk_MasterChainerSelectButton();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyTrk_MasterChainerSelectButton)
};
