#include <gtest/gtest.h>
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "HeldEditor.h"
#include "RealMouse.h"
#include "TestHelpers.h"
#include "XReadAhead.h"
#include <map>

// The editor window as a host opens it: created through the processor, shown in a real X
// window, driven with the real pointer.
namespace
{
using Rect = juce::Rectangle<int>;

// Drags the resize corner with the real pointer by an offset in screen pixels (the corner
// moves under the pointer as the window grows, so the path is fixed on the screen).
void dragCorner (juce::Component& corner, juce::Point<int> offset)
{
    const auto start = corner.localPointToGlobal (corner.getLocalBounds().getCentre());
    kymouse::moveTo (start);
    kymouse::press();
    for (int i = 1; i <= 12; ++i)
        kymouse::moveTo (start + offset * i / 12);
    kymouse::release();
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// The time of a component's last resize, stamped as its listeners hear of it (the editor's
// layout has just restarted the size memory's timer then).
struct ResizeClock : juce::ComponentListener
{
    explicit ResizeClock (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~ResizeClock() override { component.removeComponentListener (this); }

    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            lastMs = nowMs();
    }

    juce::Component& component;
    double lastMs = nowMs();
};

// The size memory is a one-shot timer of the editor, restarted by every resize, that stores
// the size when it goes off (when the width changed). These poll up to a deadline far past
// its delay.

// Pumps until the timer has gone off.
void waitForSizeMemory (KyzanvellAudioProcessorEditor& editor)
{
    EXPECT_TRUE (kytest::pumpUntil ([&] { return ! editor.isTimerRunning (PluginEditorBase::sizeTimerId); }))
        << "the size memory's timer never went off";
}

// Pumps until the stored width is the given one; returns the milliseconds from `sinceMs`
// (taken at the last resize, or before it) until that was seen.
double waitUntilStored (KyzanvellAudioProcessor& processor, int width, double sinceMs)
{
    EXPECT_TRUE (kytest::pumpUntil ([&] { return processor.windowWidth_ == width; }))
        << "stored " << processor.windowWidth_ << ", never " << width;
    return nowMs() - sinceMs;
}

// The least time measured from a resize to its size being stored. The framework's timers
// count from their thread's last tick, which may lie up to a tick (100 ms) before the start,
// more while the message thread is busy: the bound leaves that much.
constexpr double fewestMsBeforeStoring = PluginEditorBase::sizeMemoryDelayMs - 200;
} // namespace

TEST (EditorWindow, LaysOutEveryPartAtTheDefaultSize)
{
    KyzanvellAudioProcessor processor;
    HeldEditor<> editor (processor);
    ASSERT_NE (editor.editor, nullptr);
    ASSERT_EQ (editor->getBounds().getWidth(), 882);
    ASSERT_EQ (editor->getHeight(), 329);

    EXPECT_EQ (editor->tooltipBar_.getBounds(), Rect (25, 314, 522, 11));
    EXPECT_EQ (editor->noteWindowBounds_, Rect (49, 49, 784, 231));
    EXPECT_EQ (editor->resizer_->getBounds(), Rect (869, 316, 13, 13));
    EXPECT_EQ (editor->guiMain_->getBounds(), Rect (0, 0, 882, 329));

    auto& root = *editor->guiMain_;
    EXPECT_EQ (root.upperBounds_, Rect (0, 23, 882, 163));
    EXPECT_EQ (root.logoBounds_, Rect (9, 3, 864, 18));
    EXPECT_EQ (root.pluginMenuPanel_->getBounds(), Rect (95, 4, 692, 16));
    EXPECT_EQ (root.trackAreaBounds_, Rect (0, 186, 882, 124));
    // Rows top to bottom: track 3's strip, track 2's, track 1's.
    EXPECT_EQ (root.stripBounds_[0], Rect (6, 191, 870, 36));
    EXPECT_EQ (root.stripBounds_[1], Rect (6, 230, 870, 36));
    EXPECT_EQ (root.stripBounds_[2], Rect (6, 269, 870, 36));
    EXPECT_EQ (root.infoIconBounds_, Rect (8, 316, 8, 8));
    ASSERT_NE (root.infoIcon_, nullptr);

    auto& upper = *root.upperPanel_;
    EXPECT_EQ (upper.getBounds(), Rect (0, 23, 882, 163));
    EXPECT_EQ (upper.msliderMain_->getBounds(), Rect (0, 0, 598, 163));
    EXPECT_EQ (upper.chainerLfoMain_->getBounds(), Rect (600, 0, 281, 163));

    // Children back to front; the three command controls and the note dialog are children
    // without bounds: they cannot be seen or clicked.
    const std::vector<juce::Component*> order { editor->guiMain_.get(), &editor->setAllButton_,
                                                &editor->trkOutNoteMenuButton_, editor->trkNotesSettingPanel_.get(),
                                                editor->gTrkSnapButton_.get(), editor->resizer_.get(),
                                                &editor->tooltipBar_ };
    ASSERT_EQ (editor->getNumChildComponents(), (int) order.size());
    for (int i = 0; i < (int) order.size(); ++i)
        EXPECT_EQ (editor->getChildComponent (i), order[(size_t) i]) << i;
    for (auto* unplaced : { (juce::Component*) &editor->setAllButton_, (juce::Component*) &editor->trkOutNoteMenuButton_,
                            (juce::Component*) editor->gTrkSnapButton_.get(),
                            (juce::Component*) editor->trkNotesSettingPanel_.get() })
    {
        EXPECT_TRUE (unplaced->getBounds().isEmpty());
        EXPECT_TRUE (unplaced->isVisible());
    }

    EXPECT_EQ (editor->setAllButton_.getComponentID(), "setalltrkmasterchainer");
    EXPECT_EQ (editor->setAllButton_.getTooltip(), "set master block chainer of all tracks");
    EXPECT_EQ (editor->trkOutNoteMenuButton_.getButtonText(), "tri");
    EXPECT_EQ (editor->trkOutNoteMenuButton_.getComponentID(), "trkoutnotemenu");
    EXPECT_EQ (editor->trkNotesSettingPanel_->closeButton_.getComponentID(), "closewindow");
    EXPECT_EQ (editor->trkNotesSettingPanel_->units_[2].noteCombos_[4].getComponentID(), "trkoutnote_set3_trk5");
    EXPECT_EQ (editor->gTrkSnapButton_->buttons_[0].getComponentID(), "g_trk_snap");
}

TEST (EditorWindow, EngineChainStepsReachTheChainerUnits)
{
    KyzanvellAudioProcessor processor;
    HeldEditor<> editor (processor, false);
    auto& units = editor->guiMain_->upperPanel_->chainerLfoMain_->blockChainerMain_->units_;
    ASSERT_EQ (units.size(), 8);

    for (int n = 0; n < 8; ++n)
    {
        auto& grid = *units[n]->gridUnit_;
        EXPECT_TRUE (grid.stepPos_.refersToSameSourceAs (processor.engine_->blockChainers_[n]->stepPos_)) << n;
    }
}

// The window size is stored 500 ms after the last resize, and only when the width changed;
// a remembered size opens the window again. Resizes come from the real pointer on the corner.
// How early a size may be stored is checked against the time measured until it was.
TEST (EditorWindow, RemembersItsSizeAfterResizesWithTheCorner)
{
    KyzanvellAudioProcessor processor;
    // The first opening: nothing remembered.
    processor.windowWidth_ = 0;
    processor.windowHeight_ = 0;
    {
        const auto openedAt = nowMs();
        HeldEditor<> editor (processor);
        ResizeClock clock (*editor);
        EXPECT_GE (waitUntilStored (processor, 882, openedAt), fewestMsBeforeStoring) << "stored before the delay";
        EXPECT_EQ (processor.windowWidth_, 882);
        EXPECT_EQ (processor.windowHeight_, 329);

        // Dragging the corner 118 pixels right and down: the width follows the pointer, the
        // height follows the width.
        auto& corner = *editor->resizer_;
        dragCorner (corner, { 118, 44 });
        EXPECT_EQ (editor->getWidth(), 1000);
        EXPECT_EQ (editor->getHeight(), 373);
        EXPECT_GE (waitUntilStored (processor, 1000, clock.lastMs), fewestMsBeforeStoring) << "stored before the delay";
        EXPECT_EQ (processor.windowWidth_, 1000);
        EXPECT_EQ (processor.windowHeight_, 373);

        // A resize that keeps the width stores nothing, even with another height.
        editor->setSize (1000, 400);
        waitForSizeMemory (*editor);
        EXPECT_EQ (processor.windowHeight_, 373);

        // Dragging far inwards stops at the smallest size, at the same ratio.
        dragCorner (corner, { -900, -400 });
        EXPECT_EQ (editor->getWidth(), 504);
        EXPECT_EQ (editor->getHeight(), 188);

        // And outwards no further than the largest size (more than a screen: asked directly).
        // A resize stores nothing at once (the message loop has not run since).
        const int storedWidth = processor.windowWidth_;
        editor->constrainer_.setBoundsForComponent (&*editor, { 0, 0, 30000, 9000 }, false, false, true, true);
        EXPECT_EQ (editor->getWidth(), 10080);
        EXPECT_EQ (editor->getHeight(), 3760);
        EXPECT_EQ (processor.windowWidth_, storedWidth) << "stored at once";
        editor->constrainer_.setBoundsForComponent (&*editor, { 100, 100, 1000, 373 }, false, false, true, true);
        waitForSizeMemory (*editor);
        EXPECT_EQ (processor.windowWidth_, 1000);
        EXPECT_EQ (processor.windowHeight_, 373);
    }

    HeldEditor<> reopened (processor, false);
    EXPECT_EQ (reopened->getWidth(), 1000);
    EXPECT_EQ (reopened->getHeight(), 373);
}

// A remembered size passes the same limits and ratio as a drag of the corner: whatever the
// settings file held, the window opens usable.
// A host's resize of the editor's window whose notice Xlib read ahead (a round trip right
// after it, as the framework's own calls make) reaches the editor with nothing else
// happening on the display: no pointer move is needed to wake it.
TEST (EditorWindow, FollowsAResizeOfItsWindowWhoseNoticeWasReadAhead)
{
    KyzanvellAudioProcessor p;
    HeldEditor<> e (p);
    ASSERT_TRUE (e.editor != nullptr && e->getPeer() != nullptr);
    kytest::pumpMessages (200);
    const int width = e->getWidth();

    ASSERT_GT (kyx::resizeWithTheNoticeReadAhead (*e->getPeer(), width * 3 / 4, e->getHeight() * 3 / 4), 0);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return e->getWidth() == width * 3 / 4; }, 3000))
        << "the editor is still " << e->getWidth() << " wide";
}

