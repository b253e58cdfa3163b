#pragma once

#include <JuceHeader.h>
#include <memory>
#include "KyBlockChainer_SnapshotButton.h"
#include "KyCLAF_Main.h"
#include "KyCLAF_SetAllMasterChainerButton.h"
#include "KyCLAF_TooltipLabel.h"
#include "KyEditorCommands.h"
#include "KyFrameworkDialogs.h"
#include "KyMainMenuHandler.h"
#include "KyZAN_GuiMain.h"
#include "KyUndoStepHold.h"
#include "KyZAN_TrkNotesSettingPanel.h"
#include "TooltipComponent.h"

class KyzanvellAudioProcessor;

// Everything the editor window holds: its looks, the root panel, the track output note
// dialog, three command controls that are built but never placed, the resize corner with its
// limits and fixed aspect ratio, the tooltip bar and the OpenGL context. It is the listener
// of every command control of the panels; the derived editor builds the panels and supplies
// the layout.
//
// Message thread only. The engine's step positions reach the panels bound into them through
// values the engine's publisher sets on the message thread.
class PluginEditorBase : public juce::AudioProcessorEditor,
                         public KyMainMenuHandler,
                         public juce::MultiTimer,
                         public juce::Slider::Listener,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Label::Listener,
                         public juce::AsyncUpdater,
                         private juce::FocusChangeListener
{
public:
    static constexpr const char* openGLEngineName = "OpenGL Renderer";
    static constexpr int sizeTimerId = 0;
    static constexpr int sizeMemoryDelayMs = 500;
    static constexpr int windowEventsTimerId = 1;
    static constexpr int windowEventsIntervalMs = 30;

    explicit PluginEditorBase (KyzanvellAudioProcessor& p);
    ~PluginEditorBase() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void resized() override {}

    // Computes guiBounds_, tooltipBounds_ and noteWindowBounds_ from the current size.
    virtual void resize_guiBounds() = 0;

    // Timer 0 (one-shot, restarted by every resize): stores the window size into the
    // processor when the width differs from the stored one. Timer 1 (while open): handles
    // the window events Xlib read ahead, which would otherwise wait for the next one.
    void timerCallback (int id) override;
    void handleAsyncUpdate() override;

    // Command controls report here; commands_ runs them by component id.
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void labelTextChanged (juce::Label*) override;
    // A track's name box opening and closing.
    void editorShown (juce::Label*, juce::TextEditor& box) override { openNameBox_ = &box; }
    void editorHidden (juce::Label*, juce::TextEditor&) override { openNameBox_ = nullptr; }

    // Runs a menu command id, or loads the listed preset with that id.
    void menuItemSelected (int id);
    // "Save" (100000001) or "Save as..." (100000002).
    void savePreset (const int& commandId);

    // The rendering engines of the window (none before it has one) followed by the OpenGL
    // renderer, last, where the display offers OpenGL (on a display without it, attaching an
    // OpenGL context brings the host down).
    juce::StringArray getRenderingEngines() const;
    // Entry index of getRenderingEngines(): the OpenGL renderer attaches the OpenGL context
    // to the outermost parent; any other entry detaches it and asks the window to use that
    // engine. An index out of range detaches the context and changes nothing else.
    void setRenderingEngine (int index);

    // The size the window takes for a wanted size: the width within the limits, the height
    // following from it by the fixed aspect ratio (and within its limits).
    juce::Rectangle<int> constrainedSize (int width, int height);

    // Declared first, so it goes after every panel: a change gesture a panel began and did
    // not end (a slider attachment deleted in the middle of a drag) ends then.
    KyUndoStepHold::EditorScope openGesturesEnd_;

    KyCLAF_Main defaultLook_;
    KyCLAF_SetAllMasterChainerButton setAllLook_;
    KyCLAF_TooltipLabel tooltipLook_;

    std::unique_ptr<KyZAN_GuiMain> guiMain_;
    std::unique_ptr<KyZAN_TrkNotesSettingPanel> trkNotesSettingPanel_;
    juce::TextButton setAllButton_;
    juce::TextButton trkOutNoteMenuButton_;
    // Built in the constructor body, after the default look is in place, like every panel.
    std::unique_ptr<KyBlockChainer_SnapshotButton> gTrkSnapButton_;

    std::unique_ptr<juce::ResizableCornerComponent> resizer_;
    juce::ComponentBoundsConstrainer constrainer_;
    const int baseWidth_ = 1260;
    const int baseHeight_ = 470;
    const float aspectRatio_ = 1260.0f / 470.0f;

    TooltipComponent tooltipBar_;
    KyzanvellAudioProcessor& processor_;
    juce::OpenGLContext openGLContext_;

    juce::Rectangle<int> guiBounds_, tooltipBounds_, noteWindowBounds_;

    // The boxes, choosers and menus of the commands, and the commands. Declared last, so
    // they go before every panel and look; the derived destructor closes them first.
    KyFrameworkDialogs dialogs_ { *this };
    std::unique_ptr<KyEditorCommandTarget> commandTarget_;
    std::unique_ptr<KyEditorCommands> commands_;

private:
    class CommandTarget;

    // Told of every change of focus, however it came (the dialogs keep their own layers).
    void globalFocusChanged (juce::Component*) override { keepKeyboardInOpenNameBox(); }

    // The window's focus coming back goes to the component that had it last, even after a
    // box took the keyboard meanwhile, and no parent is told of it: where that is another
    // control of the editor while a track's name box is open, the box takes the keyboard.
    void keepKeyboardInOpenNameBox();

    // The open name box of a track strip, if any.
    juce::Component::SafePointer<juce::TextEditor> openNameBox_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditorBase)
};
