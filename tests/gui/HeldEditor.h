#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "RealMouse.h"
#include <memory>

// The editor as a host's wrapper holds it: made by the processor, shown in a real window
// unless asked not to, and closed the wrapper's way (the pointer off it, the processor told
// before the editor is deleted) by close() or, however the test ends, by the destructor.
template <typename Editor = KyzanvellAudioProcessorEditor>
struct HeldEditor
{
    explicit HeldEditor (KyzanvellAudioProcessor& p, bool onScreen = true, juce::Point<int> screenPos = { 100, 100 })
        : processor (p), editor (dynamic_cast<Editor*> (p.createEditorIfNeeded()))
    {
        if (editor != nullptr && onScreen)
            kymouse::showOnScreen (*editor, screenPos);
    }

    ~HeldEditor() { close(); }

    // pointerAway false: closed under the pointer where it is (a press may still be held).
    void close (bool pointerAway = true)
    {
        if (editor == nullptr)
            return;
        if (pointerAway)
            kymouse::moveTo (juce::Point<int> (1900, 1180));
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    Editor* operator->() const { return editor.get(); }
    Editor& operator*() const { return *editor; }
    Editor* get() const { return editor.get(); }

    KyzanvellAudioProcessor& processor;
    std::unique_ptr<Editor> editor;

    JUCE_DECLARE_NON_COPYABLE (HeldEditor)
};
