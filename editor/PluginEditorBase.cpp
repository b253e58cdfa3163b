#include "PluginEditorBase.h"
#include "PluginProcessor.h"

PluginEditorBase::PluginEditorBase (KyzanvellAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor_ (p)
{
}

PluginEditorBase::~PluginEditorBase() = default;

void PluginEditorBase::timerCallback (int id)
{
    if (id != sizeTimerId)
        return;

    stopTimer (sizeTimerId);

    // Only a change of width counts: the height follows it by the fixed ratio.
    if (getWidth() != processor_.windowWidth_)
    {
        processor_.windowWidth_ = getWidth();
        processor_.windowHeight_ = getHeight();
    }
}

void PluginEditorBase::handleAsyncUpdate()
{
    resized();
}

juce::StringArray PluginEditorBase::getRenderingEngines() const
{
    juce::StringArray engines;

    if (auto* peer = getPeer())
        engines = peer->getAvailableRenderingEngines();

    engines.add (openGLEngineName);
    return engines;
}

void PluginEditorBase::setRenderingEngine (int index)
{
    const auto engines = getRenderingEngines();
    const auto name = engines[index];

    if (name == openGLEngineName)
    {
        openGLContext_.attachTo (*getTopLevelComponent());
        return;
    }

    if (openGLContext_.isAttached())
        openGLContext_.detach();

    if (name.isNotEmpty())
        if (auto* peer = getPeer())
            peer->setCurrentRenderingEngine (index);
}

juce::Rectangle<int> PluginEditorBase::constrainedSize (int width, int height)
{
    // Stretching the right edge only: the width is limited first and the height follows
    // from it, as when the corner is dragged sideways.
    juce::Rectangle<int> bounds (0, 0, width, height);
    constrainer_.checkBounds (bounds, bounds, {}, false, false, false, true);
    return bounds.withPosition (0, 0);
}
