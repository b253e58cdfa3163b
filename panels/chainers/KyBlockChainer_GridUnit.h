#pragma once

#include "MultiSlider_MouseCover.h"
#include "KyCLAF_BlockChainerGridSlider.h"
#include <array>
#include <memory>

// The chain of one block chainer: 32 columns, one per chain step, each a vertical slider
// 0..3 choosing the block (1 at the bottom, 4 at the top) that plays during that step,
// bound to "bc" N "_stp" M. The user draws the chain: a press sets the column under the
// pointer to the block at the pointer's height, and with the button held every column the
// pointer passes is set the same way. The sliders take no mouse events of their own; the
// grid hands each pointer event to the column under it, which is pressed when the pointer
// reaches it and let go after the next column is pressed, so the stroke is one undo step.
//
// A translucent overlay over one column shows the chain step the engine plays, read from
// the chain-step value the owner binds (stepPos_). Columns at or beyond stepCount_ are
// disabled by the owner and ignore the pointer.
//
// Message thread only. The bound value is written by the engine's publisher on the message
// thread; the grid follows it through its own async update.
class KyBlockChainer_GridUnit : public MultiSlider_MouseCover
{
public:
    static constexpr int numSteps = 32;

    KyBlockChainer_GridUnit (juce::AudioProcessorValueTreeState& state, int chainer);
    ~KyBlockChainer_GridUnit() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void handleMouse (const juce::MouseEvent&) override;

    // The column rectangles of the last layout, in the grid's coordinates.
    juce::Rectangle<int> getColumnBounds (int step) const { return columnBounds_[(size_t) step]; }

    const int chainerIndex_;
    std::array<juce::Slider, numSteps> stepSliders_;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, numSteps> stepAttachments_;
    std::array<juce::Label, numSteps> stepIndicators_;

private:
    KyCLAF_BlockChainerGridSlider gridSliderLook_;

public:
    int currentStep_ = -1; // the chain step whose overlay shows; -1 before the first
    int shownStep_ = 0;    // the overlay last made opaque
    int stepCount_ = 4;    // the chain's length 1..32, written by the owning unit
    juce::Value stepPos_;  // the chain step the engine plays, bound by the owning unit

private:
    const juce::Colour indicatorColour_ { 0x50ff8080 };

    float inverseWidth_ = 0.0f;
    juce::Rectangle<int> localBounds_;
    std::array<juce::Rectangle<int>, numSteps> columnBounds_;
    std::array<float, numSteps> columnLeftEdges_ {}; // left edges divided by the width

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyBlockChainer_GridUnit)
};
