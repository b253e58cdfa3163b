#include <gtest/gtest.h>
#include "KyZAN_ChainerLfoMain.h"
#include "KyCLAF_Main.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"
#include <atomic>
#include <thread>

namespace
{
struct WindowOnScreen
{
    WindowOnScreen (kypanel::PanelFixture& fx, juce::Button::Listener* listener, int w = 562, int h = 326)
        : window (fx.state, listener)
    {
        window.setSize (w, h);
        kymouse::moveTo ({ 5, 5 });
        kymouse::showOnScreen (window);
    }
    ~WindowOnScreen()
    {
        kymouse::moveTo ({ 5, 5 });
        window.removeFromDesktop();
    }

    KyCLAF_Main look; // the editor's default look
    kylook::ScopedDefaultLook defaultLook { look };
    KyZAN_ChainerLfoMain window;
};

// The units that can be seen and used: for a sound window exactly one.
std::vector<int> shownUnits (KyZAN_ChainerLfoMain& window)
{
    std::vector<int> shown;
    auto& units = window.blockChainerMain_->units_;
    for (int i = 0; i < units.size(); ++i)
    {
        EXPECT_EQ (units[i]->isVisible(), units[i]->isEnabled()) << "unit " << i;
        if (units[i]->isVisible())
            shown.push_back (i);
    }
    return shown;
}

int litButton (KyZAN_ChainerLfoMain& window)
{
    int lit = -1;
    for (int i = 0; i < 8; ++i)
        if (window.unitSelectButton_.buttons_[(size_t) i].getToggleState())
            lit = lit < 0 ? i : -2;
    return lit;
}

// The engine as a host drives it: blocks rendered on a thread of their own, the play head
// moving with them.
struct PlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq.load());
        info.setIsPlaying (playing.load());
        return info;
    }
    std::atomic<double> ppq { 0.0 };
    std::atomic<bool> playing { false };
};

// Renders audio blocks on a host thread until the play head reaches a position.
void playUntil (KyzanvellAudioProcessor& processor, PlayHead& head, double ppq)
{
    std::thread host ([&]
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        head.playing = true;
        while (head.ppq.load() < ppq)
        {
            processor.processBlock (audio, midi);
            head.ppq = head.ppq.load() + 512.0 * 2.0 / 44100.0; // 120 BPM
        }
    });
    host.join();
}

std::vector<int> opaqueOverlays (KyBlockChainer_GridUnit& grid)
{
    std::vector<int> shown;
    for (int i = 0; i < 32; ++i)
        if (grid.stepIndicators_[(size_t) i].getAlpha() > 0.0f)
            shown.push_back (i);
    return shown;
}
} // namespace

TEST (KyZAN_ChainerLfoMain, LayoutFromTheWindowSize)
{
    kypanel::PanelFixture fx;
    KyZAN_ChainerLfoMain window (fx.state, nullptr);
    window.setSize (400, 300);
    EXPECT_EQ (window.unitSelectButton_.getBounds(), juce::Rectangle<int> (4, 15, 392, 24));
    EXPECT_EQ (window.blockChainerMain_->getBounds(), juce::Rectangle<int> (5, 45, 390, 210));
    EXPECT_EQ (window.swingPanel_->getBounds(), juce::Rectangle<int> (6, 264, 388, 31));

    // The separator: a faint line at y = 258 across the whole width.
    const auto image = kylook::render (window);
    const auto background = juce::Colour (0xff030303);
    for (int x : { 0, 2, 200, 399 })
    {
        EXPECT_NE (image.getPixelAt (x, 258), background) << x;
        EXPECT_EQ (image.getPixelAt (x, 256), background) << x;
        EXPECT_EQ (image.getPixelAt (x, 260), background) << x;
    }

    // Too small for the margins: empty rectangles, never negative ones.
    for (auto size : { juce::Point<int> (10, 10), juce::Point<int> (1, 90), juce::Point<int> (3, 12) })
    {
        window.setSize (size.x, size.y);
        for (juce::Component* c : { (juce::Component*) window.blockChainerMain_.get(), (juce::Component*) window.swingPanel_.get() })
            EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0) << size.toString();
    }
}

