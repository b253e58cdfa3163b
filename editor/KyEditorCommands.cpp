/*
 * Turns the editor's control callbacks into processor work. The constructor fills the id maps that
 * name each command control by its component id, and each listener callback looks the id up and
 * runs its command under the processor's model lock. Commands that write parameters go through
 * asOneUndoStep, which brackets them with undo transactions. Popups go through showPopupAt, whose
 * answer runs only while this object still exists. A timer compares the processor's state load
 * count with the last one seen and refreshes the instrument labels when it moved.
 */
#include "KyEditorCommands.h"
#include "KyEditorCommandTarget.h"
#include "KyEditorDialogs.h"
#include "KyMainMenuHandler.h"
#include "KyStateFormat.h"
#include "KyZAN_TrkNotesSettingPanel.h"
#include "PluginProcessor.h"

namespace
{
// A selector's position from its normalised value and range end, truncated.
int positionOf (float normalised, int rangeEnd)
{
    // Example: normalised 0.5 with rangeEnd 7 gives 3.5, truncated to 3; the clamp keeps a value
    // at or above 1.0 at 7 and a negative one at 0.
    return juce::jlimit (0, rangeEnd, (int) (normalised * (float) rangeEnd));
}

// An editor size times a fraction, in single precision and truncated.
int scaled (int size, float fraction)
{
    // Example: a width of 1000 times 0.03 gives 30; 0.999 of a pixel would give 0.
    return (int) ((float) size * fraction);
}

// The master chainer parameters "trk" T "_mc" of tracks 1 to 8, then "bc_sel".
constexpr int masterChainerIndexes[] = { 0, 142, 284, 426, 568, 710, 852, 994, 1139 };

// How often the editor looks for a state load by the host.
constexpr int stateLoadPollMs = 200;
} // namespace

// lastSeenStateLoad_ starts at the current load count, so a load made before the editor opened
// does not count as new to the first poll.
KyEditorCommands::KyEditorCommands (KyzanvellAudioProcessor& processor, KyMainMenuHandler& handler,
                                    KyEditorDialogs& dialogs, KyEditorCommandTarget& editor)
    : presets_ (processor, handler, dialogs),
      processor_ (processor),
      handler_ (handler),
      dialogs_ (dialogs),
      editor_ (editor),
      lastSeenStateLoad_ (processor.stateLoadCount_.load())
{
    // The maps are filled before the timer starts or any callback can look an id up.
    fillIdMaps();
    // Both callbacks capture this; presets_ is a member, so it cannot call them after this object
    // is gone.
    presets_.onPresetLoaded = [this] { showLoadedNames(); };
    presets_.onStateChanged = [this] { tellHostStateChanged(); };
    startTimer (stateLoadPollMs);
}

KyEditorCommands::~KyEditorCommands()
{
    // The timer stops first, so no poll runs while the members are being torn down.
    stopTimer();
    // A repeat button still held when the editor closes lets go of its undo step.
    if (heldButton_ != nullptr)
        processor_.undoStepHold_.release();
    // Nothing opened by the commands may outlive the editor's looks.
    dialogs_.dismissAll();
}

void KyEditorCommands::fillIdMaps()
{
    // Ids are one-based and the values zero-based: "trkoutnote_set3_trk5" maps to (2, 4).
    for (int s = 1; s <= 8; ++s)
        for (int t = 1; t <= 8; ++t)
            trkOutNoteIdMap_.set ("trkoutnote_set" + juce::String (s) + "_trk" + juce::String (t), { s - 1, t - 1 });

    for (int t = 1; t <= 8; ++t)
    {
        const juce::String n (t);
        trkCopyPasteIdMap_.set ("copy_trk" + n, { t - 1, 0 });
        trkCopyPasteIdMap_.set ("paste_trk" + n, { t - 1, 1 });
        bcCopyPasteIdMap_.set ("copy_bc" + n, { t - 1, 0 });
        bcCopyPasteIdMap_.set ("paste_bc" + n, { t - 1, 1 });

        // Blocks 1 to 5 give block indexes 0 to 4, where 4 is the whole track in
        // randomOrClearGates.
        for (int b = 1; b <= 5; ++b)
        {
            rndRstIdMap_.set ("rnd_trk" + n + "_blk" + juce::String (b), { t - 1, b - 1, 0 });
            rndRstIdMap_.set ("rst_trk" + n + "_blk" + juce::String (b), { t - 1, b - 1, 1 });
        }

        // Example: "msldrCtrl_trk2_blk3_4" maps to (1, 2, 4).
        for (int b = 1; b <= 4; ++b)
            for (int k = 0; k <= 5; ++k)
                msldrCtrlIdMap_.set ("msldrCtrl_trk" + n + "_blk" + juce::String (b) + "_" + juce::String (k),
                                     { t - 1, b - 1, k });
    }
}

