/*
 * Sends the panels' control callbacks and menu commands on to a command object and gives that
 * object a narrow target for reaching the editor's size, panels and renderer. The constructor
 * builds the target before the commands, because the target is dereferenced when the commands are
 * made. Two timers share timerCallback. The one-shot size timer stores the settled window size
 * into the processor, and the repeating one drains queued window events. Every focus change on the
 * desktop passes through keepKeyboardInOpenNameBox, which holds the keyboard in an open track name
 * box.
 */
#include "PluginEditorBase.h"
#include "KyDisplayOpenGL.h"
#include "KyEditorCommandTarget.h"
#include "PluginProcessor.h"

namespace
{
// Every descendant of a component, depth first.
template <typename Visit>
void forEachDescendant (juce::Component& parent, Visit&& visit)
{
    // Pre-order: each child is visited before its own children, and recursion depth equals nesting
    // depth.
    for (auto* child : parent.getChildren())
    {
        visit (*child);
        forEachDescendant (*child, visit);
    }
}
} // namespace

// What the commands reach of the editor: its size, panels and rendering choice.
class PluginEditorBase::CommandTarget : public KyEditorCommandTarget
{
public:
    explicit CommandTarget (PluginEditorBase& e) : editor (e) {}

    juce::Component& editorComponent() override { return editor; }
    bool hasRootPanel() const override { return editor.guiMain_ != nullptr; }

    void showInstrumentNames() override
    {
        if (editor.guiMain_ == nullptr)
            return;

        // The strips' instrument labels, found by their component ids.
        forEachDescendant (*editor.guiMain_, [this] (juce::Component& c)
        {
            auto* label = dynamic_cast<juce::Label*> (&c);
            const auto id = c.getComponentID();

            // Anything that is not a Label, or whose id lacks the "trk" prefix and "_instlabel"
            // suffix, is skipped.
            if (label == nullptr || ! id.startsWith ("trk") || ! id.endsWith ("_instlabel"))
                return;

            // getIntValue reads the leading digits, so "trk3_instlabel" gives 3 and
            // "trkX_instlabel" gives 0, which the range check rejects.
            const int track = id.fromFirstOccurrenceOf ("trk", false, false).getIntValue();

            // Rebuilding the id rejects forms such as "trk03_instlabel", which parses to 3 but
            // rebuilds as "trk3_instlabel". Tracks 1..8 read names 0..7, and no notification is
            // sent, so labelTextChanged does not feed the text back into the commands.
            if (track >= 1 && track <= 8 && id == "trk" + juce::String (track) + "_instlabel")
                label->setText (editor.processor_.instrumentNames_[track - 1], juce::dontSendNotification);
        });
    }

    KyZAN_TrkNotesSettingPanel* noteWindow() override { return editor.trkNotesSettingPanel_.get(); }
    juce::Rectangle<int> noteWindowBounds() const override { return editor.noteWindowBounds_; }
    juce::StringArray getRenderingEngines() const override { return editor.getRenderingEngines(); }
    void setRenderingEngine (int index) override { editor.setRenderingEngine (index); }
    void detachOpenGL() override { editor.openGLContext_.detach(); }

private:
    PluginEditorBase& editor;
};

PluginEditorBase::PluginEditorBase (KyzanvellAudioProcessor& p)
    : juce::AudioProcessorEditor (p), openGesturesEnd_ (p.undoStepHold_), processor_ (p)
{
    // The target must exist first: the commands take it as a reference.
    commandTarget_ = std::make_unique<CommandTarget> (*this);
    commands_ = std::make_unique<KyEditorCommands> (processor_, *this, dialogs_, *commandTarget_);
    // Removed again in the destructor; until then every focus change reaches globalFocusChanged.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (windowEventsTimerId, windowEventsIntervalMs);
}

void PluginEditorBase::sliderValueChanged (juce::Slider* slider)
{
    // While commands_ is empty, a callback is dropped; the same guard is in every forwarder below.
    if (commands_ != nullptr)
        commands_->sliderValueChanged (slider);
}

void PluginEditorBase::buttonClicked (juce::Button* button)
{
    if (commands_ != nullptr)
        commands_->buttonClicked (button);
}

