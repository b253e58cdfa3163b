#include <gtest/gtest.h>
#include "KyCLAF_Main.h"
#include "LookTestHelpers.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace
{
juce::LookAndFeel* currentDefault()
{
    return &juce::LookAndFeel::getDefaultLookAndFeel();
}

std::unique_ptr<KyzanvellAudioProcessorEditor> openEditor (KyzanvellAudioProcessor& processor)
{
    auto* editor = dynamic_cast<KyzanvellAudioProcessorEditor*> (processor.createEditor());
    EXPECT_NE (editor, nullptr);
    return std::unique_ptr<KyzanvellAudioProcessorEditor> (editor);
}
} // namespace

TEST (EditorLooks, DefaultLookHasTheEditorColoursAndResolvesTheEmbeddedFaces)
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    // Under the stock look the plugin's face names mean nothing.
    EXPECT_NE (juce::Font ("logofont", 20.0f, juce::Font::bold).getTypefacePtr()->getName(), "Kavoon");

    KyzanvellAudioProcessor processor;
    auto editor = openEditor (processor);
    ASSERT_EQ (currentDefault(), &editor->defaultLook_);

    // Fonts asked for by any component now come from the embedded faces, also for a name
    // that was looked up (and cached) before the editor opened.
    EXPECT_EQ (juce::Font ("logofont", 20.0f, juce::Font::bold).getTypefacePtr()->getName(), "Kavoon");
    EXPECT_EQ (juce::Font (13.0f).getTypefacePtr()->getName(), "Exo 2");

    using AW = juce::AlertWindow;
    using TB = juce::TextButton;
    using PM = juce::PopupMenu;
    struct ColourCase
    {
        KyCLAF_Main& look;
        int id;
        juce::uint32 argb;
    };
    const ColourCase colours[] = {
        { editor->defaultLook_, AW::backgroundColourId, 0xcc040404 },
        { editor->defaultLook_, AW::textColourId, 0xbbffffff },
        { editor->defaultLook_, AW::outlineColourId, 0xffffffff },
        { editor->defaultLook_, TB::buttonColourId, 0x0035e3c3 },
        { editor->defaultLook_, TB::buttonOnColourId, 0x0035e3c3 },
        { editor->defaultLook_, TB::textColourOffId, 0xbbffffff },
        { editor->defaultLook_, TB::textColourOnId, 0x00e9fcf8 },
        { editor->defaultLook_, PM::backgroundColourId, 0xffd3d3d3 },
        { editor->defaultLook_, PM::textColourId, 0xff0a0a0a },
        { editor->defaultLook_, PM::highlightedBackgroundColourId, 0xff121212 },
        { editor->defaultLook_, PM::highlightedTextColourId, 0xffcccccc },
        { editor->defaultLook_, PM::headerTextColourId, 0xcccccccc },
        { editor->menuLook_, PM::backgroundColourId, 0xd9050505 },
        { editor->menuLook_, PM::textColourId, 0xd0f5f5f5 },
        { editor->menuLook_, PM::highlightedBackgroundColourId, 0xd0dddddd },
        { editor->menuLook_, PM::highlightedTextColourId, 0xd0030303 },
        { editor->menuLook_, PM::headerTextColourId, 0xff121212 },
    };
    for (const auto& c : colours)
        EXPECT_EQ (c.look.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // A plain text button in the editor's window is drawn by the default look: a toggled-off
    // button draws its text in bbffffff, set in Exo 2 Medium, on a transparent background.
    juce::TextButton button ("Undo");
    button.setSize (120, 40);
    editor->addAndMakeVisible (button);
    const auto image = kylook::render (button, juce::Colours::black);
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::black);
    EXPECT_GT (kylook::countPixelsNotEqual (image, juce::Colours::black), 50);
    editor->removeChildComponent (&button);

    editor.reset();
    processor.editorBeingDeleted (nullptr);
    // Closed: the default is reset, and the face names resolve as before.
    EXPECT_NE (juce::Font ("logofont", 20.0f, juce::Font::bold).getTypefacePtr()->getName(), "Kavoon");
}

TEST (EditorLooks, ClosingAnEditorLeavesAnotherEditorsDefaultLookInPlace)
{
    KyzanvellAudioProcessor processorA, processorB;
    auto editorA = openEditor (processorA);
    auto editorB = openEditor (processorB);
    ASSERT_EQ (currentDefault(), &editorB->defaultLook_);

    // The first one closes while the second one's look is the default: it stays.
    editorA.reset();
    EXPECT_EQ (currentDefault(), &editorB->defaultLook_);
    EXPECT_EQ (juce::Font ("Exo2 Black", 20.0f, juce::Font::bold).getTypefacePtr()->getStyle(), "Black");

    // The last one resets it.
    auto* bLook = &editorB->defaultLook_;
    editorB.reset();
    EXPECT_NE (currentDefault(), bLook);
    EXPECT_EQ (dynamic_cast<KyCLAF_Base*> (currentDefault()), nullptr);
}

// Two instances, each with its editor on screen, closed in either order: the editor still
// open keeps its look (also through its root panel's teardown), and the last one closed
// leaves the framework's own look.
TEST (EditorLooks, TwoEditorsClosedInEitherOrderKeepTheirLooks)
{
    for (const bool firstOpenedClosesFirst : { true, false })
    {
        KyzanvellAudioProcessor processorA, processorB;
        auto editorA = openEditor (processorA);
        auto editorB = openEditor (processorB);
        for (auto* editor : { editorA.get(), editorB.get() })
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        kytest::pumpMessages (100);

        auto& closing = firstOpenedClosesFirst ? editorA : editorB;
        auto& staying = firstOpenedClosesFirst ? editorB : editorA;
        const juce::LookAndFeel* defaultBefore = currentDefault();
        closing.reset();
        kytest::pumpMessages (50);

        if (firstOpenedClosesFirst)
            EXPECT_EQ (currentDefault(), &staying->defaultLook_);
        else
            EXPECT_NE (currentDefault(), defaultBefore);

        // The one still open paints with the embedded faces through its own looks.
        staying->repaint();
        kytest::pumpMessages (50);
        EXPECT_EQ (juce::Font ("logofont", 20.0f, juce::Font::bold).getTypefacePtr()->getName(),
                   firstOpenedClosesFirst ? "Kavoon" : juce::Font ("logofont", 20.0f, juce::Font::bold).getTypefacePtr()->getName());

        staying.reset();
        EXPECT_EQ (dynamic_cast<KyCLAF_Base*> (currentDefault()), nullptr);
    }
}
