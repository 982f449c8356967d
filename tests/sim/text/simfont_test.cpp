/*
 * Checks how a font kind picks the way a text is drawn and measured. Bitmap kinds are drawn on a
 * small memory surface and compared by their pixels, while the vector kinds are told apart by
 * where their lines turn up: in the driver's draw log or in the recorder behind the HUD context.
 * Set-up installs that recorder, and the tests clear the logs between draws so one kind's lines
 * are not taken for another's.
 */
#include "sim/text/simfont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_folders.h"
#include "graphics/core/driver.h"
#include "graphics/draw2d/bfont.h"
#include "kit/simkit.h"
#include "sim/text/vfont3d.h"
#include "text/text_recorder.h"
#include "kit/colours.h"

namespace {
namespace fs = std::filesystem;

class SimFonts : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        record_hud_context();
    }
    // The pixels a text leaves on a cleared 64 by 48 surface.
    std::vector<uint16_t> drawn_pixels(const char* text, int32_t kind)
    {
        sSurface* const surface = memory_surface(64, 48);
        // The earlier target is put back before the pixels are read, so later drawing does not
        // land on this surface.
        sSurface* const previous = driver_slots.drv_set_render_target(surface);
        simfont_draw_text(text, 2, 2, kind, white);
        driver_slots.drv_set_render_target(previous);
        return pixels_of(surface);
    }
    static size_t lit(const std::vector<uint16_t>& pixels)
    {
        return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(), [](uint16_t p) { return p != 0; }));
    }
};

TEST_F(SimFonts, InitReadsTheVectorFontAtAFiveBySevenCell)
{
    // Forgets the font first, so the values below can only come from simfont_init.
    vfont3d_reset();
    simfont_init();
    EXPECT_EQ(vfont3d.width, 5);
    EXPECT_EQ(vfont3d.height, 7);
    EXPECT_EQ(vfont3d.spacing, 1);
    EXPECT_NE(vfont3d.glyphs[0], 0u);
}

// One font is hidden at a time with the others in place, so the number in each message shows which
// load stopped.
TEST_F(SimFonts, MissingFontsStop)
{
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"lith18pt.ufn", "simutil.cpp 84"}, {"lith10pt.ufn", "simutil.cpp 93"}, {"hud.ufn", "simutil.cpp 104"}};
    const std::string why = ": missing from the fonts folder, or no font this program reads";
    for (const auto& c : cases) {
        const fs::path font = temp / "gui_data" / "fonts" / c.file;
        fs::rename(font, temp / "kept.ufn");
        // Drops the fonts already read and scans again; otherwise the hidden file could still be
        // served from memory.
        ufont_reset_for_tests();
        ufont_init(nullptr);
        EXPECT_EQ(expect_game_stop([] { simfont_init(); }), c.message + ("\n" + std::string(c.file)) + why) << c.file;
        // Put back before the next case, which needs just its own font missing.
        fs::rename(temp / "kept.ufn", font);
    }
}

TEST_F(SimFonts, BitmapKindsDrawTheirFontsAndOtherKindsDrawTheSmallOne)
{
    const std::vector<uint16_t> hud = drawn_pixels("AB", SIMFONT_HUD);
    const std::vector<uint16_t> small = drawn_pixels("AB", SIMFONT_SMALL);
    const std::vector<uint16_t> large = drawn_pixels("AB", SIMFONT_LARGE);
    EXPECT_GT(lit(hud), 0u);
    EXPECT_GT(lit(small), lit(hud)) << "lith10pt is the hud font scaled twice";
    EXPECT_GT(lit(large), lit(small));
    // Kinds without a font of their own, above the range or below it, give the same pixels as the
    // small font.
    EXPECT_EQ(drawn_pixels("AB", 7), small);
    EXPECT_EQ(drawn_pixels("AB", -1), small);
    EXPECT_TRUE(drawn_lines().empty()) << "no vector lines";
    // A null text draws nothing and leaves the surface blank.
    EXPECT_EQ(lit(drawn_pixels(nullptr, SIMFONT_SMALL)), 0u);
}

TEST_F(SimFonts, VectorKindsDrawThroughTheirTables)
{
    draw_log().clear();
    // The segment kind must reach the driver's log and leave the HUD recorder empty; the vector
    // kind below does the reverse.
    simfont_draw_text("AB", 2, 2, SIMFONT_SEGMENT, white);
    EXPECT_FALSE(draw_lines("line ").empty()) << "the graphics engine's segment font draws driver lines";
    EXPECT_TRUE(drawn_lines().empty());

    draw_log().clear();
    simfont_draw_text("AB", 2, 2, SIMFONT_VECTOR, white);
    EXPECT_EQ(drawn_lines(), lines_of("AB", 2, 2, white)) << "the flight's font draws through the HUD's table";
    EXPECT_TRUE(draw_lines("line ").empty());
    // A copy, not a reference, as the record is cleared on the next line before the second vector
    // kind draws.
    const std::vector<DrawnLine> four = drawn_lines();
    drawn_lines().clear();
    simfont_draw_text("AB", 2, 2, SIMFONT_VECTOR_B, white);
    EXPECT_EQ(drawn_lines(), four);
}

TEST_F(SimFonts, BitmapKindsMeasureWithTheirFonts)
{
    const struct {
        int32_t kind;
        const char* font;
    } cases[] = {{SIMFONT_HUD, "hud"},
                 {SIMFONT_SMALL, "lith10pt"},
                 {SIMFONT_LARGE, "lith18pt"},
                 {9, "lith10pt"},
                 {-3, "lith10pt"}};
    for (const auto& c : cases) {
        // Selects the expected font so it can be measured directly; the last two cases expect the
        // small font for unknown kinds.
        ASSERT_NE(ufont_select(c.font), 0);
        int32_t w = 0, h = 0;
        ufont_measure(ufont_current(), "Briefing", &w, &h);
        int16_t width = -1, height = -1;
        simfont_text_size(c.kind, "Briefing", &width, &height);
        EXPECT_EQ(width, w) << c.kind;
        EXPECT_EQ(height, h) << c.kind;
        EXPECT_GT(width, 0);
    }
    // Odd starting values show that a null text leaves both outputs untouched, not set to 0.
    int16_t width = 77, height = 88;
    simfont_text_size(SIMFONT_SMALL, nullptr, &width, &height);
    EXPECT_EQ(width, 77);
    EXPECT_EQ(height, 88);
}
}  // namespace
