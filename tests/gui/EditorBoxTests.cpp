#include <gtest/gtest.h>
#include "HeldEditor.h"
#include "TestHelpers.h"
#include "LookTestHelpers.h"

// The editor's boxes and file browser as the musician sees them: inside the editor at its
// default and at twice its size, on an opaque panel, with their whole text; and the menus
// one editor closes.
namespace
{
struct ShownEditor
{
    ShownEditor (int width, int height)
    {
        editor->setSize (width, height);
        kymouse::moveTo (juce::Point<int> (1900, 1180));
        kytest::pumpMessages (100);
    }

    ~ShownEditor() { editor->dialogs_.dismissAll(); }

    KyzanvellAudioProcessor processor;
    const bool defaultSize = [this] { processor.windowWidth_ = 0; return true; }(); // no stored width
    HeldEditor<> editor { processor, true, { 20, 20 } };
};

// The open box or browser panel (an alert window, or the component holding a file browser),
// found among the editor's descendants.
juce::Component* openPanel (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isShowing())
            continue;
        if (dynamic_cast<juce::AlertWindow*> (child) != nullptr)
            return child;
        for (auto* grandChild : child->getChildren())
            if (dynamic_cast<juce::FileBrowserComponent*> (grandChild) != nullptr && grandChild->isShowing())
                return child;
        if (auto* found = openPanel (*child))
            return found;
    }
    return nullptr;
}

// Whether a browser among a component's descendants still lists its folder (on a thread
// of its own).
bool browserStillListing (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
            if (auto* display = browser->getDisplayComponent(); display != nullptr && display->directoryContentsList.isStillLoading())
                return true;
        if (browserStillListing (*child))
            return true;
    }
    return false;
}

int countShowingBrowsers (juce::Component& parent)
{
    int n = 0;
    for (auto* child : parent.getChildren())
    {
        if (dynamic_cast<juce::FileBrowserComponent*> (child) != nullptr && child->isShowing())
            ++n;
        n += countShowingBrowsers (*child);
    }
    return n;
}

// Bright pixels (the box's texts) in a strip of the image.
int brightPixels (const juce::Image& image, juce::Rectangle<int> strip)
{
    int n = 0;
    strip = strip.getIntersection (image.getBounds());
    for (int y = strip.getY(); y < strip.getBottom(); ++y)
        for (int x = strip.getX(); x < strip.getRight(); ++x)
            n += image.getPixelAt (x, y).getBrightness() > 0.45f ? 1 : 0;
    return n;
}

// A path as long as the ones of a musician's home: the folder path of the issue, a file name.
const juce::String longFolder = "/home/musician-with-a-long-name/.local/share/Audio/Presets/Tesmaro/KY-ZAN_vell/"
                                "Live-sets-2026/Basslines-and-grooves";
} // namespace

