#pragma once

#include "KyGui_RadioSelector.h"
#include "KyCLAF_BlockChainerDirButton.h"

// Running direction of one block chainer ("bc" N "_dir"): ">" forward, "<" backward, "><1"
// for/back1, "><2" for/back2, "?" random. Built and placed by the block-chainer unit, which
// sets the chainer.
class KyBlockChainer_SeqDirButton : public KyGui_RadioSelector<5, KyCLAF_BlockChainerDirButton>
{
public:
    KyBlockChainer_SeqDirButton();

    void resized() override;

    // Takes the 0-based chainer's colours.
    void setChainerIndex (int chainer);

    int chainerIndex_ = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyBlockChainer_SeqDirButton)
};
