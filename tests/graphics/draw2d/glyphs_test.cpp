// Digit glyphs and the segment vector font: pixel-exact pictures on a software screen, the set-up's choices.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/draw2d/draw2d_fixture.h"
#include "graphics/draw2d/digits.h"
#include "graphics/draw2d/vfont.h"

namespace {
using GlyphPicture = std::vector<std::string>;

// The digits' pixels as the glyph tables give them, rows from the top.
const GlyphPicture small_digits[10] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", ".#.", ".#.", ".#.", ".#."}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#..", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
};

// Large glyphs are five columns by nine rows, small ones three by five. Both sizes are odd, so
// each glyph has a true centre pixel to place on the drawing point.
const GlyphPicture large_digits[10] = {
    {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"},
    {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {"#####", "....#", "....#", "....#", "#####", "#....", "#....", "#....", "#####"},
    {"#####", "....#", "....#", "....#", ".###.", "....#", "....#", "....#", "#####"},
    {"#....", "#....", "#...#", "#...#", "#####", "....#", "....#", "....#", "....#"},
    {"#####", "#....", "#....", "#....", "#####", "....#", "....#", "....#", "#####"},
    {"#####", "#....", "#....", "#....", "#####", "#...#", "#...#", "#...#", "#####"},
    {"#####", "....#", "....#", "....#", "....#", "....#", "....#", "....#", "....#"},
    {"#####", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#####"},
    {"#####", "#...#", "#...#", "#...#", "#####", "....#", "....#", "....#", "#####"},
};

using Glyphs = PixelScreen;

TEST_F(Glyphs, EveryDigitOfBothSetsCentredOnItsPoint)
{
    // The two widths lie either side of the switch: 511 still selects the small set and 512 is the
    // first to select the large one.
    for (const uint32_t width : {511u, 512u}) {
        select_digit_glyphs(width);
        const bool large = width >= 512;
        for (int digit = 0; digit < 10; ++digit) {
            // The pixel count below covers the whole screen, so the previous digit has to go
            // before the next is drawn.
            driver_slots.drv_clear_screen(black);
            // The size is larger than the picture is wide: 7 for five columns and 4 for three.
            EXPECT_EQ(digit_glyphs[digit].size, large ? 7 : 4);
            digit_glyphs[digit].draw(10, 10, red);
            const GlyphPicture& expected = large ? large_digits[digit] : small_digits[digit];
            // Half sizes leave out the centre pixel. Around (10, 10) a large digit fills x 8 to 12
            // and y 6 to 14, a small one x 9 to 11 and y 8 to 12.
            const int half_width = large ? 2 : 1, half_height = large ? 4 : 2;
            EXPECT_EQ(picture(10 - half_width, 10 - half_height, large ? 5 : 3, large ? 9 : 5), expected)
                << (large ? "large " : "small ") << digit;
            // The picture shows only the glyph's own box; the count catches stray pixels drawn
            // outside it.
            EXPECT_EQ(drawn_count(), count_set(expected)) << (large ? "large " : "small ") << digit;
        }
    }
}

TEST_F(Glyphs, DigitsAreClipped)
{
    select_digit_glyphs(512);
    // The arguments run left, right, top, bottom, and the bounds are inclusive: row 7 is still
    // drawn.
    gfx_set_clip(0, 31, 0, 7);
    digit_glyphs[8].draw(2, 5, red);  // rows 1 to 9, cut after row 7
    EXPECT_EQ(picture(0, 0, 5, 10),
              (GlyphPicture{".....", "#####", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", ".....", "....."}));
    // Rows 1 and 5 are full bars of five pixels, rows 2, 3, 4, 6 and 7 have two each: 10 + 10 =
    // 20.
    EXPECT_EQ(drawn_count(), 20);
}

TEST_F(Glyphs, ScreenSetUpChoosesDigitsByWidthAndSizesTheVectorFont)
{
    gfx_tidy_screen();
    ASSERT_TRUE(open_screen(511, 40));
    EXPECT_EQ(digit_glyphs[0].size, 4);
    EXPECT_EQ(vector_font_size().width, 5);
    EXPECT_EQ(vector_font_size().height, 7);
    EXPECT_EQ(vector_font_size().spacing, 2);
    gfx_tidy_screen();
    // Only the width differs from the first opening, so the change of digit size below can come
    // from nothing else.
    ASSERT_TRUE(open_screen(512, 40));
    EXPECT_EQ(digit_glyphs[0].size, 7);
}

TEST_F(Glyphs, VectorTextPictures)
{
    struct {
        const char* what;
        // Each character advances by width plus spacing. In "A1" the second cell starts at 5 + 2 =
        // 7 and its centre column is 7 + 2 = 9; with no spacing the Z of "- Z" starts at 2 * 5 =
        // 10.
        int32_t width, height, spacing;
        const char* text;
        GlyphPicture expected;  // x 0..15, y 0..7, drawn at (0, 0)
    } const cases[] = {
        {"A1: the 1 is the centre vertical of the second cell",
         5,
         7,
         2,
         "A1",
         {"#####....#......", "#...#....#......", "#...#....#......", "#####....#......", "#...#....#......",
          "#...#....#......", "#...#....#......", "................"}},
        {"lower case draws as upper case",
         5,
         7,
         2,
         "a1",
         {"#####....#......", "#...#....#......", "#...#....#......", "#####....#......", "#...#....#......",
          "#...#....#......", "#...#....#......", "................"}},
        {"minus, and a space still advances",
         5,
         7,
         0,
         "- Z",
         {"..........#####.", ".............#..", ".............#..", "#####.......#...", "...........#....",
          "...........#....", "..........#####.", "................"}},
        {"even sizes scale like the odd size below",
         6,
         8,
         0,
         "7",
         {"#####...........", "....#...........", "....#...........", "....#...........", "....#...........",
          "....#...........", "....#...........", "................"}},
        {"zero size draws points and does not overflow",
         0,
         0,
         3,
         "H8",
         {"#..#............", "................", "................", "................", "................",
          "................", "................", "................"}},
    };
    for (const auto& c : cases) {
        driver_slots.drv_clear_screen(black);
        // The font size is shared state that stays until it is set again, so each case sets its
        // own before drawing.
        set_vector_font_size(c.width, c.height, c.spacing);
        draw_vector_text(0, 0, c.text, red);
        EXPECT_EQ(picture(0, 0, 16, 8), c.expected) << c.what;
        EXPECT_EQ(drawn_count(), count_set(c.expected)) << c.what;
    }
}

TEST_F(Glyphs, VectorCharactersOutsideTheSetDrawNothing)
{
    // A visible size matters here: a character drawn by mistake would leave strokes to count.
    set_vector_font_size(5, 7, 2);
    // The characters sit close to the accepted ones: '+' and '.' around '-', '@' just below 'A'.
    // Where char is signed, '\xc4' is negative, so a lookup has to refuse values below its range
    // as well as above it.
    for (const char c : {' ', '+', '.', '@', '\x7f', '\xc4'})
        draw_vector_char(4, 4, c, red);
    // Nothing is cleared between the characters, so one pixel from any of them fails the test.
    EXPECT_EQ(drawn_count(), 0);
}
}  // namespace