TEST (EditorWindow, RememberedSizeIsKeptInsideTheLimitsAndRatio)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        { 0, 0, 882, 329 },        // nothing remembered
        { -20, 500, 882, 329 },    // a width of 0 or less counts as nothing remembered
        { 1000, 373, 1000, 373 },  // a good size
        { 1000, 0, 1000, 373 },    // no height: it follows the width
        { 1764, 10, 1764, 658 },   // a flat window
        { 100, 30, 504, 188 },     // tiny
        { 40000, 20000, 10080, 3760 }, // huge
    };

    for (const auto& c : cases)
    {
        KyzanvellAudioProcessor processor;
        processor.windowWidth_ = c.width;
        processor.windowHeight_ = c.height;
        HeldEditor<> editor (processor, false);
        EXPECT_EQ (editor->getWidth(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ (editor->getHeight(), c.expectedHeight) << c.width << " x " << c.height;
    }
}

TEST (EditorWindow, TooltipBarShowsTheTipUnderTheRealPointer)
{
    KyzanvellAudioProcessor processor;
    HeldEditor<> editor (processor);
    auto& menu = editor->guiMain_->pluginMenuPanel_->menuButton_;

    // Onto the button and off it as a hand moves, a few pixels at a time: the bar follows the
    // framework's last move heard, which a busy machine hands it late.
    const auto centre = menu.getLocalBounds().getCentre();
    kymouse::glide (menu, centre + juce::Point<int> (-12, 0), centre, 4);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return editor->tooltipBar_.getText() == "plugin menu"; }))
        << editor->tooltipBar_.getText();

    // The header's lettering has no tooltip: the bar empties.
    kymouse::glide (*editor->guiMain_, { 16, 2 }, { 4, 2 }, 4);
    EXPECT_TRUE (kytest::pumpUntil ([&] { return editor->tooltipBar_.getText().isEmpty(); }))
        << editor->tooltipBar_.getText();
}

