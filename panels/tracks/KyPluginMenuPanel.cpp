/*
 * Builds the top bar from two table-driven loops: seven command buttons that share one look and
 * report to the owner's listener, and three toggles in the toggle colours. The preset-name value
 * is joined by reference and listened to, so valueChanged can copy a new non-empty name onto the
 * preset button. The destructor undoes both the looks and the listening. resized computes every
 * rectangle from the bar's width and height and stores it in a member, but places only the command
 * buttons.
 */
#include "KyPluginMenuPanel.h"
#include "KyZAN_Layout.h"

namespace
{
// Four packed ARGB colours, in the order setButtonColours takes them: background when on,
// background when off, text when on, text when off.
struct ButtonColours
{
    juce::uint32 on, off, textOn, textOff;

    void applyTo (juce::Button& button) const
    {
        KyZAN_GuiCommon::setButtonColours (button, juce::Colour (on), juce::Colour (off), juce::Colour (textOn),
                                           juce::Colour (textOff));
    }
};

// styleA uses a near-black off background. styleB and toggleStyle take the main background colour,
// and toggleStyle has a dimmer off text.
const ButtonColours styleA { 0xddffffff, 0xff080808, 0xff121212, 0xfff1f1f1 };
const ButtonColours styleB { 0xddffffff, KyZAN_GuiCommon::mainBgColor_.getARGB(), 0xff121212, 0xfff0f0f0 };
const ButtonColours toggleStyle { 0xddffffff, KyZAN_GuiCommon::mainBgColor_.getARGB(), 0xff121212, 0xffdddddd };
} // namespace

KyPluginMenuPanel::KyPluginMenuPanel (juce::AudioProcessorValueTreeState&, juce::Button::Listener* listener,
                                      juce::Value presetName)
{
    // referTo shares the processor's underlying value rather than holding a separate one, so a
    // later write on the processor side reaches this bar's listener.
    presetNameValue_.referTo (presetName);
    presetNameValue_.addListener (this);

    struct CommandButton
    {
        juce::TextButton& button;
        const ButtonColours& colours;
        const char* text;
        const char* componentId;
        const char* tooltip;
    };
    // The component id in this table is what the owner's listener dispatches on, so renaming an id
    // needs a matching change on that side.
    const CommandButton commandButtons[] = {
        { versionButton_, styleA, versionText, "", "" },
        { menuButton_, styleA, "Menu", "menu", "plugin menu" },
        { presetButton_, styleA, "Preset", "preset", "loading preset" },
        { presetLeftButton_, styleA, "<", "preset_left", "changing preset" },
        { presetRightButton_, styleA, ">", "preset_right", "changing preset" },
        { undoButton_, styleB, "Undo", "undo", "undo" },
        { redoButton_, styleB, "Redo", "redo", "redo" },
    };
    for (const auto& c : commandButtons)
    {
        addAndMakeVisible (c.button);
        c.button.setLookAndFeel (&menuButtonLook_);
        c.colours.applyTo (c.button);
        c.button.setButtonText (c.text);
        // The version label gets its look, colours and text, but no id, no tooltip and no
        // listener.
        if (&c.button == &versionButton_)
            continue;
        c.button.setComponentID (c.componentId);
        c.button.setTooltip (c.tooltip);
        c.button.addListener (listener);
    }
    // The version label is only a label: clicks pass through it to the bar.
    versionButton_.setInterceptsMouseClicks (false, false);

    // Picks up a name that was set before the listener was attached; an empty value keeps the text
    // "Preset".
    const auto currentName = presetNameValue_.toString();
    if (currentName.isNotEmpty())
        presetButton_.setButtonText (currentName);

    // Built and added but never placed. No parameter attachments: "midi_mute",
    // "midi_learn" and "midi_steprec" are not parameters of the tree.
    struct Toggle
    {
        juce::TextButton& button;
        const char* text;
        const char* componentId;
        bool reportsClicks;
    };
    const Toggle toggles[] = {
        { midiMuteButton_, "Midi Mute", "midi_mute", false },
        { midiLearnButton_, "Midi Learn", "midi_learn", true },
        { stepRecButton_, "Step Rec", "steprec", true },
    };
    for (const auto& t : toggles)
    {
        addAndMakeVisible (t.button);
        t.button.setClickingTogglesState (true);
        toggleStyle.applyTo (t.button);
        t.button.setButtonText (t.text);
        t.button.setComponentID (t.componentId);
        // "Midi Mute" toggles without telling the listener; "Midi Learn" and "Step Rec" report
        // their clicks.
        if (t.reportsClicks)
            t.button.addListener (listener);
    }

    setOpaque (true);
}

