#pragma once

#include "KyZAN_MsliderTrkUnit.h"
#include "KyChainerSeqMode_MsliderTrkSelectButton.h"
#include "KyChainerSeqMode_SliderWndwSelectButton.h"
#include "KyCLAF_NumbBoxSlider.h"
#include "KyCLAF_RndRstButton.h"

// The multi-slider editor: the step values of one track at a time in one of three windows
// (velocity, probability, timing shift). Which track and which window are the parameters
// "msldr_trk" and "msldr_wndw", so every change of them, from a click, the host, undo or a
// state load, is shown. Besides the track and window selectors and the three track units it
// holds the "SetAll" knob (reported to the slider listener on release), the "Rnd Range"
// knob attached to "msldr_rndrange", and "R" and "C" (reported to the button listener),
// which act on the whole shown track.
//
// Message thread only. The two selectors' hidden sliders notify the editor through Values;
// a burst of changes gives one update.
class KyZAN_MsliderMain : public KyZAN_GuiCommon
{
public:
    static constexpr int numTrkUnits = 3;

    KyZAN_MsliderMain (juce::AudioProcessorValueTreeState& apvts, juce::Slider::Listener* sliderListener,
                       juce::Button::Listener* buttonListener);
    ~KyZAN_MsliderMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    KyChainerSeqMode_MsliderTrkSelectButton trkSelector_;
    std::array<std::unique_ptr<KyZAN_MsliderTrkUnit>, numTrkUnits> trkUnits_;
    KyChainerSeqMode_SliderWndwSelectButton wndwSelector_;
    juce::Slider setAllKnob_;
    juce::Slider rndRangeKnob_;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> rndRangeAttachment_;
    juce::TextButton rndAllButton_;
    juce::TextButton rstAllButton_;
    juce::Value trkValue_;
    juce::Value wndwValue_;

    // The track shown, 0-based; written only by handleAsyncUpdate.
    int currentTrk_ = 0;

private:
    bool isShownTrack (int t) const { return t >= 0 && t < numTrkUnits; }

    KyCLAF_NumbBoxSlider numbBoxLook_;
    KyCLAF_RndRstButton rndRstLook_;

    juce::Rectangle<int> wndwSelectorBounds_, trkSelectorBounds_, trkUnitBounds_;
    juce::Rectangle<int> setAllBounds_, rndRangeBounds_, rndBounds_, rstBounds_;
    std::array<juce::Rectangle<int>, 3> captionBounds_;
    int captionHeight_ = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_MsliderMain)
};
