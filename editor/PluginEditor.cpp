#include "PluginEditor.h"
#include "KyDefaultLook.h"
#include "KyZAN_Layout.h"
#include "PluginProcessor.h"
#include <utility>

KyzanvellAudioProcessorEditor::KyzanvellAudioProcessorEditor (KyzanvellAudioProcessor& p)
    : PluginEditorBase (p)
{
    // Made the default before any panel exists, so every component and font of the editor
    // resolves through it.
    setUpDefaultLook();

    guiMain_ = std::make_unique<KyZAN_GuiMain> (*processor_.apvts_, this, this, this, processor_.instrumentNames_,
                                                processor_.presetName_);
    addAndMakeVisible (*guiMain_);

    bindStepPositions();

    setUpCommandButton (setAllButton_, "SetAll", "setalltrkmasterchainer", "set master block chainer of all tracks");
    setUpCommandButton (trkOutNoteMenuButton_, "tri", "trkoutnotemenu", "track output midi note menu");

    // The note dialog is a child without bounds until its menu command opens it as a
    // window of its own.
    trkNotesSettingPanel_ = std::make_unique<KyZAN_TrkNotesSettingPanel>();
    addAndMakeVisible (*trkNotesSettingPanel_);
    trkNotesSettingPanel_->closeButton_.setComponentID ("closewindow");
    trkNotesSettingPanel_->closeButton_.addListener (this);
    for (auto& row : trkNotesSettingPanel_->units_)
        row.addComboListener (this);

    gTrkSnapButton_ = std::make_unique<KyBlockChainer_SnapshotButton>();
    addAndMakeVisible (*gTrkSnapButton_);
    gTrkSnapButton_->setAttachment (*processor_.apvts_, "g_trk_snap");

    resizer_ = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer_);
    addAndMakeVisible (*resizer_);
    constrainer_.setSizeLimits (kylayout::scaled (0.4f, baseWidth_), kylayout::scaled (0.4f, baseHeight_),
                                kylayout::scaled (8.0f, baseWidth_), kylayout::scaled (8.0f, baseHeight_));
    constrainer_.setFixedAspectRatio ((double) aspectRatio_);

    addAndMakeVisible (tooltipBar_);
    tooltipBar_.setLookAndFeel (&tooltipLook_);
    tooltipBar_.setJustificationType (juce::Justification::centredLeft);
    tooltipBar_.setColour (juce::Label::backgroundColourId, juce::Colour (0x00ffffff));
    tooltipBar_.setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));

    if (processor_.isOpenGLOn_)
    {
        const int openGL = getRenderingEngines().indexOf (openGLEngineName);

        // Where the display has no OpenGL the editor draws in software; the choice goes off
        // once the editor is on screen (parentHierarchyChanged).
        if (openGL >= 0)
            setRenderingEngine (openGL);
    }

    // The remembered size passes through the same limits and ratio as a drag of the corner,
    // so a settings file with a tiny, huge or flat size still opens a usable window.
    const bool hasRememberedSize = processor_.windowWidth_ > 0;
    const auto size = constrainedSize (hasRememberedSize ? processor_.windowWidth_ : processor_.defaultWindowWidth_,
                                       hasRememberedSize ? processor_.windowHeight_ : processor_.defaultWindowHeight_);
    setSize (size.getWidth(), size.getHeight());
}

KyzanvellAudioProcessorEditor::~KyzanvellAudioProcessorEditor()
{
    stopTimer (sizeTimerId);

    // Open menus and boxes close (unanswered) while the looks that draw them still exist,
    // the combos' open lists (the framework's menus) with them; another editor's stay open.
    commands_.reset();
    dialogs_.dismissAll();

    // The default look goes to another open editor's look, or back to the framework's own
    // when this was the last editor open.
    KyDefaultLook::leave (defaultLook_);

    setAllButton_.setLookAndFeel (nullptr);
    trkOutNoteMenuButton_.setLookAndFeel (nullptr);
    tooltipBar_.setLookAndFeel (nullptr);
    if (guiMain_ != nullptr)
        guiMain_->setLookAndFeel (nullptr);

    // Rendering stops before any component goes; the members then go in reverse order.
    openGLContext_.detach();
}

void KyzanvellAudioProcessorEditor::parentHierarchyChanged()
{
    PluginEditorBase::parentHierarchyChanged();

    // OpenGL stored as the choice on a display without it: the choice goes off and the
    // musician is told, once, by the editor that reaches the screen (a host may build and
    // delete an editor only to ask for its size).
    if (getPeer() != nullptr && processor_.isOpenGLOn_ && ! getRenderingEngines().contains (openGLEngineName))
    {
        processor_.isOpenGLOn_ = false;

        // Not while the host's window is being joined: the box opens right after.
        juce::Component::SafePointer<KyzanvellAudioProcessorEditor> self (this);
        juce::MessageManager::callAsync ([self]
        {
            if (self != nullptr)
                self->dialogs_.showMessage (KyEditorCommands::openGLUnavailableMessage);
        });
    }
}

