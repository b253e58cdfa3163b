// The editor's cost, in-process, on a real X display (run by bench/editor_bench.sh under
// Xvfb and callgrind):
//
//   EditorBench open     constructs the editor and paints its first frame at 882 x 329
//                        (instrumented), prints the wall time and the resident memory of the
//                        instance without and with the editor open
//   EditorBench repaint  the editor on screen, repainted whole 20 times (instrumented)
//   EditorBench play     the editor on screen while a host thread plays three busy tracks at
//                        120 BPM in real time; 10 s of the message loop instrumented
//   EditorBench idle     the same with the transport stopped
//   EditorBench play-bare, idle-bare   the same without an editor (the framework's and the
//                        processor's own message-thread work)

#include <JuceHeader.h>
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <valgrind/callgrind.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

void internWindowManagerAtoms(); // X11Atoms.cpp

namespace
{
constexpr int measuredSeconds = 10;
constexpr int fullRepaints = 20;

long residentKb()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

struct PlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq.load());
        info.setIsPlaying (playing.load());
        return info;
    }
    std::atomic<double> ppq { 0.0 };
    std::atomic<bool> playing { false };
};

void setParameter (KyzanvellAudioProcessor& processor, const juce::String& id, float rangeValue)
{
    if (auto* p = processor.apvts_->getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (rangeValue));
}

// Tracks 1 to 3 with every step of their four blocks on, eight steps each, and their
// chainers walking through the four blocks at the fastest speed: the outlines move at every
// step of every track.
void makeBusy (KyzanvellAudioProcessor& processor)
{
    for (int t = 1; t <= 3; ++t)
    {
        for (int b = 1; b <= 4; ++b)
        {
            const auto block = "t" + juce::String (t) + "_b" + juce::String (b);
            setParameter (processor, block + "_siz", 7.0f);
            for (int s = 1; s <= 8; ++s)
                setParameter (processor, block + "_stp" + juce::String (s), 1.0f);
        }
        const auto chainer = "bc" + juce::String (t);
        setParameter (processor, chainer + "_siz", 7.0f);
        setParameter (processor, chainer + "_spd", 3.0f);
        for (int j = 1; j <= 8; ++j)
            setParameter (processor, chainer + "_stp" + juce::String (j), (float) ((j - 1) % 4));
    }
}

std::unique_ptr<KyzanvellAudioProcessorEditor> openEditor (KyzanvellAudioProcessor& processor)
{
    return std::unique_ptr<KyzanvellAudioProcessorEditor> (
        dynamic_cast<KyzanvellAudioProcessorEditor*> (processor.createEditorIfNeeded()));
}

void showOnScreen (juce::Component& editor)
{
    editor.setTopLeftPosition (40, 40);
    editor.addToDesktop (0);
    editor.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
}

int measureOpening (KyzanvellAudioProcessor& processor)
{
    const long withoutEditor = residentKb();

    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    auto editor = openEditor (processor);
    juce::Image frame (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const auto wall = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

    showOnScreen (*editor);
    const long withEditor = residentKb();
    std::printf ("size %d x %d\nopen_wall_ms %.2f\nrss_without_editor_kb %ld\nrss_with_editor_kb %ld\n",
                 editor->getWidth(), editor->getHeight(), wall, withoutEditor, withEditor);
    return 0;
}

int measureRepaints (KyzanvellAudioProcessor& processor)
{
    auto editor = openEditor (processor);
    showOnScreen (*editor);
    auto* peer = editor->getPeer();
    if (peer == nullptr)
        return 1;

    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < fullRepaints; ++i)
    {
        editor->repaint();
        peer->performAnyPendingRepaintsNow();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf ("full_repaints %d\n", fullRepaints);
    return 0;
}

// The host's audio thread: blocks of 512 samples paced by the wall clock.
int measureRunning (KyzanvellAudioProcessor& processor, bool playing, bool withEditor)
{
    PlayHead head;
    head.playing = playing;
    processor.setPlayHead (&head);
    processor.prepareToPlay (44100.0, 512);
    makeBusy (processor);

    std::unique_ptr<KyzanvellAudioProcessorEditor> editor;
    if (withEditor)
    {
        editor = openEditor (processor);
        showOnScreen (*editor);
    }

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::thread host ([&]
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        const auto start = std::chrono::steady_clock::now();
        while (! stop)
        {
            const double due = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() * 44100.0 / 512.0;
            while ((double) blocks.load() < due)
            {
                processor.processBlock (audio, midi);
                midi.clear();
                if (playing)
                    head.ppq = head.ppq.load() + 512.0 * 2.0 / 44100.0;
                ++blocks;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    const double ppqBefore = head.ppq.load();
    CALLGRIND_START_INSTRUMENTATION;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (measuredSeconds * 1000);
    CALLGRIND_STOP_INSTRUMENTATION;
    const double beats = head.ppq.load() - ppqBefore;

    stop = true;
    host.join();
    editor.reset();
    processor.setPlayHead (nullptr);
    // The engine must have kept real time for the figure to mean "per second of music".
    std::printf ("measured_seconds %d\nbeats_played %.2f\n", measuredSeconds, beats);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String mode = argc > 1 ? argv[1] : "";
    internWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI gui;

    int result = 2;
    {
        KyzanvellAudioProcessor processor;
        processor.windowWidth_ = 0; // the default size
        if (mode == "open")
            result = measureOpening (processor);
        else if (mode == "repaint")
            result = measureRepaints (processor);
        else if (mode == "play")
            result = measureRunning (processor, true, true);
        else if (mode == "idle")
            result = measureRunning (processor, false, true);
        else if (mode == "play-bare")
            result = measureRunning (processor, true, false);
        else if (mode == "idle-bare")
            result = measureRunning (processor, false, false);
        else
            std::fprintf (stderr, "usage: EditorBench open|repaint|play|idle|play-bare|idle-bare\n");
    }
    return result;
}
