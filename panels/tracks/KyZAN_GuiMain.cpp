/*
 * Builds and lays out the main editor panel: the track strips, the upper panel and the top bar,
 * plus a painted logo row and an info icon. A press on any strip picks the current track. An async
 * update then pushes that track to the multi-slider's track selector, and a one-shot timer
 * afterwards shows that strip's master chainer in the chainer window. A repeating timer copies the
 * multi-slider's own current track back. comboBoxChanged routes every block's step-count combo to
 * its grid and to the multi-slider. The strips are built before the upper panel exists, so the
 * upper panel's step sizes are seeded afterwards.
 */
#include "KyZAN_GuiMain.h"
#include "KyCLAF_Base.h"
#include "KyZAN_Layout.h"
#if KYZAN_HAS_BINARY_DATA
 #include "BinaryData.h"
#endif

namespace
{
std::unique_ptr<juce::Drawable> makeInfoIcon()
{
#if KYZAN_HAS_BINARY_DATA
    // Without embedded data, or when the SVG fails to parse, the icon stays null and paint skips
    // it.
    if (auto svg = juce::parseXML (juce::String::fromUTF8 (BinaryData::info_icon_svg, BinaryData::info_icon_svgSize)))
        return juce::Drawable::createFromSVG (*svg);
#endif
    return {};
}
} // namespace

KyZAN_GuiMain::KyZAN_GuiMain (juce::AudioProcessorValueTreeState& apvts, juce::Button::Listener* buttonListener,
                              juce::Slider::Listener* sliderListener, juce::Label::Listener* labelListener,
                              const juce::String (&instrumentNames)[8], juce::Value presetName)
    : defaultLookAtConstruction_ (&juce::LookAndFeel::getDefaultLookAndFeel())
{
    // Maps the names "trk1block1" to "trk3block4" to a 0-based (track, block) pair. For example,
    // "trk2block3" maps to {1, 2}. comboBoxChanged finds boxes only through these names.
    for (int t = 1; t <= numStrips; ++t)
        for (int b = 1; b <= 4; ++b)
            stepSizeComboMap_["trk" + juce::String (t) + "block" + juce::String (b)] = { t - 1, b - 1 };

    // While a strip is built its step-count combos already report here; it is not in
    // trkPanels_ yet and there is no upper panel, so those reports change nothing.
    for (int t = 0; t < numStrips; ++t)
    {
        auto* strip = trkPanels_.add (new KyZAN_TrkPanelMain (apvts, buttonListener, this, labelListener, t,
                                                              instrumentNames[t]));
        strip->setComponentID ("trk" + juce::String (t + 1));
        // Presses anywhere on the strip, also on its controls, choose the current track.
        strip->addMouseListener (this, true);
        addAndMakeVisible (strip);
    }

    // Created only after every strip exists, so the loop below seeds its step sizes from the
    // strips' combos.
    upperPanel_ = std::make_unique<KyZAN_UpperPanelMain> (apvts, sliderListener, buttonListener);
    addAndMakeVisible (*upperPanel_);

    pluginMenuPanel_ = std::make_unique<KyPluginMenuPanel> (apvts, buttonListener, presetName);
    addAndMakeVisible (*pluginMenuPanel_);

    // The multi-slider editor starts with as many columns per block as each block has steps.
    for (int t = 0; t < trkPanels_.size(); ++t)
        if (auto* area = trkPanels_[t]->seqModePanel_.get())
            for (int b = 0; b < area->blockUnits_.size(); ++b)
                if (auto* block = area->blockUnits_[b])
                    upperPanel_->setMsliderStepSize (t, b, 1 + block->stepSizeCombo_.getSelectedItemIndex());

    infoIcon_ = makeInfoIcon();

    setOpaque (true);
    // The follow-track timer runs for the panel's whole life. The show-chainer timer is stopped
    // here, so only a press or an async update starts it.
    juce::MultiTimer::startTimer (followTrackTimerId, followTrackIntervalMs);
    juce::MultiTimer::stopTimer (showChainerTimerId);
}