KyPluginMenuPanel::~KyPluginMenuPanel()
{
    // Only the seven command buttons were given menuButtonLook_, and that member is destroyed
    // before the buttons, so only these seven need their look cleared.
    for (auto* b : { &versionButton_, &menuButton_, &presetButton_, &presetLeftButton_, &presetRightButton_,
                     &undoButton_, &redoButton_ })
        b->setLookAndFeel (nullptr);

    // Stops listening, then points presetNameValue_ at a fresh source so it no longer shares the
    // processor's value.
    presetNameValue_.removeListener (this);
    presetNameValue_.referTo (juce::Value());
}

void KyPluginMenuPanel::paint (juce::Graphics& g)
{
    // Black goes down first, then the main background at alpha 0xe6, so the partly transparent
    // colour blends onto black rather than onto whatever lies behind the bar.
    g.fillAll (juce::Colour (0xff000000));
    g.fillAll (mainBgColor_.withAlpha ((juce::uint8) 0xe6));
}

void KyPluginMenuPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // A one-pixel frame on every side; jmax keeps the sizes from going negative on a bar less than
    // 2 pixels across.
    const int h1 = juce::jmax (0, H - 2);
    innerBounds_ = { 1, 1, juce::jmax (0, W - 2), h1 };

    using kylayout::nearestScaled;
    const int g1 = juce::jmax (1, nearestScaled (0.006f, W));
    const int g2 = juce::jmax (1, nearestScaled (0.004f, W));
    // Every width is a fraction of the bar's width. Example: W = 1000 gives a = 100, b = 70, c =
    // 280, d = 21, e = 80, f = 58, g1 = 6 and g2 = 4.
    const int a = nearestScaled (0.1f, W), b = nearestScaled (0.07f, W), c = nearestScaled (0.28f, W);
    const int d = nearestScaled (0.021f, W), f = nearestScaled (0.058f, W), e = nearestScaled (0.08f, W);

    versionBounds_ = { a, 1, a, h1 };
    // The menu button starts after three version-label widths plus two gaps, which leaves empty
    // space after the version label. With W = 1000 the menu button starts at 312 and the preset
    // button at 300 + 18 + 70 = 388.
    menuBounds_ = { 3 * a + 2 * g1, 1, b, h1 };
    presetBounds_ = { 3 * a + 3 * g1 + b, 1, c, h1 };
    // The arrows follow the preset button with a gap of g2 each: with W = 1000 the preset button
    // ends at 668, "<" starts at 672 and ">" at 697.
    const int xL = presetBounds_.getRight() + g2;
    const int xR = xL + d + g2;
    presetLeftBounds_ = { xL, 1, d, h1 };
    // The look already draws ">" pointing right, so the button is placed as it is.
    presetRightBounds_ = { xR, 1, d, h1 };
    // Undo starts one b-width after ">". Undo and redo sit one pixel lower and one pixel shorter
    // than the other buttons. With W = 1000, undo is at 788 and redo at 852.
    const int xU = xR + d + juce::jmax (1, b);
    undoBounds_ = { xU, 2, f, juce::jmax (0, h1 - 1) };
    redoBounds_ = { xU + f + g1, 2, f, juce::jmax (0, h1 - 1) };

    // Three toggle-wide slots packed against the right edge, one pixel in, with a gap of g1
    // between them.
    toggleSlots_ = { juce::Rectangle<int> { W - 1 - 3 * e - 2 * g1, 1, e, h1 },
                     juce::Rectangle<int> { W - 1 - 2 * e - g1, 1, e, h1 },
                     juce::Rectangle<int> { W - 1 - e, 1, e, h1 } };

    versionButton_.setBounds (versionBounds_);
    menuButton_.setBounds (menuBounds_);
    presetButton_.setBounds (presetBounds_);
    presetLeftButton_.setBounds (presetLeftBounds_);
    presetRightButton_.setBounds (presetRightBounds_);
    undoButton_.setBounds (undoBounds_);
    redoButton_.setBounds (redoBounds_);
}

void KyPluginMenuPanel::valueChanged (juce::Value& value)
{
    // Only the preset-name value is handled; any other value reported here is ignored.
    if (! value.refersToSameSourceAs (presetNameValue_))
        return;

    // An empty name leaves the button as it was.
    const auto name = value.toString();
    if (name.isNotEmpty())
        presetButton_.setButtonText (name);
}