void KyEditorCommands::asOneUndoStep (const std::function<void()>& command, juce::Component* press)
{
    const KyParamBase::ScopedModelLock lock (processor_);

    // A step closes 60 ms after its last write; a command clicked sooner must not join the
    // step of the edit before it, nor an edit after it join its own.
    // A repeat of the same press continues its step while it is open.
    const bool continuesPress = press != nullptr && lastPress_ == press && processor_.isUndoStepOpen();
    if (! continuesPress)
        processor_.undoManager_->beginNewTransaction();
    command();
    lastPress_ = press;
    // Without a press the step is closed at once, so the next edit starts its own; with a press it
    // stays open for the next repeat.
    if (press == nullptr)
        processor_.undoManager_->beginNewTransaction();
}

void KyEditorCommands::tellHostStateChanged()
{
    // JUCE's VST2 client sends its display notice (audioMasterUpdateDisplay) for a changed
    // program or parameter list only: the change counts as the program's.
    processor_.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {}
                                      .withNonParameterStateChanged (true)
                                      .withProgramChanged (true));
}

juce::String KyEditorCommands::stateOutsideParameters() const
{
    // The name, the path and every instrument name are joined with newlines into one text, so a
    // single comparison shows whether any of them changed.
    juce::StringArray texts { processor_.presetName_.toString(), processor_.currentPresetPath_ };
    for (const auto& name : processor_.instrumentNames_)
        texts.add (name);
    return texts.joinIntoString ("\n");
}

void KyEditorCommands::buttonStateChanged (juce::Button* button)
{
    if (button == nullptr || ! msldrCtrlIdMap_.contains (button->getComponentID()))
        return;

    const bool down = button->isDown();
    // Only a change between held and not held passes, so each hold() is matched by exactly one
    // release() even when the button reports other state changes.
    if (down == (heldButton_ != nullptr))
        return;

    if (down)
    {
        heldButton_ = button;
        processor_.undoStepHold_.hold();
    }
    else
    {
        heldButton_ = nullptr;
        processor_.undoStepHold_.release();
    }
}

void KyEditorCommands::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    const KyParamBase::ScopedModelLock lock (processor_);
    const auto id = button->getComponentID();
    auto& undo = *processor_.undoManager_;

    if (id == "undo" || id == "redo")
    {
        // Undoing or redoing a loaded state may bring other names back.
        const auto before = stateOutsideParameters();
        // An undo or redo is run only when one is available; the comparison still runs either way.
        if (id == "undo" ? undo.canUndo() : undo.canRedo())
            id == "undo" ? undo.undo() : undo.redo();
        if (stateOutsideParameters() != before)
            tellHostStateChanged();
    }
    else if (id == "menu")
    {
        showMainMenu (*button);
    }
    else if (id == "preset")
    {
        auto& editor = editor_.editorComponent();
        presets_.showPresetMenu (*button, editor.getWidth(), editor.getHeight());
    }
    else if (id == "preset_left" || id == "preset_right")
    {
        presets_.stepPreset (id == "preset_right");
    }
    else if (id == "closewindow")
    {
        if (auto* window = editor_.noteWindow())
            window->removeFromDesktop();
    }
    else if (id == "setalltrkmasterchainer")
    {
        showMasterChainerMenu (*button);
    }
    else if (id == "trkoutnotemenu")
    {
        showNoteMenu (*button);
    }
    else if (trkCopyPasteIdMap_.contains (id))
    {
        const auto [track, action] = trkCopyPasteIdMap_[id];
        // Copy only records the source; paste records the target and runs the transfer.
        copyPasteTrkSnapshot (track, action);
    }
    else if (bcCopyPasteIdMap_.contains (id))
    {
        const auto [chainer, action] = bcCopyPasteIdMap_[id];
        copyPasteBcSnapshot (chainer, action);
    }
    else if (rndRstIdMap_.contains (id))
    {
        // The bindings are captured through copies: C++17 lets no lambda capture a
        // structured binding itself.
        const auto [track, block, operation] = rndRstIdMap_[id];
        // No press is passed, so each click is its own undo step.
        asOneUndoStep ([&, track = track, block = block, operation = operation] { randomOrClearGates (track, block, operation); });
    }
    else if (msldrCtrlIdMap_.contains (id) && ! processor_.isShifting_)
    {
        const auto [track, block, operation] = msldrCtrlIdMap_[id];
        // The button is the press, so repeats while it is held join the step of its first run.
        asOneUndoStep ([&, track = track, block = block, operation = operation] { processor_.shiftStepValues (track, block, operation, 0.0f); }, button);
    }
    else if (id == "rnd_allmslider" || id == "rst_allmslider")
    {
        const int mode = id == "rnd_allmslider" ? 0 : 1;
        asOneUndoStep ([&] { processor_.rndRstMSliders (mode); });
    }
}

