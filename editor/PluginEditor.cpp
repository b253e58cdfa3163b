#include "PluginEditor.h"
#include "PluginProcessor.h"
#include <utility>

KyzanvellAudioProcessorEditor::KyzanvellAudioProcessorEditor (KyzanvellAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), processor_ (owner)
{
    setUpLooks();

    globalSnapshotSelector_ = std::make_unique<KyBlockChainer_SnapshotButton>();
    addAndMakeVisible (*globalSnapshotSelector_);
    globalSnapshotSelector_->setAttachment (*processor_.apvts_, "g_trk_snap");

    const bool hasRememberedSize = processor_.windowWidth_ > 0;
    const int width = hasRememberedSize ? processor_.windowWidth_ : processor_.defaultWindowWidth_;
    const int height = hasRememberedSize ? processor_.windowHeight_ : processor_.defaultWindowHeight_;

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio ((double) processor_.defaultWindowWidth_
                                           / (double) processor_.defaultWindowHeight_);
    setSize (width, height);
}

KyzanvellAudioProcessorEditor::~KyzanvellAudioProcessorEditor()
{
    // Another editor of the plugin may have made its own look the default since; leave
    // that one in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &defaultLook_)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
}

void KyzanvellAudioProcessorEditor::setUpLooks()
{
    using AW = juce::AlertWindow;
    using TB = juce::TextButton;
    using PM = juce::PopupMenu;

    // Made the default before any panel exists, so every component and font of the editor
    // resolves through it. Typefaces looked up under an earlier default are cached by name;
    // the cache is cleared so the embedded faces take over.
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook_);
    juce::Typeface::clearTypefaceCache();

    const std::pair<int, juce::uint32> defaultColours[] = {
        { AW::backgroundColourId, 0xcc040404 }, { AW::textColourId, 0xbbffffff }, { AW::outlineColourId, 0xffffffff },
        { TB::buttonColourId, 0x0035e3c3 },     { TB::buttonOnColourId, 0x0035e3c3 },
        { TB::textColourOffId, 0xbbffffff },    { TB::textColourOnId, 0x00e9fcf8 },
        { PM::backgroundColourId, 0xffd3d3d3 }, { PM::textColourId, 0xff0a0a0a },
        { PM::highlightedBackgroundColourId, 0xff121212 }, { PM::highlightedTextColourId, 0xffcccccc },
        { PM::headerTextColourId, 0xcccccccc },
    };
    for (const auto& [id, argb] : defaultColours)
        defaultLook_.setColour (id, juce::Colour (argb));

    const std::pair<int, juce::uint32> menuColours[] = {
        { PM::backgroundColourId, 0xd9050505 }, { PM::textColourId, 0xd0f5f5f5 },
        { PM::highlightedBackgroundColourId, 0xd0dddddd }, { PM::highlightedTextColourId, 0xd0030303 },
        { PM::headerTextColourId, 0xff121212 },
    };
    for (const auto& [id, argb] : menuColours)
        mainMenuLook_.setColour (id, juce::Colour (argb));
}

void KyzanvellAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff232323));
}
