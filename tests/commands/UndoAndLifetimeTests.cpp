// Undo and redo of commands, and answers that arrive after the editor's commands are gone.

#include "CommandTestHelpers.h"

using namespace kycmd;

namespace
{
// Builds a step parameter id from track, block and step numbers; gate (1, 1, 3) gives
// "t1_b1_stp3".
juce::String gate (int t, int b, int s)
{
    return "t" + juce::String (t) + "_b" + juce::String (b) + "_stp" + juce::String (s);
}
} // namespace

TEST (CommandUndo, EachCommandIsOneStepEvenRightAfterAnEdit)
{
    CommandSession s;
    s.set ("t1_b1_siz", 1.0f);
    for (int st = 1; st <= 8; ++st)
        s.set (gate (1, 1, st), 1.0f);
    // The undo count checked below starts here, so the setup writes above are not among the three
    // steps expected.
    s.startCounting();
    const auto start = s.values();

    // An edit whose undo step is still open (its timer has not run) ...
    s.processor.setValueToValueTree (s.processor.paramIndexOf ("swg_amt"), 0.4f);
    const auto afterEdit = s.values();
    // ... then two commands in quick succession.
    s.click ("rst_trk1_blk1");
    const auto afterClear = s.values();
    s.dialogs.popupAnswers.push_back (100000025 + 3);
    s.click ("setalltrkmasterchainer");
    const auto afterChainers = s.values();
    // One step each for the pending edit, the clear and the chainer command: the command right
    // after the edit must not merge into the edit's still-open step.
    EXPECT_EQ (s.undoSteps(), 3);

    // Undo walks back in reverse order, each click restoring exactly the values captured before
    // the matching step.
    s.click ("undo");
    EXPECT_EQ (s.values(), afterClear);
    s.click ("undo");
    EXPECT_EQ (s.values(), afterEdit);
    s.click ("undo");
    EXPECT_EQ (s.values(), start);
    s.click ("undo"); // nothing left
    EXPECT_EQ (s.values(), start);

    // Redo replays the same three steps forward and ends at the values after the chainer command.
    s.click ("redo");
    EXPECT_EQ (s.values(), afterEdit);
    s.click ("redo");
    EXPECT_EQ (s.values(), afterClear);
    s.click ("redo");
    EXPECT_EQ (s.values(), afterChainers);
    s.click ("redo"); // nothing left
    EXPECT_EQ (s.values(), afterChainers);
}

namespace
{
// Dialogs that keep every callback until the test answers it.
struct LateDialogs : public FakeDialogs
{
    // Keeps the callback instead of answering, so the test can call it after the commands that
    // asked for it are destroyed.
    void showPopup (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> onResult) override
    {
        popupCallbacks.push_back (std::move (onResult));
    }

    void chooseFolder (const juce::String&, const juce::File&, std::function<void (const juce::File&)> onChosen) override
    {
        folderCallbacks.push_back (std::move (onChosen));
    }

    // Callbacks are kept in the order they were asked for, and the test picks them by that order.
    std::vector<std::function<void (int)>> popupCallbacks;
    std::vector<std::function<void (const juce::File&)>> folderCallbacks;
};
} // namespace

TEST (CommandLifetime, AnswersAfterTheCommandsAreGoneDoNothing)
{
    KyzanvellAudioProcessor processor;
    KyMainMenuHandler handler;
    LateDialogs dialogs;
    FakeEditor editor { processor };
    juce::TextButton chainerButton, menuButton;
    chainerButton.setComponentID ("setalltrkmasterchainer");
    menuButton.setComponentID ("menu");
    // Captured so the late folder answer can be shown to change nothing.
    const auto folderBefore = processor.presetLocation_.toString();

    {
        // Scoped so the commands are destroyed before any answer arrives; the chainer button and
        // the menu each leave a popup callback, and the preset-folder item leaves a folder
        // callback.
        KyEditorCommands commands (processor, handler, dialogs, editor);
        commands.buttonClicked (&chainerButton);
        commands.buttonClicked (&menuButton);
        commands.menuItemSelected (KyEditorCommands::setPresetFolderId);
        EXPECT_EQ (dialogs.dismissals, 0);
    }

    // The commands closed what they opened when they went.
    EXPECT_EQ (dialogs.dismissals, 1);

    const auto before = processor.getNormalisedValue (processor.paramIndexOf ("trk1_mc"));
    ASSERT_EQ (dialogs.popupCallbacks.size(), 2u);
    dialogs.popupCallbacks[0] (100000025 + 5);
    // The menu's answer is the initialize-all item, which the last check shows left the preset
    // name alone.
    dialogs.popupCallbacks[1] (KyEditorCommands::initializeAllId);
    ASSERT_EQ (dialogs.folderCallbacks.size(), 1u);
    dialogs.folderCallbacks[0] (juce::File::getSpecialLocation (juce::File::tempDirectory));

    // None of the three late answers changed the parameter, the preset folder or the preset name.
    EXPECT_EQ (processor.getNormalisedValue (processor.paramIndexOf ("trk1_mc")), before);
    EXPECT_EQ (processor.presetLocation_.toString(), folderBefore);
    EXPECT_NE (processor.presetName_.toString(), "init*");
}

TEST (CommandLifetime, ButtonGoneBeforeThePopupAnswers)
{
    CommandSession s;
    LateDialogs late;
    // These commands outlive the button: only the button is destroyed before the answer.
    KyEditorCommands commands (s.processor, s.handler, late, s.editor);
    auto button = std::make_unique<juce::TextButton>();
    button->setComponentID ("setalltrkmasterchainer");
    commands.buttonClicked (button.get());
    button.reset();

    ASSERT_EQ (late.popupCallbacks.size(), 1u);
    late.popupCallbacks[0] (100000025 + 2);
    // The answer still takes effect though the button that opened the popup is gone.
    EXPECT_NEAR (s.value ("bc_sel"), 2.0f / 7.0f, 1.0e-6f);
}
