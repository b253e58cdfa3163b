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

    void mouseMove (const juce::MouseEvent& e) override { handleMouse (e); }
    void mouseDrag (const juce::MouseEvent& e) override { handleMouse (e); }
    void mouseUp (const juce::MouseEvent& e) override { handleMouse (e); }

    // Finds the cell under the pointer and acts on it.
    virtual void handleMouse (const juce::MouseEvent&) = 0;

    // The last pointer position relative to the cover, written by the subclass's
    // handleMouse; 0, 0 until the first pointer event.
    int mouseX_ = 0;
    int mouseY_ = 0;

protected:
    // Hands one event of a held press to the slider under the pointer, whose cell spans the
    // cover's height from its top (so the cover's event is also the slider's). The slider
    // pressed last is dragged while the pointer stays on it; another slider is pressed
    // before the earlier one is let go. So the stroke's change gestures overlap from the
    // press to the release, and everything it writes is one undo step.
    void strokeTo (juce::Slider& slider, const juce::MouseEvent& e)
    {
        if (strokeSlider_ == &slider)
        {
            slider.mouseDrag (e);
            return;
        }

        juce::Component::SafePointer<juce::Slider> previous (strokeSlider_);
        strokeSlider_ = &slider;
        slider.mouseDown (e);
        if (previous != nullptr)
            previous->mouseUp (e);
    }

    // Lets go of the slider the stroke holds, ending its change gesture: on the release, and
    // before a subclass's sliders or their attachments go while a press is still held.
    void endStroke()
    {
        juce::Component::SafePointer<juce::Slider> slider (strokeSlider_);
        strokeSlider_ = nullptr;
        if (slider == nullptr)
            return;

        // The slider's release reads nothing from the event.
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        slider->mouseUp (juce::MouseEvent (source, {}, {}, juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                           juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                           slider.getComponent(), slider.getComponent(), now, {}, now, 1, false));
    }

private:
    juce::Component::SafePointer<juce::Slider> strokeSlider_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiSlider_MouseCover)
};