KyZAN_GuiMain::~KyZAN_GuiMain()
{
    // The default look goes back to the framework's own only while it is still the one that
    // was the default when this panel was built (its editor's): an editor opened later
    // keeps its look.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == defaultLookAtConstruction_)
    {
        // Passing nullptr restores the framework's own default look, and clearing the typeface
        // cache drops the typefaces that were cached under the replaced look.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    // The pending update and both timers are cancelled before the children are deleted, because
    // handleAsyncUpdate and timerCallback read upperPanel_ and trkPanels_.
    cancelPendingUpdate();
    juce::MultiTimer::stopTimer (followTrackTimerId);
    juce::MultiTimer::stopTimer (showChainerTimerId);
    stepSizeComboMap_.clear();
    infoIcon_.reset();
    upperPanel_.reset();
    // Strips are removed from the last to the first; OwnedArray::remove deletes each one.
    for (int t = trkPanels_.size(); --t >= 0;)
        trkPanels_.remove (t);
    pluginMenuPanel_.reset();
}

void KyZAN_GuiMain::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    // Black first, then the main background at alpha 0xe6, so the translucent colour blends onto
    // black.
    g.fillAll (mainBgColor_.withAlpha ((juce::uint8) 0xe6));

    g.setColour (mainPanelBgColor_);
    g.fillRect (trackAreaBounds_);
    g.setColour (panelSeparetaLineColor_);
    g.drawLine ((float) trackAreaBounds_.getX(), (float) trackAreaBounds_.getBottom(),
                (float) trackAreaBounds_.getRight(), (float) trackAreaBounds_.getBottom(), 1.0f);

    g.setColour (juce::Colour (0xffd7d7d7));
    // The logo font height is a fraction of the logo row's height; the two words share that row,
    // one at each end.
    g.setFont (KyCLAF_Base::pointHeightFont ("logofont", (float) kylayout::scaled (0.68f, logoBounds_.getHeight())));
    g.drawFittedText ("KY-ZAN", logoBounds_, juce::Justification::centredLeft, 1, 0.3f);
    g.drawFittedText ("Tesmaro", logoBounds_, juce::Justification::centredRight, 1, 0.3f);

    if (infoIcon_ != nullptr)
    {
        // replaceColour changes the drawable itself, so after the first paint no white is left and
        // later calls have nothing to replace.
        infoIcon_->replaceColour (juce::Colours::white, juce::Colour (0xffdddddd));
        infoIcon_->drawWithin (g, infoIconBounds_.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
}

void KyZAN_GuiMain::resized()
{
    using namespace kylayout;
    const int w = getWidth(), h = getHeight();

    // hd is the top band that holds the logo row and the top bar. m is the height below it, less a
    // bottom margin. Example: h = 1000 gives hd = 69, m = 931 - 48 = 883, and an upper panel from
    // 69 to 565.
    const int hd = nearestScaled (0.069f, h);
    const int m = juce::jmax (0, h - hd) - nearestScaled (0.048f, h);

    upperBounds_ = { 0, hd, w, m - scaled (0.439f, m) };

    const int h1 = juce::jmax (1, nearestScaled (0.01f, w));
    const int a = juce::jmax (1, scaled (0.0095f, h));
    const int b = juce::jmax (1, scaled (0.0075f, h));
    logoBounds_ = { h1, juce::jmin (a, hd - b), juce::jmax (0, w - 2 * h1), juce::jmax (0, hd - b - a) };

    const int i = scaled (0.1f, logoBounds_.getWidth());
    // The top bar is the logo row shrunk by a tenth of its width on each side and by one pixel at
    // the top and bottom, so the logo words sit in the margins to its left and right.
    topBarBounds_ = { logoBounds_.getX() + i, logoBounds_.getY() + 1, juce::jmax (0, logoBounds_.getWidth() - 2 * i),
                      juce::jmax (0, logoBounds_.getHeight() - 2) };

    // e is the bottom of the track area; jmin and jmax keep the area's top at or above e and its
    // height at or above zero. With h = 1000, e = 69 + 883 - 9 = 943 and the area runs from 565 to
    // 943.
    const int e = hd + m - juce::jmax (1, nearestScaled (0.009f, h));
    const int u = upperBounds_.getBottom();
    trackAreaBounds_ = { 0, juce::jmin (u, e), w, juce::jmax (0, e - u) };

    const int g = juce::jmax (1, nearestScaled (0.008f, h));
    // Three strips of height s, separated by gaps of g, are centred in the area. With h = 1000: g
    // = 8, v = 378 - 16 = 362, s = 112, and y0 = 565 + 13 = 578.
    const int v = trackAreaBounds_.getHeight() - 2 * g;
    const int s = scaled (0.312f, v);
    const int y0 = trackAreaBounds_.getY() + scaled (0.5f, v - 3 * s);
    const int x = juce::jmax (1, nearestScaled (0.007f, w));
    for (int k = 0; k < numStrips; ++k)
        stripBounds_[(size_t) k] = { x, y0 + k * (s + g), juce::jmax (0, w - 2 * x), s };

    // The icon square spans the band between 0.959 and 0.99 of the height, less two pixels, and is
    // offset by one pixel.
    const int iconTop = juce::jmin (scaled (0.959f, h), scaled (0.99f, h));
    const int iconSide = juce::jmax (0, (scaled (0.99f, h) - scaled (0.959f, h)) - 2);
    infoIconBounds_ = { juce::jmin (scaled (0.008f, w), scaled (0.6f, w)) + 1, iconTop + 1, iconSide, iconSide };

    // Track 1's strip takes the lowest row, track 3's the highest.
    for (int t = 0; t < trkPanels_.size() && t < numStrips; ++t)
        if (auto* strip = trkPanels_[t])
            strip->setBounds (stripBounds_[(size_t) (numStrips - 1 - t)]);
    if (upperPanel_ != nullptr)
        upperPanel_->setBounds (upperBounds_);
    if (pluginMenuPanel_ != nullptr)
        pluginMenuPanel_->setBounds (topBarBounds_);
}

void KyZAN_GuiMain::mouseDown (const juce::MouseEvent& e)
{
    // Desktop coordinates: the press may come from any control inside a strip. Track 1 is
    // the lowest strip, so the first strip whose top lies at or above the press is the one
    // under it; a press above track 3's strip finds none.
    const int pressY = e.getScreenY();
    // The value -1 means no strip lies under the press.
    int track = -1;
    for (int t = 0; t < trkPanels_.size(); ++t)
    {
        if (auto* strip = trkPanels_[t])
            if (pressY >= strip->getScreenY())
            {
                track = t;
                break;
            }
    }

    // A new track is applied asynchronously, and handleAsyncUpdate starts the chainer timer
    // itself.
    if (track >= 0 && track != currentTrk_)
    {
        currentTrk_ = track;
        triggerAsyncUpdate();
        return;
    }

    // The same track again, or none: its chainer is shown again after the delay.
    juce::MultiTimer::startTimer (showChainerTimerId, showChainerDelayMs);
}

void KyZAN_GuiMain::handleAsyncUpdate()
{
    // Nothing is shown until a track has been chosen and the upper panel exists.
    if (currentTrk_ < 0 || upperPanel_ == nullptr)
        return;

    if (auto* mslider = upperPanel_->msliderMain_.get())
        if (currentTrk_ < (int) mslider->trkSelector_.buttons_.size())
            mslider->trkSelector_.buttons_[(size_t) currentTrk_].setToggleState (true, juce::sendNotification);

    // Restarting a running timer resets its delay, so a quick run of presses shows the chainer
    // once, showChainerDelayMs after the last press.
    juce::MultiTimer::startTimer (showChainerTimerId, showChainerDelayMs);
}

void KyZAN_GuiMain::timerCallback (int id)
{
    if (id == showChainerTimerId)
    {
        // Shows the current track's master chainer in the chainer window.
        auto* chainerWindow = upperPanel_ != nullptr ? upperPanel_->chainerLfoMain_.get() : nullptr;
        // OwnedArray's operator[] returns nullptr for an index out of range, so a currentTrk_ of
        // -1 skips the click.
        auto* strip = trkPanels_[currentTrk_];
        if (chainerWindow != nullptr && strip != nullptr)
        {
            const int chainer = strip->masterChainerSelect_.getSelectedIndex();
            // triggerClick makes the chainer window select that unit just as if it had been
            // pressed.
            if (chainer >= 0 && chainer < (int) chainerWindow->unitSelectButton_.buttons_.size())
                chainerWindow->unitSelectButton_.buttons_[(size_t) chainer].triggerClick();
        }
        // The timer fires only once: it stops after its first tick.
        juce::MultiTimer::stopTimer (showChainerTimerId);
        return;
    }

    // Each tick adopts the multi-slider's track unless it reports -1, so a track chosen there is
    // also the one whose chainer a later press shows.
    if (id == followTrackTimerId && upperPanel_ != nullptr)
        if (auto* mslider = upperPanel_->msliderMain_.get())
            if (mslider->currentTrk_ != -1)
                currentTrk_ = mslider->currentTrk_;
}

void KyZAN_GuiMain::comboBoxChanged (juce::ComboBox* box)
{
    const auto entry = stepSizeComboMap_.find (box->getName());
    if (entry == stepSizeComboMap_.end())
        return;

    const auto [t, b] = entry->second;
    // The selected id is the step count itself, 1 to numSteps; 0, which means nothing is selected,
    // is rejected.
    const int n = box->getSelectedId();
    if (n < 1 || n > KyChainerSeqMode_GridUnit::numSteps)
        return;

    if (auto* strip = trkPanels_[t])
        if (auto* area = strip->seqModePanel_.get())
            if (auto* block = area->blockUnits_[b])
                if (auto* grid = block->gridUnit_.get())
                {
                    // The grid shows only its first n step buttons and lays them out again; the
                    // upper panel then gets the same count, so the multi-slider's columns match.
                    grid->stepCount_ = n;
                    for (int i = 0; i < KyChainerSeqMode_GridUnit::numSteps; ++i)
                        grid->stepButtons_[(size_t) i].setVisible (i < n);
                    grid->resized();
                }

    if (upperPanel_ != nullptr)
        upperPanel_->setMsliderStepSize (t, b, n);
}