void PluginEditorBase::buttonStateChanged (juce::Button* button)
{
    if (commands_ != nullptr)
        commands_->buttonStateChanged (button);
}

void PluginEditorBase::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (commands_ != nullptr)
        commands_->comboBoxChanged (comboBox);
}

void PluginEditorBase::labelTextChanged (juce::Label* label)
{
    if (commands_ != nullptr)
        commands_->labelTextChanged (label);
}

void PluginEditorBase::menuItemSelected (int id)
{
    if (commands_ != nullptr)
        commands_->menuItemSelected (id);
}

void PluginEditorBase::savePreset (const int& commandId)
{
    if (commands_ != nullptr)
        commands_->presets_.savePreset (commandId);
}

PluginEditorBase::~PluginEditorBase()
{
    // Stops the repeating window-event timer so it cannot fire into a half-destroyed editor.
    stopTimer (windowEventsTimerId);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void PluginEditorBase::timerCallback (int id)
{
    if (id == windowEventsTimerId)
    {
        kydisplay::handleQueuedWindowEvents();
        return;
    }
    // Ids other than the two timers are ignored.
    if (id != sizeTimerId)
        return;

    // Stopping at once makes the size timer fire once per pause in resizing.
    stopTimer (sizeTimerId);

    // Only a change of width counts: the height follows it by the fixed ratio.
    if (getWidth() != processor_.windowWidth_)
    {
        // For example, dragging from 1260 to 1400 wide stores both 1400 and the matching height; a
        // call with an unchanged width stores nothing.
        processor_.windowWidth_ = getWidth();
        processor_.windowHeight_ = getHeight();
    }
}

void PluginEditorBase::handleAsyncUpdate()
{
    // Any request to lay out through triggerAsyncUpdate collapses into one resized call on the
    // message thread.
    resized();
}

void PluginEditorBase::keepKeyboardInOpenNameBox()
{
    // The SafePointer turns null once the box is deleted, so a closed box is never touched.
    auto* box = openNameBox_.getComponent();

    // With no box, a hidden box or an open dialog, focus is left where it went, so dialogs keep
    // theirs.
    if (box == nullptr || ! box->isShowing() || dialogs_.hasOpenDialog())
        return;

    auto* focused = getCurrentlyFocusedComponent();

    // Focus is pulled back only from the editor itself or one of its descendants; focus elsewhere,
    // or none, is left alone.
    if (focused != box && (focused == this || isParentOf (focused)))
        box->grabKeyboardFocus();
}

juce::StringArray PluginEditorBase::getRenderingEngines() const
{
    juce::StringArray engines;

    // Without a peer the list holds only the OpenGL entry, or nothing.
    if (auto* peer = getPeer())
        engines = peer->getAvailableRenderingEngines();

    // Appending OpenGL after the peer's engines keeps their indexes equal to the peer's own, which
    // setRenderingEngine relies on.
    if (kydisplay::offersOpenGL())
        engines.add (openGLEngineName);

    return engines;
}

void PluginEditorBase::setRenderingEngine (int index)
{
    const auto engines = getRenderingEngines();
    // An index out of range gives an empty name.
    const auto name = engines[index];

    if (name == openGLEngineName)
    {
        // Attaching to the top-level component makes OpenGL render the whole window; the peer's
        // engine is left as it was.
        openGLContext_.attachTo (*getTopLevelComponent());
        return;
    }

    if (openGLContext_.isAttached())
        openGLContext_.detach();

    // The index goes to the peer unchanged, valid because the peer's engines lead the list in its
    // order.
    if (name.isNotEmpty())
        if (auto* peer = getPeer())
            peer->setCurrentRenderingEngine (index);
}

juce::Rectangle<int> PluginEditorBase::constrainedSize (int width, int height)
{
    // Stretching the right edge only: the width is limited first and the height follows
    // from it, as when the corner is dragged sideways.
    juce::Rectangle<int> bounds (0, 0, width, height);
    // The four flags mean top, left and bottom are held and only the right edge stretches; an
    // empty previous rectangle is passed, and bounds is adjusted in place.
    constrainer_.checkBounds (bounds, bounds, {}, false, false, false, true);
    // The constrainer may shift the rectangle, but only its size is wanted.
    return bounds.withPosition (0, 0);
}