TEST (EditorWindow, StepCountChangeReachesTheMultiSliderColumns)
{
    KyzanvellAudioProcessor processor;
    HeldEditor<> editor (processor, false);

    // What a block's step-count combo reports: its name and the chosen "Size 5".
    juce::ComboBox sizeCombo ("trk3block2");
    for (int n = 1; n <= 8; ++n)
        sizeCombo.addItem ("Size " + juce::String (n), n);
    sizeCombo.setSelectedId (5, juce::dontSendNotification);

    auto& mslider = *editor->guiMain_->upperPanel_->msliderMain_;
    const auto visibleCount = [] (auto& items)
    {
        int n = 0;
        for (auto& item : items)
            n += item.isVisible() ? 1 : 0;
        return n;
    };
    std::map<std::pair<int, int>, int> before;
    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 4; ++b)
            before[{ t, b }] = visibleCount (mslider.trkUnits_[(size_t) t]->blockUnits_[(size_t) b]->msliderUnits_[0]->sliders_);

    editor->guiMain_->comboBoxChanged (&sizeCombo);

    for (int t = 0; t < 3; ++t)
        for (int b = 0; b < 4; ++b)
        {
            auto& block = *mslider.trkUnits_[(size_t) t]->blockUnits_[(size_t) b];
            const int expected = (t == 2 && b == 1) ? 5 : before[{ t, b }];
            for (size_t lane = 0; lane < 3; ++lane)
            {
                EXPECT_EQ (visibleCount (block.msliderUnits_[lane]->sliders_), expected) << t << b << lane;
                EXPECT_EQ (visibleCount (block.stepValueDisps_[lane].valueLabels_), expected) << t << b << lane;
            }
        }
}

