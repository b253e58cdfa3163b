#include <gtest/gtest.h>
#include "KyCLAF_Main.h"
#include "KyZAN_TrkNotesSettingPanel.h"
#include "LookStage.h"
#include "LookTestHelpers.h"
#include "PanelFixture.h"
#include "RealMouse.h"
#include "TestHelpers.h"

namespace
{
// Stands in for the editor's combo listener: records each report as (component id, note),
// the note being the selected item id - 1.
struct RecordingComboListener : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox* c) override
    {
        reports.push_back ({ c->getComponentID(), c->getSelectedId() - 1 });
    }

    struct Report
    {
        juce::String id;
        int note;
        bool operator== (const Report& o) const { return id == o.id && note == o.note; }
    };
    std::vector<Report> reports;
};

void PrintTo (const RecordingComboListener::Report& r, std::ostream* os)
{
    *os << r.id << " = " << r.note;
}

using R = juce::Rectangle<int>;

// The processor's note sets before anything is stored: 36 + track in every set. (Tests
// keep their own table: a processor writes its table into the settings file that later
// processors of the test run read.)
void defaultNoteSets (int (&table)[8][8])
{
    for (int s = 0; s < 8; ++s)
        for (int t = 0; t < 8; ++t)
            table[s][t] = 36 + t;
}

// The brightest pixel of an image: the core of text drawn on a dark background.
juce::Colour brightest (const juce::Image& image)
{
    juce::Colour best (0xff000000);
    const auto level = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (level (image.getPixelAt (x, y)) > level (best))
                best = image.getPixelAt (x, y);
    return best;
}

// The dialog as the editor builds it: every row's combos report to one listener.
struct DialogFixture
{
    DialogFixture()
    {
        for (auto& unit : panel.units_)
            unit.addComboListener (&listener);
    }

    juce::ComboBox& combo (int set, int track) { return panel.units_[(size_t) set].noteCombos_[(size_t) track]; }

    RecordingComboListener listener;
    KyZAN_TrkNotesSettingPanel panel;
};
} // namespace

TEST (KyZAN_TrkNotesSettingPanel, LayoutAtTheDialogsDefaultSize)
{
    KyZAN_TrkNotesSettingPanel panel;
    panel.setSize (784, 231);

    EXPECT_EQ (panel.titleBounds_, R (39, 6, 706, 14));
    EXPECT_EQ (panel.headerBounds_, R (39, 29, 706, 12));
    EXPECT_EQ (panel.units_[0].getBounds(), R (39, 43, 706, 17));
    EXPECT_EQ (panel.units_[7].getBounds(), R (39, 183, 706, 17));
    EXPECT_EQ (panel.closeButton_.getBounds(), R (353, 206, 78, 16));

    const auto& row = panel.units_[0];
    EXPECT_EQ (row.labelBounds_, R (0, 0, 57, 17));
    EXPECT_EQ (row.noteCombos_[0].getBounds(), R (65, 2, 65, 13));
    EXPECT_EQ (row.noteCombos_[7].getBounds(), R (618, 2, 65, 13));
    // Each header stands above its column.
    EXPECT_EQ (panel.trackHeaderBounds (0), R (104, 29, 65, 13));
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ (panel.trackHeaderBounds (j).getX(), panel.units_[0].getX() + row.noteCombos_[(size_t) j].getX());

    // Rows follow each other at one pitch; every row lays its combos out alike.
    for (int k = 1; k < 8; ++k)
    {
        EXPECT_EQ (panel.units_[(size_t) k].getY() - panel.units_[(size_t) k - 1].getY(), 20);
        EXPECT_EQ (panel.units_[(size_t) k].comboBounds_, row.comboBounds_);
    }

    // With no room nothing gets a negative size.
    panel.setSize (0, 0);
    EXPECT_EQ (panel.titleBounds_, R (0, 0, 0, 0));
    EXPECT_EQ (panel.units_[7].getBounds(), R (0, 2, 0, 0));
    EXPECT_EQ (panel.units_[7].noteCombos_[7].getBounds(), R (1, 1, 0, 0));
    EXPECT_EQ (panel.closeButton_.getBounds(), R (0, 0, 0, 0));
}

