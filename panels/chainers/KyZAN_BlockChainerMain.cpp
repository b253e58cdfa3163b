/*
 * Creates one block-chainer unit per chainer index 0..7, each wired to the editor's listener, and
 * gives every unit the same rectangle; the owner shows one of them through units_.
 */
#include "KyZAN_BlockChainerMain.h"
#include "KyZAN_Layout.h"

KyZAN_BlockChainerMain::KyZAN_BlockChainerMain (juce::AudioProcessorValueTreeState& state, juce::Button::Listener* editorListener)
{
    for (int i = 0; i < numUnits; ++i)
        addAndMakeVisible (units_.add (new KyZAN_BlockChainerUnit (state, i, editorListener)));
    setOpaque (true);
}

KyZAN_BlockChainerMain::~KyZAN_BlockChainerMain()
{
    // The last unit first.
    units_.clear (true);
}

void KyZAN_BlockChainerMain::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
}

void KyZAN_BlockChainerMain::resized()
{
    localBounds_ = getLocalBounds();
    // A strip at the bottom stays free.
    unitBounds_ = { 0, 0, getWidth(), getHeight() - kylayout::scaled (0.02f, getHeight()) };
    // All the units overlap each other exactly.
    for (auto* unit : units_)
        unit->setBounds (unitBounds_);
}
