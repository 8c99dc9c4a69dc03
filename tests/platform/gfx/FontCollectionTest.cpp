/*
 * Checks that FontCollection finds and loads installed families by name, and falls back to its
 * sans-serif face for a missing family or an unknown name. advanceOf measures text on a throwaway
 * cairo context, so a face counts only when cairo can really use it. The last test calls
 * loadFontFile directly on a copied file to see when a face is read again.
 */
#include "platform/gfx/FontCollection.h"

#include "support/TempFolder.h"

#include <cairo.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace tavi::platform::gfx {
namespace {

// How far the text advances when drawn with the face at 20 pixels.
double advanceOf(const FontFace& face, const char* text) {
    // The surface is never drawn on; it only gives cairo a context to measure in.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face.cairoFace.get());
    cairo_set_font_size(cr, 20.0);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, text, &extents);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // Any error turns into -1, which fails the EXPECT_GT(..., 0.0) checks.
    return ok ? extents.x_advance : -1.0;
}

struct Installed {
    const char* family;
    bool bold;
    const char* fileName;
};

class InstalledFontTest : public ::testing::TestWithParam<Installed> {};

TEST_P(InstalledFontTest, IsFoundAndLoadedUnderTheGivenName) {
    FontCollection fonts;
    ASSERT_TRUE(fonts.add("Screen", GetParam().family, GetParam().bold));
    // Added as "Screen" but looked up as "screen": lookup is expected to ignore case, while
    // face.name keeps the spelling given to add.
    const FontFace& face = fonts.face("screen");
    EXPECT_EQ(face.name, "Screen");
    EXPECT_EQ(face.family, GetParam().family);
    EXPECT_EQ(face.bold, GetParam().bold);
    EXPECT_FALSE(face.substituted);
    EXPECT_EQ(std::filesystem::path(face.file).filename(), GetParam().fileName);
    ASSERT_NE(face.cairoFace, nullptr);
    EXPECT_EQ(cairo_font_face_status(face.cairoFace.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(advanceOf(face, "88:88"), 0.0);
    // A different advance shows that the face is the requested font and not the sans-serif
    // fallback carrying the right name.
    EXPECT_NE(advanceOf(face, "88:88"), advanceOf(fonts.sansSerif(), "88:88"));
}

INSTANTIATE_TEST_SUITE_P(
    DebianFonts, InstalledFontTest,
    ::testing::Values(Installed{"DSEG7 Classic", false, "DSEG7Classic-Regular.ttf"},
                      Installed{"Liberation Sans Narrow", true, "LiberationSansNarrow-Bold.ttf"},
                      Installed{"B612", false, "B612-Regular.otf"}));

TEST(FontCollectionTest, AFamilyThatIsNotInstalledGetsTheSansSerifFace) {
    FontCollection fonts;
    // add fails, yet it still registers the name, so face() returns a substituted entry that
    // shares the sans-serif cairo face.
    EXPECT_FALSE(fonts.add("Quartz", "No Such Family Anywhere", false));
    const FontFace& face = fonts.face("Quartz");
    EXPECT_TRUE(face.substituted);
    EXPECT_EQ(face.family, fonts.sansSerif().family);
    EXPECT_EQ(face.cairoFace, fonts.sansSerif().cairoFace);
    EXPECT_FALSE(fonts.sansSerif().family.empty());
    EXPECT_GT(advanceOf(face, "88"), 0.0);
}

TEST(FontCollectionTest, ANameNotInTheCollectionGetsTheSansSerifFace) {
    FontCollection fonts;
    fonts.add("Quartz", "DSEG7 Classic", false);
    // An unknown name yields the sansSerif() object itself and adds nothing to faces().
    EXPECT_EQ(&fonts.face("Arial"), &fonts.sansSerif());
    EXPECT_EQ(fonts.faces().size(), 1u);
}

TEST(FontCollectionTest, FacesStayUsableAfterTheCollectionIsGone) {
    FontFace kept;
    {
        FontCollection fonts;
        fonts.add("Quartz", "DSEG7 Classic", false);
        kept = fonts.face("Quartz");
    }
    EXPECT_GT(advanceOf(kept, "88"), 0.0);
}

// A font file is read once while it stays as it was: a file damaged, removed or put back since is
// read again, and a damaged or missing one gives no face, as on its first reading.
TEST(FontFileTest, IsReadAgainOnlyWhenItChanged) {
    namespace fs = std::filesystem;
    FontCollection fonts;
    ASSERT_TRUE(fonts.add("Quartz", "DSEG7 Classic", false));
    test::TempFolder folder;
    const fs::path file = folder.path() / "quartz.ttf";
    fs::copy_file(fonts.face("Quartz").file, file);
    const auto faceOf = [&file] {
        return FontFace{"Quartz", "", file.string(), false, false, loadFontFile(file.string(), 0)};
    };

    const FontFace first = faceOf();
    ASSERT_NE(first.cairoFace, nullptr);
    // The same handle comes back on a second load, so an unchanged file is not read again.
    EXPECT_EQ(faceOf().cairoFace, first.cairoFace);

    // The rename swaps in non-font bytes at the same path in one step.
    fs::rename(folder.write("damaged.ttf", "no font at all"), file);
    EXPECT_EQ(faceOf().cairoFace, nullptr);
    fs::remove(file);
    EXPECT_EQ(faceOf().cairoFace, nullptr);

    fs::copy_file(fonts.face("Quartz").file, file);
    const FontFace again = faceOf();
    ASSERT_NE(again.cairoFace, nullptr);
    // The restored file loads anew and measures like the first load.
    EXPECT_EQ(advanceOf(again, "88:88"), advanceOf(first, "88:88"));
    EXPECT_GT(advanceOf(again, "88:88"), 0.0);
}

} // namespace
} // namespace tavi::platform::gfx
