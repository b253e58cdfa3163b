/*
 * Builds the multi-slider editor's view of one block: one slider row per lane, stacked and passed
 * this unit, a number display per lane, and six control buttons set up from a table. The
 * constructor maps every step parameter id to its (lane, step) pair, so sliderValueChanged can
 * turn a changed slider straight into the one display cell it feeds. An async update queued at the
 * end of construction then fills all the numbers from the rows' sliders. setTargetParam picks the
 * row on view, and resized stacks the rows, the displays and the button row from top to bottom.
 */
#include "KyZAN_MsliderBlockUnit.h"
#include "KyZAN_Layout.h"
#include "KyTrk_TrackColour.h"

namespace
{
// One control button's setup: its caption, tooltip, auto-repeat timing in milliseconds and the
// edges it joins to its neighbours.
struct CtrlButtonLayout
{
    const char* text;
    const char* tooltip;
    int firstRepeatMs, repeatMs; // -1: no repeat while held
    int connectedEdges;
};

// Shorthands for the connected-edge flags, so the table can join the six buttons into one bar: the
// first is joined only on its right, the last only on its left.
constexpr int left = juce::Button::ConnectedOnLeft, right = juce::Button::ConnectedOnRight;

// Indexed by button number k, the same k that ends each button's component id. Left and Right
// repeat after 300 ms and then every 250 ms; Up and Down after 280 ms and then every 40 ms; R and
// C do not repeat.
const CtrlButtonLayout ctrlButtonLayouts[KyZAN_MsliderBlockUnit::numCtrlButtons] = {
    { "1", "shifting slider values of this block : Left",  300, 250, right },
    { "2", "shifting slider values of this block : Right", 300, 250, left | right },
    { "3", "shifting slider values of this block : Up",    280, 40,  left | right },
    { "4", "shifting slider values of this block : Down",  280, 40,  left | right },
    { "R", "randomize slider values of this block",        -1,  -1,  left | right },
    { "C", "clear slider values of this block",            -1,  -1,  left },
};
} // namespace

// For example, 1.0 gives 127 in lane 0 and 100 in lanes 1 and 2.
int KyZAN_MsliderBlockUnit::displayNumber (int lane, double value)
{
    // The parameters hold single-precision values; scaling them in single precision keeps
    // a stored 0.29 reading 29.
    return kylayout::truncate ((float) value * (lane == 0 ? 127.0f : 100.0f));
}

