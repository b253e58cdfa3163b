#pragma once

#include <JuceHeader.h>

// The editor's tooltip bar: a one-line label that looks at the component under the mouse
// about eight times a second and shows that component's own tooltip, or nothing. No delay,
// no pop-up window; the text follows the pointer at the timer's pace, also while dragging.
// With a touch screen as the main pointer it never polls and stays empty.
//
// Message thread only. The timer stops before the label is destroyed.
class TooltipComponent : public juce::Label,
                         private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 123;

    TooltipComponent();
    ~TooltipComponent() override;

    // The tooltip to show for a component: empty for none, for a component that is no
    // tooltip client, or for one that a modal component (other than itself or one of its
    // parents) keeps from receiving events. Parents are not asked for their tooltips.
    virtual juce::String getTipFor (juce::Component*);

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipComponent)
};