TEST (KyZAN_TrkNotesSettingPanel, CombosListTheMidiNotesAndCarryTheirIds)
{
    DialogFixture f;
    for (int s = 0; s < 8; ++s)
        for (int t = 0; t < 8; ++t)
        {
            auto& c = f.combo (s, t);
            EXPECT_EQ (c.getComponentID(), "trkoutnote_set" + juce::String (s + 1) + "_trk" + juce::String (t + 1));
            EXPECT_EQ (c.getName(), "Track Output Note");
            EXPECT_EQ (c.getNumItems(), 128);
            EXPECT_EQ (c.getSelectedId(), 0); // nothing until the table is shown
            EXPECT_FALSE (c.isTextEditable());
        }
    EXPECT_EQ (f.combo (2, 4).getComponentID(), "trkoutnote_set3_trk5");

    struct NoteCase
    {
        int id;
        const char* text;
    };
    for (const auto& n : { NoteCase { 1, "C-2" }, NoteCase { 2, "C#-2" }, NoteCase { 12, "B-2" }, NoteCase { 13, "C-1" },
                           NoteCase { 25, "C0" }, NoteCase { 61, "C3" }, NoteCase { 71, "A#3" }, NoteCase { 128, "G8" } })
        EXPECT_EQ (f.combo (5, 3).getItemText (n.id - 1), n.text) << n.id;
    EXPECT_EQ (f.combo (5, 3).getItemId (127), 128);

    // Column colours: text the lightened track colour, outline the track colour at 73.
    struct ColourCase
    {
        int track;
        juce::uint32 text, outline;
    };
    for (const auto& c : { ColourCase { 0, 0xff66a8de, 0x734897d8 }, ColourCase { 1, 0xffffe177, 0x73ffdb5c },
                           ColourCase { 2, 0xfffa8674, 0x73fa6e59 }, ColourCase { 7, 0xff6d6d6d, 0x73505050 } })
    {
        EXPECT_EQ (f.combo (4, c.track).findColour (juce::ComboBox::textColourId).getARGB(), c.text) << c.track;
        EXPECT_EQ (f.combo (4, c.track).findColour (juce::ComboBox::outlineColourId).getARGB(), c.outline) << c.track;
    }
    EXPECT_TRUE (f.listener.reports.empty());
}

