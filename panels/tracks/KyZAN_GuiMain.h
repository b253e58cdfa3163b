#pragma once

#include "KyZAN_GuiCommon.h"
#include "KyPluginMenuPanel.h"
#include "KyZAN_TrkPanelMain.h"
#include "KyZAN_UpperPanelMain.h"
#include <map>
#include <memory>
#include <utility>

// The panel that fills the editor window: the header with the product lettering and the
// information icon, the top bar in the middle of the header, the upper panel (multi-slider
// editor and chainer window) and the track area. It keeps the current track: a press on a
// track strip makes that track current in the multi-slider editor and, 200 ms later, shows
// the track's master chainer in the chainer window; every second it takes over the track
// the multi-slider editor shows. A change of a block's step count reaches the block's grid
// and its columns in the multi-slider editor.
//
// Message thread only.
class KyZAN_GuiMain : public KyZAN_GuiCommon,
                      public juce::MultiTimer
{
public:
    static constexpr int followTrackTimerId = 0;
    static constexpr int followTrackIntervalMs = 1000;
    static constexpr int showChainerTimerId = 1;
    static constexpr int showChainerDelayMs = 200;
    static constexpr int numStrips = 3;

    // The listeners are the editor's (command controls report to it); instrumentNames are
    // the processor's eight names; presetName is the processor's preset-name value.
    KyZAN_GuiMain (juce::AudioProcessorValueTreeState& apvts, juce::Button::Listener* buttonListener,
                   juce::Slider::Listener* sliderListener, juce::Label::Listener* labelListener,
                   const juce::String (&instrumentNames)[8], juce::Value presetName);
    ~KyZAN_GuiMain() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void handleAsyncUpdate() override;
    using KyZAN_GuiCommon::timerCallback;
    void timerCallback (int id) override;

    std::unique_ptr<KyPluginMenuPanel> pluginMenuPanel_;
    // The track strips, index = track - 1; track 1 is the lowest.
    juce::OwnedArray<KyZAN_TrkPanelMain> trkPanels_;
    std::unique_ptr<KyZAN_UpperPanelMain> upperPanel_;
    std::unique_ptr<juce::Drawable> infoIcon_;
    // Component name of a block's step-count combo "trk" T "block" B -> (T - 1, B - 1).
    std::map<juce::String, std::pair<int, int>> stepSizeComboMap_;
    int currentTrk_ = -1;

    // Layout written by resized().
    juce::Rectangle<int> upperBounds_, trackAreaBounds_, logoBounds_, topBarBounds_, infoIconBounds_;
    // The strip rows, top to bottom (track 3's row first).
    std::array<juce::Rectangle<int>, numStrips> stripBounds_;

private:
    // The process's default look when the panel was built: its editor's.
    const juce::LookAndFeel* defaultLookAtConstruction_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KyZAN_GuiMain)
};
