#pragma once

#include "KyGui_RadioSelector.h"
#include "KyCLAF_TrkSelectButton.h"

// The chainer that the chainer window shows ("bc_sel"): "Chner1" to "Chner3", then five
// "----" buttons for chainers 4 to 8, which take no clicks (a press on them does nothing)
// but light up when "bc_sel" is set to their value from elsewhere. Built and placed by the
// chainer window, which follows the hidden slider (getHiddenSlider()).
class KyBlockChainer_UnitSelectButton : public KyGui_RadioSelector<8, KyCLAF_TrkSelectButton>
{
public:
    KyBlockChainer_UnitSelectButton();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyBlockChainer_UnitSelectButton)
};