TEST (KyZAN_TrkNotesSettingPanel, ShowsTheNoteTableAndReportsWhatTheRealPointerChanges)
{
    DialogFixture f;
    int table[8][8];
    defaultNoteSets (table);
    table[0][0] = 0;
    table[2][4] = 60;
    table[7][7] = 127;
    table[1][1] = -1;  // stored "no note"
    table[3][3] = 128; // beyond the last note
    f.panel.showNoteSets (table);

    // Every combo shows its stored note; the copy equals the table; nothing was reported.
    for (int s = 0; s < 8; ++s)
        for (int t = 0; t < 8; ++t)
        {
            const int note = table[s][t];
            const bool valid = note >= 0 && note < 128;
            EXPECT_EQ (f.panel.noteSets_[s][t], note);
            EXPECT_EQ (f.combo (s, t).getSelectedId(), valid ? note + 1 : 0) << s << "," << t;
            EXPECT_EQ (f.combo (s, t).getText(), valid ? KyZAN_TrkNotesSettingUnit::noteName (note) : juce::String());
        }
    EXPECT_EQ (f.combo (2, 4).getText(), "C3");
    EXPECT_EQ (f.combo (5, 2).getText(), "D1"); // the default 36 + 2
    kytest::pumpMessages (30);
    EXPECT_TRUE (f.listener.reports.empty());

    f.panel.setSize (784, 231);
    kymouse::showOnScreen (f.panel);
    using Report = RecordingComboListener::Report;

    struct WheelCase
    {
        int set, track, notches;
        std::vector<Report> expected;
    };
    // One X wheel notch moves a combo's accumulator by less than one item; two move it one.
    const WheelCase cases[] = {
        { 2, 4, -2, { { "trkoutnote_set3_trk5", 61 } } },  // down: next note
        { 2, 4, 4, { { "trkoutnote_set3_trk5", 60 }, { "trkoutnote_set3_trk5", 59 } } },
        { 0, 0, 4, {} },                                    // up from the first note: stays
        { 7, 7, -4, {} },                                   // down from the last note: stays
        { 1, 1, 4, {} },                                    // no selection, up: nothing to report
        { 3, 3, -2, { { "trkoutnote_set4_trk4", 0 } } },    // no selection, down: the first note
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.set) + "," + juce::String (c.track) + " " + juce::String (c.notches));
        f.listener.reports.clear();
        auto& combo = f.combo (c.set, c.track);
        kymouse::moveTo (combo, combo.getLocalBounds().getCentre());
        kytest::pumpUntil ([&] { return combo.isMouseOver (true); });
        kymouse::wheel (c.notches);
        kytest::pumpMessages (40);
        std::vector<Report> seen;
        for (const auto& r : f.listener.reports)
            if (seen.empty() || ! (seen.back() == r))
                seen.push_back (r);
        EXPECT_EQ (seen, c.expected);
        // Each step is reported once.
        EXPECT_EQ (f.listener.reports.size(), c.expected.size());
        // Moving off keeps the wheel's leftover from the next combo.
        kymouse::moveTo ({ 1900, 1180 });
    }
    f.panel.removeFromDesktop();
}

TEST (KyZAN_TrkNotesSettingPanel, CloseButtonReportsToTheListenerTheOwnerGives)
{
    kypanel::CommandRecorder recorder;

    KyZAN_TrkNotesSettingPanel panel;
    panel.closeButton_.setComponentID ("closewindow");
    panel.closeButton_.addListener (&recorder);
    EXPECT_EQ (panel.closeButton_.getButtonText(), "Close");
    panel.setSize (784, 231);
    kymouse::showOnScreen (panel);
    kymouse::click (panel.closeButton_, panel.closeButton_.getLocalBounds().getCentre());
    kytest::pumpMessages (30);
    EXPECT_EQ (recorder.ids, std::vector<juce::String> { "closewindow" });
    panel.removeFromDesktop();
}

TEST (KyZAN_TrkNotesSettingPanel, Screenshots)
{
    KyCLAF_Main defaultLook;
    kylook::ScopedDefaultLook scopedLook (defaultLook);
    const auto folder = kylook::outputFolder ("editor-parts");

    for (const int scale : { 1, 2 })
    {
        int table[8][8];
        defaultNoteSets (table);
        table[1][1] = -1;
        table[2][4] = 60;
        KyZAN_TrkNotesSettingPanel panel;
        panel.showNoteSets (table);
        panel.setBounds (100, 100, 784 * scale, 231 * scale);
        kymouse::moveTo ({ 1900, 1180 }); // nothing hovered
        kymouse::showOnScreen (panel);
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE (kylook::writePng (image, folder.getChildFile ("note-dialog-" + juce::String (scale) + "x.png")));

        // Frame in fff8f4e6 at the edge; the inside on the upper panel colour.
        EXPECT_EQ (image.getPixelAt (0, 100 * scale), juce::Colour (0xfff8f4e6));
        EXPECT_EQ (image.getPixelAt (5 * scale, 100 * scale), KyZAN_GuiCommon::upperPanelBgColor_);
        // Each column header is drawn in its track's colour (the grey for tracks 4 to 8).
        for (int j : { 0, 1, 2, 7 })
        {
            const auto core = brightest (image.getClippedImage (panel.trackHeaderBounds (j)));
            EXPECT_TRUE (kylook::coloursNear (core, KyZAN_GuiCommon::trkColors_[j], 24))
                << "track " << j + 1 << ": " << core.toDisplayString (true);
        }
        panel.removeFromDesktop();
    }
}