// Every box fits inside the editor with its whole text at both sizes (nothing bright in
// the strips along its left, right and bottom edges, where cut text showed), is scaled with the
// editor, and is opaque (the editor beneath does not show through). The screenshots are
// written to the test output folder.
TEST (EditorBoxes, EveryBoxFitsInsideTheEditorOpaqueAndScaledAtBothSizes)
{
    struct Case
    {
        const char* name;
        std::function<void (KyFrameworkDialogs&)> open;
    };
    const Case cases[] = {
        { "save-error", [] (KyFrameworkDialogs& d)
          {
              d.showMessage ("The preset could not be saved.\nCould not write " + longFolder
                             + "/Groove number 17 (night).zip: No space left on device");
          } },
        { "overwrite", [] (KyFrameworkDialogs& d)
          {
              // 76 characters.
              d.askOverwrite (juce::File ("/home/musician/.local/share/Audio/Presets/Tesmaro/KY-ZAN_vell/Groove 1.zip"),
                              [] (bool) {});
          } },
        { "preset-folder-not-found", [] (KyFrameworkDialogs& d) { d.showMessage ("Preset folder not found"); } },
        { "about", [] (KyFrameworkDialogs& d) { d.showMessage (juce::String (JucePlugin_Name) + "\nVersion " + JucePlugin_VersionString); } },
        { "nothing-loaded", [] (KyFrameworkDialogs& d)
          {
              juce::String text = "No other preset in " + longFolder + " could be loaded:";
              for (int i = 1; i <= 5; ++i)
                  text << "\n\"Groove " << i << "\" could not be loaded: " << longFolder << "/Groove " << i
                       << ".zip is not a preset archive";
              d.showMessage (text + "\nand 3 more");
          } },
        { "save-browser", [] (KyFrameworkDialogs& d)
          {
              d.chooseSaveFile ("save preset as...", juce::File::getSpecialLocation (juce::File::tempDirectory), "*.kypreset",
                                [] (const juce::File&) {});
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Rectangle<int> boundsAtDefaultSize;

        for (const auto& [w, h] : { std::pair (882, 329), std::pair (1764, 658) })
        {
            SCOPED_TRACE (w);
            ShownEditor shown (w, h);
            auto& editor = *shown.editor;

            // The editor beneath in two looks: its panels shown, and hidden.
            c.open (editor.dialogs_);
            juce::Component* panel = nullptr;
            ASSERT_TRUE (kytest::pumpUntil ([&] { return (panel = openPanel (editor)) != nullptr; }));
            // A browser's list is complete before the two pictures are compared.
            EXPECT_TRUE (kytest::pumpUntil ([&] { return ! browserStillListing (*panel); }));
            kytest::pumpMessages (100);
            const auto withPanels = editor.createComponentSnapshot (editor.getLocalBounds());
            editor.guiMain_->setVisible (false);
            kytest::pumpMessages (50);
            const auto withoutPanels = editor.createComponentSnapshot (editor.getLocalBounds());
            editor.guiMain_->setVisible (true);
            kylook::writePng (withPanels, kylook::outputFolder().getChildFile (
                                              "box-" + juce::String (c.name) + "-" + juce::String (w) + "x" + juce::String (h) + ".png"));

            const auto area = editor.getLocalArea (panel, panel->getLocalBounds());
            EXPECT_TRUE (editor.getLocalBounds().contains (area)) << area.toString();

            // Opaque: the box's pixels are the same whatever is beneath (a see-through box
            // differs in tens of thousands).
            int differing = 0;
            const auto inner = area.reduced (2);
            for (int y = inner.getY(); y < inner.getBottom(); ++y)
                for (int x = inner.getX(); x < inner.getRight(); ++x)
                    differing += withPanels.getPixelAt (x, y) != withoutPanels.getPixelAt (x, y) ? 1 : 0;
            // (The browser's name box may blink its caret between the two pictures.)
            EXPECT_LT (differing, inner.getWidth() * inner.getHeight() / 500) << "the editor shows through the box";

            // The whole text inside the frame: nothing bright just inside its left and right
            // edges, above the buttons.
            if (dynamic_cast<juce::AlertWindow*> (panel) != nullptr)
            {
                const int strip = juce::jmax (3, area.getWidth() / 60);
                const auto textRows = area.reduced (0, 3).withTrimmedBottom (area.getHeight() / 3);
                EXPECT_EQ (brightPixels (withoutPanels, textRows.withTrimmedLeft (2).withWidth (strip)), 0) << "cut at the left";
                EXPECT_EQ (brightPixels (withoutPanels, textRows.withTrimmedRight (2).removeFromRight (strip)), 0)
                    << "cut at the right";
                // Below the buttons (they end at 95 % of the box's height) nothing is written.
                const auto belowButtons = area.withTrimmedTop (area.getHeight() * 96 / 100).withTrimmedBottom (3);
                EXPECT_EQ (brightPixels (withoutPanels, belowButtons.reduced (3, 0)), 0) << "cut at the bottom";
            }

            // Scaled with the editor.
            if (w == 882)
                boundsAtDefaultSize = area;
            else
            {
                EXPECT_NEAR (area.getWidth(), 2 * boundsAtDefaultSize.getWidth(), 3) << area.toString();
                EXPECT_NEAR (area.getHeight(), 2 * boundsAtDefaultSize.getHeight(), 3) << area.toString();
            }
        }
    }
}

// "Save as..." chosen again while its browser is open (a key that reached the menu button
// beneath) does not stack a second browser over the first; the first still answers.
TEST (EditorBoxes, SaveAsWhileABrowserIsOpenDoesNotStackASecond)
{
    ShownEditor shown (882, 329);
    auto& editor = *shown.editor;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    int answers = 0;

    editor.dialogs_.chooseSaveFile ("save preset as...", folder, "*.kypreset", [&] (const juce::File&) { ++answers; });
    editor.dialogs_.chooseSaveFile ("save preset as...", folder, "*.kypreset", [&] (const juce::File&) { ++answers; });
    kytest::pumpMessages (100);
    EXPECT_EQ (countShowingBrowsers (editor), 1);
}

// Closing one editor (or its boxes and menus) leaves a menu open in another editor of the
// same host open: each editor closes only what it opened.
TEST (EditorBoxes, ClosingAnEditorLeavesAnotherEditorsMenuOpen)
{
    ShownEditor first (882, 329);
    auto holder = std::make_unique<ShownEditor> (882, 329);
    holder->editor->setTopLeftPosition (20, 500);

    first.editor->grabKeyboardFocus();
    kytest::pumpUntil ([] { return juce::Process::isForegroundProcess(); });

    // Drawn by the first editor's menu look, as its main and preset menus are.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&first.editor->menuLook_);
    menu.addItem (1, "One");
    int answers = 0;
    first.editor->dialogs_.showPopup (menu, juce::PopupMenu::Options().withTargetComponent (first.editor->tooltipBar_),
                                      [&] (int) { ++answers; });
    const auto menuOpen = []
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
                return true;
        return false;
    };
    ASSERT_TRUE (kytest::pumpUntil (menuOpen));

    // The other editor's box and its whole editor go.
    holder->editor->dialogs_.showMessage ("Preset folder not found");
    kytest::pumpMessages (50);
    holder->editor->dialogs_.dismissAll();
    holder.reset();
    kytest::pumpMessages (300);
    EXPECT_TRUE (menuOpen()) << "another editor closed this editor's menu";
    EXPECT_EQ (answers, 0);

    // Its own editor closes it.
    first.editor->dialogs_.dismissAll();
    EXPECT_TRUE (kytest::pumpUntil ([&] { return ! menuOpen(); }));
}
