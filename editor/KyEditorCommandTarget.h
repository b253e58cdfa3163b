#pragma once

#include <JuceHeader.h>

class KyZAN_TrkNotesSettingPanel;

// What the editor's commands need of the editor window itself: its size and bounds, its
// panels and its rendering choice. The editor implements it; tests use a stand-in.
// Message thread only.
class KyEditorCommandTarget
{
public:
    virtual ~KyEditorCommandTarget() = default;

    // The editor window: popups are sized from its width and height, "Reset Window Size"
    // sets its bounds.
    virtual juce::Component& editorComponent() = 0;

    // True while the root panel exists.
    virtual bool hasRootPanel() const = 0;

    // Shows the processor's instrument names in the track strips' labels without
    // notifying the labels' listeners.
    virtual void showInstrumentNames() = 0;

    // The track output note window (null when there is none) and the bounds it opens with.
    virtual KyZAN_TrkNotesSettingPanel* noteWindow() = 0;
    virtual juce::Rectangle<int> noteWindowBounds() const = 0;

    // The editor's rendering engines, the OpenGL renderer last; choosing one by index;
    // detaching the OpenGL context from whatever it is attached to.
    virtual juce::StringArray getRenderingEngines() const = 0;
    virtual void setRenderingEngine (int index) = 0;
    virtual void detachOpenGL() = 0;
};