void KyEditorCommands::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr || slider->getComponentID() != "setall")
        return;

    const KyParamBase::ScopedModelLock lock (processor_);
    const auto value = (float) slider->getValue();
    // The slider is the press, so a drag's changes within an open step form one undo step.
    asOneUndoStep ([&] { processor_.setAllStepVal (value); }, slider);
}

void KyEditorCommands::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox == nullptr)
        return;

    const auto id = comboBox->getComponentID();

    if (! trkOutNoteIdMap_.contains (id))
        return;

    // Items 1 to 128 stand for notes 0 to 127; a combo without a selection stores nothing,
    // so a stored set never holds a note that no track can play.
    const int item = comboBox->getSelectedId();

    // getSelectedId gives 0 when nothing is selected, which this range check turns away.
    if (item < 1 || item > 128)
        return;

    const KyParamBase::ScopedModelLock lock (processor_);
    const auto [set, track] = trkOutNoteIdMap_[id];
    // Example: item 61 stores note 60.
    processor_.trkOutNoteSets_[set][track] = item - 1;
}

void KyEditorCommands::labelTextChanged (juce::Label* label)
{
    if (label == nullptr)
        return;

    const auto id = label->getComponentID();

    for (int t = 0; t < 8; ++t)
    {
        // Labels "trk1_instlabel" to "trk8_instlabel" map to names 0 to 7.
        if (id == "trk" + juce::String (t + 1) + "_instlabel")
        {
            // A typed name is bounded as a loaded one is, and the strip shows what is kept.
            const auto name = KyStateFormat::validName (label->getText(), KyStateFormat::maxInstrumentNameChars);
            if (name != label->getText())
                label->setText (name, juce::dontSendNotification);

            {
                const KyParamBase::ScopedModelLock lock (processor_);
                // An unchanged name leaves the state alone and sends the host no notice.
                if (processor_.instrumentNames_[t] == name)
                    return;
                processor_.instrumentNames_[t] = name;
            }
            // The host is told after the lock's scope has ended.
            tellHostStateChanged();
            return;
        }
    }
}

void KyEditorCommands::copyPasteTrkSnapshot (int track, int action)
{
    // The track's snapshot selector read as a position 0 to 7.
    const int snapshot = positionOf (processor_.getNormalisedValue (processor_.trkSnapshotParamIndex_[track]), 7);

    if (action == 0)
    {
        processor_.copyTrkIndex_ = track;
        processor_.copyTrkSnapshot_ = snapshot;
        return;
    }

    processor_.pasteTrkIndex_ = track;
    processor_.pasteTrkSnapshot_ = snapshot;

    // The paste runs only when both recorded snapshots lie in 0 to 7.
    if (juce::isPositiveAndBelow (processor_.copyTrkSnapshot_, 8)
        && juce::isPositiveAndBelow (processor_.pasteTrkSnapshot_, 8))
        asOneUndoStep ([this] { processor_.handleCopyPasteTrkSnapshot(); });
}

void KyEditorCommands::copyPasteBcSnapshot (int chainer, int action)
{
    // The chainer's snapshot selector read as a position 0 to 7.
    const int snapshot = positionOf (processor_.getNormalisedValue (processor_.bcSnapshotParamIndex_[chainer]), 7);

    if (action == 0)
    {
        processor_.copyBcIndex_ = chainer;
        processor_.copyBcSnapshot_ = snapshot;
        return;
    }

    processor_.pasteBcIndex_ = chainer;
    processor_.pasteBcSnapshot_ = snapshot;

    // As with tracks, the paste runs only when both recorded snapshots lie in 0 to 7.
    if (juce::isPositiveAndBelow (processor_.copyBcSnapshot_, 8)
        && juce::isPositiveAndBelow (processor_.pasteBcSnapshot_, 8))
        asOneUndoStep ([this] { processor_.handleCopyPasteBcSnapshot(); });
}

