#pragma once

#include "KyZAN_GuiCommon.h"

// A surface over a row or grid of cells that takes the pointer as one, so a press followed
// by a drag acts on every cell the pointer passes. Moves, drags and releases all go to
// handleMouse (position relative to the cover); presses do not: a subclass that wants them
// overrides mouseDown (and mouseEnter/mouseExit) and calls handleMouse itself.
class MultiSlider_MouseCover : public KyZAN_GuiCommon
{
public:
    MultiSlider_MouseCover() = default;
    ~MultiSlider_MouseCover() override = default;

    void mouseMove (const juce::MouseEvent& e) override { handleMouse (e); }
    void mouseDrag (const juce::MouseEvent& e) override { handleMouse (e); }
    void mouseUp (const juce::MouseEvent& e) override { handleMouse (e); }

    // Finds the cell under the pointer and acts on it.
    virtual void handleMouse (const juce::MouseEvent&) = 0;

    // The last pointer position relative to the cover, written by the subclass's
    // handleMouse; 0, 0 until the first pointer event.
    int mouseX_ = 0;
    int mouseY_ = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiSlider_MouseCover)
};
