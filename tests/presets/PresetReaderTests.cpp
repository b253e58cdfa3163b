// Preset files whose state text the reader has to refuse whole.
#include "PresetTestHelpers.h"
#include "../common/HostileStateTexts.h"

using namespace kypreset;

TEST (PresetLoad, HostileStateTextsAreRefusedWholeAndTheMessageSaysWhy)
{
    ScopedFolder presets;
    PresetSession s (presets.folder);
    s.processor.presetName_ = "Before";
    // A changed parameter and preset name give the state text values that a partly applied load
    // would alter.
    s.set ("t3_b2_v4", 0.25f);
    const auto before = stateText (s.processor);
    const auto file = presets / "Bad.zip";

    // Each case has its own text to write, a label for the trace, and the reason the message must
    // give. The cases are built from the current state text.
    for (const auto& c : kytest::hostileStateTexts (before.toStdString()))
    {
        SCOPED_TRACE (c.what);
        writeBytes (file, zipOf ({ { "Bad.kypreset", juce::MemoryBlock (c.text.data(), c.text.size()) } }));
        // A fresh listing of a folder holding only this archive must give it id 1, so that
        // loadPreset (1) opens it.
        ASSERT_EQ (s.idOf (file), 1);

        // Messages pile up across cases, so clearing them lets the count of one cover only this
        // case.
        s.dialogs.messages.clearQuick();
        EXPECT_FALSE (s.commands.loadPreset (1));
        // A refused load leaves the whole state text as it was and never runs onPresetLoaded.
        EXPECT_EQ (stateText (s.processor), before);
        EXPECT_EQ (s.labelRefreshes, 0);
        ASSERT_EQ (s.dialogs.messages.size(), 1);
        // The message names the preset in quotes, by its file name without the extension.
        EXPECT_TRUE (s.dialogs.messages[0].contains ("\"Bad\"")) << s.dialogs.messages[0];
        EXPECT_TRUE (s.dialogs.messages[0].contains (juce::String (c.why))) << s.dialogs.messages[0];
    }
}