KyZAN_MsliderBlockUnit::KyZAN_MsliderBlockUnit (juce::AudioProcessorValueTreeState& apvts,
                                                juce::Button::Listener* buttonListener, int track, int block)
    : trkIndex_ (track), blkIndex_ (block)
{
    // Filled before the rows exist, covering every lane and step of this track and block.
    for (int lane = 0; lane < numLanes; ++lane)
        for (int step = 0; step < KyChainerSeqMode_MsliderUnit::numSteps; ++step)
            sliderIdMap_[KyChainerSeqMode_MsliderUnit::stepParamId (track, block, lane, step)] = { lane, step };

    for (int lane = 0; lane < numLanes; ++lane)
    {
        msliderUnits_[(size_t) lane] = std::make_unique<KyChainerSeqMode_MsliderUnit> (apvts, this, track, block, lane);
        addAndMakeVisible (*msliderUnits_[(size_t) lane]);
    }

    for (auto& display : stepValueDisps_)
        addAndMakeVisible (display);

    // The button colours are all derived from this track's colour.
    const auto colour = kytrack::trackColour (trkIndex_);
    for (int k = 0; k < numCtrlButtons; ++k)
    {
        const auto& entry = ctrlButtonLayouts[k];
        auto& button = ctrlButtons_[(size_t) k];
        addAndMakeVisible (button);
        button.setLookAndFeel (&ctrlButtonLook_);
        setButtonColours (button, kylayout::lighten (colour, 0.8333333f).withAlpha (colour.getAlpha()),
                          colour.withAlpha ((juce::uint8) 0x21), juce::Colour (0xff121212),
                          kylayout::lighten (colour, 0.7692308f).withAlpha ((juce::uint8) 0xe6));
        button.setButtonText (entry.text);
        // Only entries with a non-negative first delay get auto-repeat while held.
        if (entry.firstRepeatMs >= 0)
            button.setRepeatSpeed (entry.firstRepeatMs, entry.repeatMs, -1);
        button.setConnectedEdges (entry.connectedEdges);
        // The buttons act as momentary commands and never stay toggled.
        button.setClickingTogglesState (false);
        // For example, track 0, block 2 and button 4 give "msldrCtrl_trk1_blk3_4".
        button.setComponentID ("msldrCtrl_trk" + juce::String (track + 1) + "_blk" + juce::String (block + 1)
                               + "_" + juce::String (k));
        // A null listener is allowed; the buttons then report to no one.
        if (buttonListener != nullptr)
            button.addListener (buttonListener);
    }
    for (int k = 0; k < numCtrlButtons; ++k)
        ctrlButtons_[(size_t) k].setTooltip (ctrlButtonLayouts[k].tooltip);

    setOpaque (true);
    // Cancelling first leaves exactly one pending refresh, which fills the displays once the rows'
    // sliders hold their values.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

KyZAN_MsliderBlockUnit::~KyZAN_MsliderBlockUnit()
{
    // Stops a queued refresh from running on an object being destroyed. The looks are reset
    // because ctrlButtonLook_ is declared after the buttons and so is destroyed before them.
    cancelPendingUpdate();
    for (auto& button : ctrlButtons_)
        button.setLookAndFeel (nullptr);
    // The members then go in reverse order: buttons, displays, and last the rows, shift first.
}

// The hidden rows are also disabled, so they take no mouse or keyboard input.
void KyZAN_MsliderBlockUnit::setTargetParam (const int& lane)
{
    targetParam_ = lane;
    for (int k = 0; k < numLanes; ++k)
        if (auto* row = msliderUnits_[(size_t) k].get())
        {
            row->setVisible (k == lane);
            row->setEnabled (k == lane);
        }
}

void KyZAN_MsliderBlockUnit::sliderValueChanged (juce::Slider* slider)
{
    // Sliders that are not in this block's map are ignored.
    const auto found = sliderIdMap_.find (slider->getComponentID());
    if (found == sliderIdMap_.end())
        return;

    const auto [lane, step] = found->second;
    // Only the changed step's number is rewritten.
    stepValueDisps_[(size_t) lane].setStepValue (step, displayNumber (lane, slider->getValue()));
}

void KyZAN_MsliderBlockUnit::handleAsyncUpdate()
{
    updateStepValueDisp();
}

void KyZAN_MsliderBlockUnit::updateStepValueDisp()
{
    // A missing row is skipped, and its display keeps the numbers it had.
    for (int lane = 0; lane < numLanes; ++lane)
        if (auto* row = msliderUnits_[(size_t) lane].get())
            for (int step = 0; step < KyChainerSeqMode_MsliderUnit::numSteps; ++step)
                stepValueDisps_[(size_t) lane].setStepValue (step, displayNumber (lane, row->sliders_[(size_t) step].getValue()));
}

void KyZAN_MsliderBlockUnit::paint (juce::Graphics& g)
{
    g.fillAll (upperPanelBgColor_);
}

void KyZAN_MsliderBlockUnit::resized()
{
    using namespace kylayout;
    const int w = getWidth(), h = getHeight();

    // The rows take the top part of the height, d, about half of it.
    const int d = h - truncate (0.5f * (float) h);
    rowBounds_ = { 0, 0, w, d };
    for (auto& row : msliderUnits_)
        if (row != nullptr)
            row->setBounds (rowBounds_);

    // g is the gap below the rows and is at least 1 pixel.
    const int g = juce::jmax (1, nearest (0.032f * (float) h));
    const int s = truncate (0.23f * (float) d);
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // Lane i's strip starts at d + g + i * (s + 1) and is s - 1 tall, which leaves a 1-pixel
        // gap between strips.
        dispBounds_[(size_t) lane] = { 0, d + g + lane * (s + 1), w, juce::jmax (0, s - 1) };
        stepValueDisps_[(size_t) lane].setBounds (dispBounds_[(size_t) lane]);
    }

    const int m = juce::jmax (1, nearest (0.02f * (float) h));
    // The buttons start below the three strips plus margin m, clamped to h so that the height h -
    // yb is never negative.
    const int yb = juce::jmin (h, d + g + 3 * s + 2 + m);
    const int bw = truncate ((float) w * 0.1666667f);
    // The six buttons are each about a sixth of the width, and the unused width is split evenly on
    // both sides.
    const int bx = truncate ((float) (w - 6 * bw) * 0.5f);
    for (int k = 0; k < numCtrlButtons; ++k)
    {
        buttonBounds_[(size_t) k] = { bx + k * bw, yb, bw, h - yb };
        ctrlButtons_[(size_t) k].setBounds (buttonBounds_[(size_t) k]);
    }
}