// Rendering through OpenGL (Mesa's software renderer under Xvfb) when the stored choice says
// so; the window paints either way, and the engine can be switched while it is open.
TEST (EditorWindow, OpensAndPaintsWithAndWithoutOpenGL)
{
#if defined (__SANITIZE_ADDRESS__)
    // JUCE 7's OpenGL context on Linux never frees the X visual info it asks for, and Mesa's
    // software renderer keeps allocations that LeakSanitizer reports; the plain build runs it.
    GTEST_SKIP() << "OpenGL under LeakSanitizer";
#endif
    for (const bool openGL : { false, true })
    {
        KyzanvellAudioProcessor processor;
        processor.isOpenGLOn_ = openGL;
        HeldEditor<> editor (processor);
        EXPECT_EQ (editor->openGLContext_.isAttached(), openGL);
        EXPECT_EQ (editor->getRenderingEngines().strings.getLast(), "OpenGL Renderer");

        // The window shows the header's background and the track area's grey.
        std::vector<unsigned int> rgb;
        const auto origin = editor->getScreenPosition();
        ASSERT_TRUE (kytest::pumpUntil ([&]
        {
            return kymouse::grabScreen (origin.x, origin.y + 250, 10, 1, rgb) && rgb[5] == 0x3f3f3f;
        })) << "openGL " << openGL << ": " << std::hex << (rgb.empty() ? 0u : rgb[5]);

        if (openGL)
        {
            // The render thread has made its native context.
            EXPECT_TRUE (kytest::pumpUntil ([&] { return editor->openGLContext_.getRawContext() != nullptr; }));
            editor->setRenderingEngine (0);
            EXPECT_FALSE (editor->openGLContext_.isAttached());
            kytest::pumpMessages (50);
        }
    }
}
