// The game's start-up media in the sample tree read by the engine's own readers: the fonts, the GUI
// pictures, the button sounds and the intro movies.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/sound/sstage.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/image/image_fixture.h"
#include "graphics/movie/smack.h"
#include "graphics/surface/surffile.h"
#include "platform/audio/qmix.h"
#include "platform/audio/qmix_record.h"

namespace {
// A file-layer path to a folder of the checked-in sample tree.
class SampleMedia : public ImageTest {
protected:
    // The paths are freed before the base fixture is taken down. Each test gets a new fixture
    // object, so the list starts empty and needs no clearing here.
    void TearDown() override
    {
        for (fileio_path* const p : paths)
            fileio_free_path(p);
        ImageTest::TearDown();
    }

    // The fixture keeps ownership of the returned path and frees it in `TearDown`, so a test must
    // not free it. The folder is relative to the sample tree: "gui_data/fonts" becomes
    // "data/game/gui_data/fonts" in the sources, and an empty string gives the tree's root.
    fileio_path* tree(const std::string& folder)
    {
        fileio_path* const p =
            fileio_define_path(vfs_windows_path(source_path("data/game/" + folder).c_str()).c_str(), nullptr);
        paths.push_back(p);
        return p;
    }

    std::vector<fileio_path*> paths;
};

// One font with the least height a capital may measure and the exact width expected for a sample
// text.
struct FontCase {
    const char* name;
    int capital_height;  // rows of "W"
    const char* text;    // a button text
    int text_width;      // its width as the scripts' layout takes it
};

// The widths are those the GUI scripts centre their texts with (tools/game_gui.py); the engine must
// measure the same, or every label sits off centre.
TEST_F(SampleMedia, FontsHaveEveryPrintableCharacterAndMeasureAsTheLayoutAssumes)
{
    // Widths are characters times advance: "NEW CAMPAIGN" has 12 characters of 12 pixels, 144 in
    // all. The "hud" text has 29 characters of 7 pixels, less one for the comma, which makes 202.
    const FontCase cases[] = {
        {"hud", 7, "ENTER QUITS, ESCAPE GOES BACK", 29 * 7 - 1},  // the comma is not widened
        {"lith10pt", 14, "NEW CAMPAIGN", 12 * 12},
        {"lith18pt", 21, "VICTORY", 7 * 18},
    };
    // The working folder's "san8" is the engine's default font.
    ufont_reset_for_tests();
    ASSERT_EQ(ufont_init(tree("")), 1);
    ASSERT_NE(ufont_default(), nullptr);
    // The printable ASCII characters run from 32, the blank, to 126: 95 glyphs.
    EXPECT_EQ(ufont_default()->glyph_count, 95);
    fileio_path* const fonts = tree("gui_data/fonts");
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        ufont_entry* const entry = ufont_load(fonts, c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->font->glyph_count, 95);
        int32_t width = 0, height = 0;
        ufont_measure(entry->font, c.text, &width, &height);
        EXPECT_EQ(width, c.text_width);
        ufont_measure(entry->font, "W", &width, &height);
        // The height is only a lower bound, so a font whose line is taller than its capitals
        // passes. The widths above must match exactly.
        EXPECT_GE(height, c.capital_height);
        ufont_measure(entry->font, "w", &width, &height);
        EXPECT_GE(height, c.capital_height);
    }
    // The loaded fonts are dropped while the paths they came from still exist; `TearDown` frees
    // those afterwards.
    ufont_reset_for_tests();
}

// The size a picture must load at, and whether its corner must be fully transparent.
struct PictureCase {
    const char* name;
    int width, height;
    bool corners_see_through;
};

