/*
 * Gives the radio selector its five direction labels, tooltips and value texts. Every button is
 * then coloured from the chosen chainer's track colour.
 */
#include "KyBlockChainer_SeqDirButton.h"
#include "KyZAN_Layout.h"

namespace
{
KyBlockChainer_SeqDirButton::Description describe()
{
    return { { { { ">", "sequencer running direction : forward" },
                 { "<", "sequencer running direction : backward" },
                 { "><1", "sequencer running direction : for/back1" },
                 { "><2", "sequencer running direction : for/back2" },
                 { "?", "sequencer running direction : random" } } },
             { ">", "<", "><1", "><2", "?" },
             {},
             "Seq Dir" };
}
} // namespace

KyBlockChainer_SeqDirButton::KyBlockChainer_SeqDirButton() : KyGui_RadioSelector (describe()) {}

void KyBlockChainer_SeqDirButton::setChainerIndex (int chainer)
{
    // Clamping keeps the index inside trkColors_, so chainers 4 to 8 take the shared grey.
    chainerIndex_ = juce::jlimit (0, 7, chainer);
    const auto c = trkColors_[chainerIndex_];
    for (auto& button : buttons_)
        setButtonColours (button, kylayout::lighten (c, 0.8333333f), c, kylayout::lighten (c, 0.7692308f),
                          c.withAlpha ((juce::uint8) 0x7f));
}

void KyBlockChainer_SeqDirButton::resized()
{
    placeRow (0.195f);
}