TEST (KyZAN_ChainerLfoMain, ShowsExactlyTheUnitThatBcSelNames)
{
    kypanel::PanelFixture fx;
    fx.setFromHost ("bc_sel", 0.0f);
    WindowOnScreen s (fx, nullptr);
    auto& window = s.window;
    auto& selector = window.unitSelectButton_;

    // The named unit is the only one shown from the start: a first paint before any message
    // is handled shows it, not all eight on top of each other.
    {
        KyZAN_ChainerLfoMain fresh (fx.state, nullptr);
        EXPECT_EQ (shownUnits (fresh), std::vector<int> { 0 });
    }
    EXPECT_TRUE (fx.pumpUntil ([&] { return shownUnits (window) == std::vector<int> { 0 }; }));

    const auto clickButton = [&] (int i)
    {
        auto& b = selector.buttons_[(size_t) i];
        kymouse::click (b, b.getLocalBounds().getCentre());
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int bcSel;       // "bc_sel" after; -1: any value but the one before
        int shown;       // the unit shown after; -1: the one "bc_sel" names
        int lit;         // the selector button lit after; -1: the one "bc_sel" names
        int writes;      // "bc_sel" writes the step causes (host writes included)
    };
    const Step steps[] = {
        { "click Chner2", [&] { clickButton (1); }, 1, 1, 1, 1 },
        { "click the lit Chner2 again", [&] { clickButton (1); }, 1, 1, 1, 0 },
        { "host sets 2 from its thread", [&] { fx.setFromHostThread ("bc_sel", 2.0f); }, 2, 2, 2, 1 },
        { "click Chner1", [&] { clickButton (0); }, 0, 0, 0, 1 },
        { "click a ---- button", [&] { clickButton (5); }, 0, 0, 0, 0 },
        { "a master chainer 7 clicks its ---- button", [&] { selector.buttons_[6].triggerClick(); }, 0, 0, 6, 0 },
        { "host sets 5", [&] { fx.setFromHost ("bc_sel", 5.0f); }, 5, 5, 5, 1 },
        { "click Chner3 after a hidden chainer", [&] { clickButton (2); }, 2, 2, 2, 1 },
        // The undo history may hold the click together with the host's change before it (the
        // tree's flush timer can run before the history's 60 ms timer closes a step), so
        // undo lands on 5 or on an earlier value: whichever, that unit is shown.
        { "undo the click", [&] { fx.processor.undoManager_->undo(); }, -1, -1, -1, 1 },
        { "redo it", [&] { fx.processor.undoManager_->redo(); }, 2, 2, 2, 1 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Let the last change reach the undo history (the parameter tree flushes on a timer
        // of up to 500 ms) and the history close it (60 ms later), so each step undoes alone.
        fx.pump (600);
        fx.resetCounts();
        const int before = (int) fx.value ("bc_sel");
        step.act();
        const auto named = [&] { return (int) fx.value ("bc_sel"); };
        EXPECT_TRUE (fx.pumpUntil ([&] { return litButton (window) == (step.lit < 0 ? named() : step.lit); }));
        fx.pump (60);
        if (step.bcSel < 0)
            EXPECT_NE (named(), before);
        else
            EXPECT_EQ (named(), step.bcSel);
        EXPECT_EQ (shownUnits (window), std::vector<int> { step.shown < 0 ? named() : step.shown });
        EXPECT_EQ (litButton (window), step.lit < 0 ? named() : step.lit);
        EXPECT_EQ (fx.writes ("bc_sel"), step.writes);
    }
}

TEST (KyZAN_ChainerLfoMain, OverlayFollowsTheEnginesChainStepWhileAHostPlays)
{
    kypanel::PanelFixture fx;
    auto& processor = fx.processor;
    ASSERT_NE (processor.engine_, nullptr);
    PlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (44100.0, 512);
    fx.setFromHost ("bc1_siz", 31.0f);
    fx.setFromHost ("bc_sel", 0.0f);

    WindowOnScreen s (fx, nullptr);
    auto& units = s.window.blockChainerMain_->units_;
    // As the editor binds them: unit t to chainer t's published chain step.
    for (int t = 0; t < units.size(); ++t)
        units[t]->setBlockChainerStepPosSource (processor.engine_->blockChainers_[t]->stepPos_);
    auto& shownGrid = *units[0]->gridUnit_;
    auto& hiddenGrid = *units[1]->gridUnit_;
    auto& published = processor.engine_->blockChainers_[0]->stepPos_;

    // The chain moves one step per beat at the default speed; stop at points inside steps.
    std::vector<int> seen;
    for (double ppq : { 0.5, 1.5, 2.5, 5.5, 9.5 })
    {
        SCOPED_TRACE (ppq);
        playUntil (processor, head, ppq);
        const int expected = (int) ppq;
        EXPECT_TRUE (fx.pumpUntil ([&] { return ! published.getValue().isVoid() && (int) published.getValue() == expected; }));
        EXPECT_TRUE (fx.pumpUntil ([&] { return opaqueOverlays (shownGrid) == std::vector<int> { expected }; }));
        EXPECT_EQ (shownGrid.currentStep_, expected);
        // The hidden, disabled unit's overlay does not follow its (also playing) chainer.
        EXPECT_TRUE (opaqueOverlays (hiddenGrid).empty());
    }

    // Values the engine never publishes leave the overlay where it is.
    for (int bad : { 32, -1, 40000 })
    {
        published = bad;
        fx.pump (40);
        EXPECT_EQ (opaqueOverlays (shownGrid), std::vector<int> { 9 }) << bad;
    }
    playUntil (processor, head, 12.5);
    EXPECT_TRUE (fx.pumpUntil ([&] { return opaqueOverlays (shownGrid) == std::vector<int> { 12 }; }));
    processor.setPlayHead (nullptr);
}

namespace
{
// Watches every combo box of a panel tree that has a look of its own: a look taken off while
// it still lives makes the combo rebuild its text label, so by the time a sound combo is
// deleted it holds a label other than the one it had. A combo whose look was destroyed
// while still set never hears of it and keeps its first label.
struct ComboLookWatch : juce::ComponentListener
{
    void watch (juce::Component& root)
    {
        if (auto* combo = dynamic_cast<juce::ComboBox*> (&root))
            if (root.getParentComponent() != nullptr
                && &combo->getLookAndFeel() != &root.getParentComponent()->getLookAndFeel())
            {
                firstLabel[combo] = combo->getChildComponent (0);
                relabelled[combo] = false;
                combo->addComponentListener (this);
            }
        for (auto* child : root.getChildren())
            watch (*child);
    }

    void componentChildrenChanged (juce::Component& c) override
    {
        for (auto* child : c.getChildren())
            if (child != firstLabel[&c])
                relabelled[&c] = true;
    }

    void componentBeingDeleted (juce::Component& c) override
    {
        ++deleted;
        if (! relabelled[&c])
            ++lookDestroyedWhileSet;
        c.removeComponentListener (this);
    }

    std::map<juce::Component*, juce::Component*> firstLabel;
    std::map<juce::Component*, bool> relabelled;
    int deleted = 0;
    int lookDestroyedWhileSet = 0;
};
} // namespace

TEST (KyZAN_ChainerLfoMain, DestroyedWithPendingUpdatesAndBoundValuesLeavesNothingBehind)
{
    kypanel::PanelFixture fx;
    KyCLAF_Main look;
    kylook::ScopedDefaultLook defaultLook (look);
    std::array<juce::Value, 8> chainSteps; // stand in for the engine's values, which outlive editors
    ComboLookWatch watch;
    {
        auto window = std::make_unique<KyZAN_ChainerLfoMain> (fx.state, nullptr);
        window->setSize (562, 326);
        for (int t = 0; t < 8; ++t)
            window->blockChainerMain_->units_[t]->setBlockChainerStepPosSource (chainSteps[(size_t) t]);
        fx.pump (30);
        watch.watch (*window);
        ASSERT_EQ ((int) watch.firstLabel.size(), 8 * (2 + KyBlockChainer_RepeatPanel::numCombos));

        // Updates pending everywhere: overlay moves, a selector echo, dimming, the window's own.
        chainSteps[0] = 7;
        fx.setFromHostThread ("bc_sel", 1.0f);
        fx.setFromHostThread ("bc1_dir", 3.0f);
        fx.setFromHostThread ("bc1_ss", 4.0f);
        fx.setFromHost ("bc1_siz", 9.0f);
        window->triggerAsyncUpdate();
        window.reset();
    }
    EXPECT_EQ (watch.deleted, (int) watch.firstLabel.size());
    EXPECT_EQ (watch.lookDestroyedWhileSet, 0);

    // The values and parameters live on and keep changing; nothing of the window hears them.
    for (int t = 0; t < 8; ++t)
        chainSteps[(size_t) t] = t + 3;
    fx.setFromHostThread ("bc_sel", 2.0f);
    fx.setFromHostThread ("swg_onoff1", 0.0f);
    fx.setFromHostThread ("bc2_stp4", 1.0f);
    fx.pump (100);
}

TEST (KyZAN_ChainerLfoMain, ScreenshotsAtDefaultScaleAndDoubleScale)
{
    kypanel::PanelFixture fx;
    fx.setFromHost ("bc_sel", 1.0f);
    fx.setFromHost ("bc2_siz", 11.0f);
    for (int m = 1; m <= 12; ++m)
        fx.setFromHost ("bc2_stp" + juce::String (m), (float) ((m * 5 / 3) % 4));
    fx.setFromHost ("swg_amt", 0.35f);
    fx.setFromHost ("swg_onoff2", 0.0f);

    // The chainer window's size in the editor at its default 882 x 329, and at twice that.
    struct Shot { const char* file; int w, h; };
    for (const auto& shot : { Shot { "chainer-window-1x.png", 281, 163 }, Shot { "chainer-window-2x.png", 562, 326 } })
    {
        SCOPED_TRACE (shot.file);
        WindowOnScreen s (fx, nullptr, shot.w, shot.h);
        juce::Value chainStep;
        s.window.blockChainerMain_->units_[1]->setBlockChainerStepPosSource (chainStep);
        chainStep = 6;
        ASSERT_TRUE (fx.pumpUntil ([&] { return shownUnits (s.window) == std::vector<int> { 1 } && litButton (s.window) == 1; }));
        fx.pump (100);
        const auto image = s.window.createComponentSnapshot (s.window.getLocalBounds());
        ASSERT_TRUE (kylook::writePng (image, kylook::outputFolder ("chainers").getChildFile (shot.file)));
        // The overlay sits over chain step 7 of the shown unit.
        auto& grid = *s.window.blockChainerMain_->units_[1]->gridUnit_;
        EXPECT_EQ (opaqueOverlays (grid), std::vector<int> { 6 });
    }
}