TEST_F(SampleMedia, PicturesLoadAtTheirSizesWithSeeThroughWhereTheScriptsSayTrans)
{
    const PictureCase cases[] = {
        {"title.sur", 640, 480, false},
        {"start.sur", 640, 480, false},
        {"introbg.sur", 640, 480, false},
        {"endbg.sur", 640, 480, false},
        {"popup.sur", 320, 160, false},
        {"button.sur", 220, 36, true},
        {"buttonsm.sur", 120, 32, true},
        {"cursor.sur", 16, 16, true},
        // the strategy screens'
        {"strategy.sur", 640, 480, false},
        {"situatn.sur", 640, 480, false},
        {"debrief.sur", 640, 480, false},
        {"politdeb.sur", 640, 480, false},
        {"briefing.sur", 640, 480, false},
        {"buttongr.sur", 220, 36, true},
        {"bar.sur", 200, 12, false},
        {"barown.sur", 200, 12, false},
        {"activity.sur", 16, 16, true},
        {"warning.sur", 16, 16, true},
        {"icon_on.sur", 24, 24, true},
        {"icon_off.sur", 24, 24, true},
        {"icon_high.sur", 24, 24, true},
        {"pirat_on.sur", 24, 24, true},
        {"pirat_off.sur", 24, 24, true},
        {"pirat_high.sur", 24, 24, true},
        {"trans_on.sur", 24, 24, true},
        {"trans_off.sur", 24, 24, true},
        {"trans_high.sur", 24, 24, true},
    };
    fileio_path* const graphics = tree("gui_data/graphics");
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        sSurface* const surface = load_sur_surface(graphics, c.name, 0);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->width, c.width);
        EXPECT_EQ(surface->height, c.height);
        const std::vector<Rgba> pixels = level_pixels(surface, 0);
        // This guards the two reads below: `back()` needs a pixel to exist, and the middle's index
        // relies on the full width times height.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height);
        const Rgba& corner = pixels.back();
        // Pixels are stored row by row, so "button.sur" at 220 by 36 has its middle at 18 * 220 +
        // 110 = 4070. The last pixel of the list is the bottom right corner, which stands for all
        // four.
        const Rgba& middle = pixels[static_cast<size_t>(c.height / 2) * c.width + c.width / 2];
        // Compared both ways: a transparent corner in a picture listed as opaque fails just as an
        // opaque one in a see-through picture does.
        EXPECT_EQ(corner.a == 0, c.corners_see_through);
        // The cursor's middle is left unchecked; its corner still has to be see-through.
        if (std::string(c.name) != "cursor.sur") {
            EXPECT_EQ(middle.a, 255);
        }
        free_sur_surface(surface);
    }
}

TEST_F(SampleMedia, ButtonSoundsOpenInTheSoundStage)
{
    // The recording backend is chosen before the stage is initialised and activated, and the stage
    // is reset first so that nothing from an earlier test carries over.
    qmix_select_backend(QMixBackend::recording);
    sstage_reset_for_tests();
    ASSERT_EQ(sstage_init(), 1);
    ASSERT_EQ(sstage_activate(), 1);
    sstage_set_sample_dir(tree("gui_data/sound"));
    EXPECT_NE(sstage_open_file("highlight.wav"), 0);
    EXPECT_NE(sstage_open_file("click.wav"), 0);
    // The stage goes down before the recording is cleared, and both before `TearDown` frees the
    // sample folder's path.
    sstage_reset_for_tests();
    qmix_record_reset();
}

TEST_F(SampleMedia, IntroAndAliensMoviesOpenAsSmackerMovies)
{
    const std::pair<const char*, const char*> movies[] = {{"intro", "Quavrel.smk"},
                                                          {"intro", "Vok.smk"},
                                                          {"intro", "logo320.smk"},
                                                          {"intro", "intro320.smk"},
                                                          {"news", "alien320.smk"}};
    for (const auto& [folder, name] : movies) {
        SCOPED_TRACE(name);
        // Each pass defines its own path, so "intro" is defined four times; the fixture collects
        // and frees them all. On failure the reader's last message is printed.
        movie_handle* const movie = movie_open(tree(std::string("gui_data/video/") + folder), name, 0);
        ASSERT_NE(movie, nullptr) << movie_last_message();
        EXPECT_EQ(movie->kind, MOVIE_KIND_SMACKER);
        EXPECT_EQ(movie->movie_width, 320);
        EXPECT_EQ(movie->movie_height, 240);
        movie_close(movie);
    }
}
}  // namespace