void KyEditorCommands::randomOrClearGates (int track, int block, int operation)
{
    // Block 4 covers blocks 0 to 3; any other block covers only itself.
    const int first = block == 4 ? 0 : block;
    const int last = block == 4 ? 3 : block;

    // Seeded anew on each command, so repeated randomising gives different gates.
    processor_.random_.setSeedRandomly();

    for (int k = first; k <= last; ++k)
    {
        // The block's step count minus one, then its gates right after it.
        const int sizeIndex = processor_.blkSizeParamIndex_[track] + 10 * k;
        // A size position of 7 gives 8 gates written, a position of 0 gives one.
        const int lastStep = positionOf (processor_.getNormalisedValue (sizeIndex), 7);

        for (int s = 0; s <= lastStep; ++s)
        {
            // Random writes 0 or 1 per step; clear writes 0.
            const float gate = operation == 0 ? (float) processor_.random_.nextInt (2) : 0.0f;
            processor_.setValueToValueTree (sizeIndex + 1 + s, gate);
        }
    }
}

void KyEditorCommands::setAllMasterChainers (int chainer)
{
    // Chainer 0 to 7 becomes a normalised value: chainer 3 gives 3/7, about 0.4286.
    const float value = (float) chainer / 7.0f;

    asOneUndoStep ([&]
    {
        // Every listed index is written inside one step, so a single undo restores all of them.
        for (const int index : masterChainerIndexes)
            processor_.setValueToValueTree (index, value);
    });
}

void KyEditorCommands::showPopupAt (juce::Button& button, const juce::PopupMenu& menu,
                                    juce::PopupMenu::Options options, std::function<void (int)> onResult)
{
    // The look is set on a copy, leaving the caller's menu as it was.
    auto shown = menu;
    shown.setLookAndFeel (&handler_.menuLook_);

    // The answer may come after this object or the button is gone: the weak reference stops it,
    // and the safe pointer skips the button's reset.
    juce::WeakReference<KyEditorCommands> self (this);
    juce::Component::SafePointer<juce::Button> target (&button);

    dialogs_.showPopup (shown, options.withTargetComponent (button), [self, target, onResult] (int result)
    {
        if (self == nullptr)
            return;

        // A result of 0 means the popup closed without a choice; the button is set back to normal
        // either way.
        if (result > 0)
            onResult (result);

        if (target != nullptr)
            target->setState (juce::Button::buttonNormal);
    });
}

juce::PopupMenu KyEditorCommands::makeMasterChainerMenu() const
{
    // Filled by columns of two: four columns read 1 2 3 4 over 5 6 7 8.
    juce::PopupMenu menu;

    for (const int n : { 1, 5, 2, 6, 3, 7, 4, 8 })
        menu.addItem (firstMasterChainerId + n - 1, juce::String (n));

    return menu;
}

void KyEditorCommands::showMasterChainerMenu (juce::Button& button)
{
    auto& editor = editor_.editorComponent();
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (scaled (editor.getWidth(), 0.03f))
                             .withMinimumNumColumns (4)
                             .withStandardItemHeight (scaled (editor.getHeight(), 0.034f));

    showPopupAt (button, makeMasterChainerMenu(), options, [this] (int result)
    {
        // Only ids of the eight chainer items pass; chainer 0 to 7 is the item's number minus one.
        if (result >= firstMasterChainerId && result < firstMasterChainerId + 8)
            setAllMasterChainers (result - firstMasterChainerId);
    });
}

juce::PopupMenu KyEditorCommands::makeNoteMenu() const
{
    juce::PopupMenu sets;

    for (int n = 1; n <= 8; ++n)
        sets.addItem (firstNoteSetId + n - 1, "Set" + juce::String (n));

    juce::PopupMenu menu;
    menu.addItem (openNoteWindowId, "Open Track Output Note Setting");
    menu.addSubMenu ("Load Track Output Note Set", sets);
    return menu;
}

void KyEditorCommands::showNoteMenu (juce::Button& button)
{
    auto& editor = editor_.editorComponent();
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (scaled (editor.getWidth(), 0.12f))
                             .withMaximumNumColumns (2)
                             .withStandardItemHeight (scaled (editor.getHeight(), 0.045f));

    // Both the window entry and the set entries are handled by menuItemSelected.
    showPopupAt (button, makeNoteMenu(), options, [this] (int result) { menuItemSelected (result); });
}

void KyEditorCommands::timerCallback()
{
    checkForStateLoad();
}

void KyEditorCommands::checkForStateLoad()
{
    // A load in progress on another thread is picked up by a later poll.
    if (processor_.isLoadingState_)
        return;

    const auto count = processor_.stateLoadCount_.load();

    if (count != lastSeenStateLoad_)
        showLoadedNames();
}

void KyEditorCommands::showLoadedNames()
{
    const KyParamBase::ScopedModelLock lock (processor_);
    // The count is stored under the lock, so a later poll sees no change and the labels are not
    // refreshed twice for one load.
    lastSeenStateLoad_ = processor_.stateLoadCount_.load();
    editor_.showInstrumentNames();
}
