#include <gtest/gtest.h>
#include "KyCLAF_Main.h"
#include "LookTestHelpers.h"

// Writes one PNG per registered look sheet into <build>/test-output/gallery/, with a plugin
// look as the default (as while the editor is open), so every text is set in the embedded
// faces. Sheets register themselves from the look tests (kylook::GalleryEntry).
TEST (Gallery, WritesOnePngPerLook)
{
    KyCLAF_Main defaultLook;

    const auto folder = kylook::outputFolder ("gallery");
    ASSERT_FALSE (kylook::gallerySheets().empty());
    for (const auto& sheet : kylook::gallerySheets())
    {
        SCOPED_TRACE (sheet.name.toStdString());
        // Per sheet: a sheet that opens an editor resets the default when the editor closes.
        kylook::ScopedDefaultLook scopedDefault (defaultLook);
        const auto image = sheet.render();
        ASSERT_TRUE (image.isValid());
        // A sheet that is one flat colour shows nothing.
        EXPECT_GT (kylook::countPixelsNotEqual (image, image.getPixelAt (0, 0)), 0);
        EXPECT_TRUE (kylook::writePng (image, folder.getChildFile (sheet.name + ".png")));
    }
}
