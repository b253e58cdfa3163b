#include <gtest/gtest.h>
#include "HeldEditor.h"
#include "TestHelpers.h"
#include <atomic>
#include <thread>

// The whole editor on screen while a host plays a pattern on three tracks, captured at the
// default size and at twice that size: build/test-output/editor-<w>x<h>.png.
namespace
{
struct PlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq.load());
        info.setIsPlaying (true);
        return info;
    }
    std::atomic<double> ppq { 0.0 };
};

// Renders audio blocks on a host thread until the play head reaches a position.
void playUntil (KyzanvellAudioProcessor& processor, PlayHead& head, double ppq)
{
    std::thread host ([&]
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        while (head.ppq.load() < ppq)
        {
            processor.processBlock (audio, midi);
            head.ppq = head.ppq.load() + 512.0 * 2.0 / 44100.0; // 120 BPM
        }
    });
    host.join();
}

void setParameter (KyzanvellAudioProcessor& processor, const juce::String& id, float rangeValue)
{
    auto* p = processor.apvts_->getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (rangeValue));
}

// A pattern on tracks 1 to 3: different gates per block, eight steps in block 1, chainers
// walking through all four blocks.
void makePattern (KyzanvellAudioProcessor& processor)
{
    for (int t = 1; t <= 3; ++t)
    {
        const auto track = "t" + juce::String (t);
        for (int b = 1; b <= 4; ++b)
        {
            const auto block = track + "_b" + juce::String (b);
            setParameter (processor, block + "_siz", b == 1 ? 7.0f : 3.0f + (float) t);
            for (int s = 1; s <= 8; ++s)
                setParameter (processor, block + "_stp" + juce::String (s), ((s + b + t) % 3 != 0) ? 1.0f : 0.0f);
        }
        const auto chainer = "bc" + juce::String (t);
        setParameter (processor, chainer + "_siz", 7.0f);
        for (int j = 1; j <= 8; ++j)
            setParameter (processor, chainer + "_stp" + juce::String (j), (float) ((j - 1) % 4));
    }
}

void writePng (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (KYZAN_TEST_OUTPUT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (EditorScreenshots, WholeEditorWithAPatternPlaying)
{
    KyzanvellAudioProcessor processor;
    processor.windowWidth_ = 0;
    PlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (44100.0, 512);
    makePattern (processor);

    HeldEditor<> editor (processor, true, { 20, 20 });
    ASSERT_NE (editor.get(), nullptr);
    kymouse::moveTo (juce::Point<int> (1900, 1180));

    double ppq = 0.0;
    for (const auto& [w, h] : { std::pair (882, 329), std::pair (1764, 658) })
    {
        editor->setSize (w, h);
        ppq += 2.3;
        playUntil (processor, head, ppq);
        kytest::pumpMessages (200);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        writePng (image, "editor-" + juce::String (w) + "x" + juce::String (h) + ".png");
        // The window's own background shows nowhere but under the tooltip bar's line.
        EXPECT_EQ (image.getPixelAt (w / 2, editor->guiMain_->trackAreaBounds_.getY() + 2).getARGB(), 0xff3f3f3fu);
    }

    editor.close();
    processor.setPlayHead (nullptr);
}
