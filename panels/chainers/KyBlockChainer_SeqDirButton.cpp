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
    chainerIndex_ = juce::jlimit (0, 7, chainer);
    const auto c = trkColors_[chainerIndex_];
    for (auto& button : buttons_)
    {
        button.setColour (juce::TextButton::buttonOnColourId, kylayout::lighten (c, 0.8333333f));
        button.setColour (juce::TextButton::buttonColourId, c);
        button.setColour (juce::TextButton::textColourOnId, kylayout::lighten (c, 0.7692308f));
        button.setColour (juce::TextButton::textColourOffId, c.withAlpha ((juce::uint8) 0x7f));
    }
}

void KyBlockChainer_SeqDirButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int c = kylayout::scaled (0.195f, w);
    const int x0 = kylayout::halfOf (w - numButtons * c);
    std::array<juce::Rectangle<int>, numButtons> bounds;
    for (int i = 0; i < numButtons; ++i)
        bounds[(size_t) i] = { x0 + i * c, 0, c, h };
    placeButtons (bounds);
}

void KyBlockChainer_SeqDirButton::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
}
