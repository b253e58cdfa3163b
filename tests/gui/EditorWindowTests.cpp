#include <gtest/gtest.h>
#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "TestHelpers.h"

TEST (EditorWindow, OpensAtTheRememberedOrDefaultSizeInARealWindow)
{
    KyzanvellAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 882);
    EXPECT_EQ (editor->getHeight(), 329);

    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    kytest::pumpMessages (100);
    ASSERT_NE (editor->getPeer(), nullptr);

    // Resizing keeps the fixed 882 : 329 ratio.
    editor->setBoundsConstrained ({ 0, 0, 1764, 400 });
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 882.0 / 329.0, 0.01);

    auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    juce::File (KYZAN_TEST_OUTPUT_DIR).createDirectory();
    juce::File file = juce::File (KYZAN_TEST_OUTPUT_DIR).getChildFile ("editor-window.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xff232323));

    editor.reset();
    processor.editorBeingDeleted (nullptr);
}

TEST (EditorWindow, UsesARememberedSize)
{
    KyzanvellAudioProcessor processor;
    processor.windowWidth_ = 1000;
    processor.windowHeight_ = 373;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 373);
}