void KyzanvellAudioProcessorEditor::setUpDefaultLook()
{
    using AW = juce::AlertWindow;
    using TB = juce::TextButton;
    using PM = juce::PopupMenu;

    KyDefaultLook::enter (defaultLook_);

    const std::pair<int, juce::uint32> defaultColours[] = {
        { AW::backgroundColourId, 0xcc040404 }, { AW::textColourId, 0xbbffffff }, { AW::outlineColourId, 0xffffffff },
        { TB::buttonColourId, 0x0035e3c3 },     { TB::buttonOnColourId, 0x0035e3c3 },
        { TB::textColourOffId, 0xbbffffff },    { TB::textColourOnId, 0x00e9fcf8 },
        { PM::backgroundColourId, 0xffd3d3d3 }, { PM::textColourId, 0xff0a0a0a },
        { PM::highlightedBackgroundColourId, 0xff121212 }, { PM::highlightedTextColourId, 0xffcccccc },
        { PM::headerTextColourId, 0xcccccccc },
    };
    for (const auto& [id, argb] : defaultColours)
        defaultLook_.setColour (id, juce::Colour (argb));
}

void KyzanvellAudioProcessorEditor::bindStepPositions()
{
    auto* engine = processor_.engine_.get();
    auto* upper = guiMain_->upperPanel_.get();
    auto* chainerWindow = upper != nullptr ? upper->chainerLfoMain_.get() : nullptr;
    auto* stack = chainerWindow != nullptr ? chainerWindow->blockChainerMain_.get() : nullptr;

    for (int t = 0; t < 8; ++t)
    {
        juce::Value blockValue = engine != nullptr ? engine->seqBlocks_[t]->stepPos_ : processor_.fallbackStepPos_;
        if (auto* strip = guiMain_->trkPanels_[t])
            if (auto* area = strip->seqModePanel_.get())
                area->bindStepPos (blockValue);

        juce::Value chainValue = engine != nullptr ? engine->blockChainers_[t]->stepPos_ : processor_.fallbackStepPos_;
        if (stack != nullptr)
            if (auto* unit = stack->units_[t])
                unit->setBlockChainerStepPosSource (chainValue);
    }
}

void KyzanvellAudioProcessorEditor::setUpCommandButton (juce::TextButton& button, const char* text,
                                                        const char* componentId, const char* tooltip)
{
    using TB = juce::TextButton;

    // Built and listened to, but never given bounds: nobody can see or reach it.
    addAndMakeVisible (button);
    button.setLookAndFeel (&setAllLook_);
    button.addListener (this);
    button.setColour (TB::buttonOnColourId, juce::Colour (0xffdddddd));
    button.setColour (TB::buttonColourId, juce::Colour (0xff5d5d5d));
    button.setColour (TB::textColourOnId, juce::Colour (0xff121212));
    button.setColour (TB::textColourOffId, juce::Colour (0xfff5f5f5));
    button.setButtonText (text);
    button.setComponentID (componentId);
    button.setTooltip (tooltip);
}

void KyzanvellAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff121212));
}

void KyzanvellAudioProcessorEditor::resized()
{
    resize_guiBounds();

    if (guiMain_ != nullptr)
        guiMain_->setBounds (guiBounds_);

    tooltipBar_.setBounds (tooltipBounds_);

    if (resizer_ != nullptr)
    {
        const int d = kylayout::nearestScaled (0.015f, getWidth());
        resizer_->setBounds (getWidth() - d, getHeight() - d, d, d);
    }

    startTimer (sizeTimerId, sizeMemoryDelayMs);
}

void KyzanvellAudioProcessorEditor::resize_guiBounds()
{
    using namespace kylayout;
    const int w = getWidth(), h = getHeight();

    const int a = juce::jmin (scaled (0.008f, w), scaled (0.6f, w));
    const int y1 = scaled (0.957f, h), y2 = scaled (0.988f, h);
    const int b = juce::jmax (0, y2 - y1);
    const int r = nearestScaled (0.15f, h);

    guiBounds_ = { 0, 0, w, h };
    tooltipBounds_ = { a + b + juce::jmax (1, a), juce::jmin (y1, y2), juce::jmax (0, scaled (0.6f, w) - a), b };
    noteWindowBounds_ = { r, r, juce::jmax (0, w - 2 * r), juce::jmax (0, h - 2 * r) };
}
