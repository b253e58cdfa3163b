/*
 * Polls the component under the main mouse source every 123 ms from a timer that the constructor
 * starts only when that source is not touch. On each tick it asks getTipFor for that component's
 * own tooltip and puts the result into the label.
 */
#include "TooltipComponent.h"

TooltipComponent::TooltipComponent()
    : juce::Label ("tooltip", {})
{
    if (! juce::Desktop::getInstance().getMainMouseSource().isTouch())
        startTimer (pollIntervalMs);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

juce::String TooltipComponent::getTipFor (juce::Component* c)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (c);
    if (client == nullptr)
        return {};

    // A modal component hides tips from components it would not let events reach.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal != c && ! modal->isParentOf (c) && ! modal->canModalEventBeSentToComponent (c))
            return {};

    return client->getTooltip();
}

void TooltipComponent::timerCallback()
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A pen or touch source gives no component, so the bar empties.
    auto* under = source.isMouse() ? source.getComponentUnderMouse() : nullptr;
    // setText repaints only when the text changes.
    setText (getTipFor (under), juce::dontSendNotification);
}
