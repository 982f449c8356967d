// Digit glyphs: the ten digits in a small (3 × 5) or large (5 × 9) set, drawn clipped and centred on a point.
#include "graphics/draw2d/digits.h"

#include "graphics/draw2d/draw2d.h"

// Draws decimal digits from character pictures, centred on a given point. select_digit_glyphs
// copies the small or large set into this shared table according to the screen width, and callers
// then draw through its function pointers. The entries are empty until that first call, so it must
// come before any drawing. Each drawer passes its picture to draw_picture, which breaks it into
// lines and points.
DigitGlyph digit_glyphs[10] = {};

namespace {
// A glyph's pixels, rows from the top, '#' set.
struct GlyphPicture {
    int32_t width, height;
    // Small pictures fill only five entries and leave the rest null; the row test in set keeps
    // those from being read.
    const char* rows[9];
};

constexpr GlyphPicture small_pictures[10] = {
    {3, 5, {"###", "#.#", "#.#", "#.#", "###"}}, {3, 5, {".#.", ".#.", ".#.", ".#.", ".#."}},
    {3, 5, {"###", "..#", "###", "#..", "###"}}, {3, 5, {"###", "..#", "###", "..#", "###"}},
    {3, 5, {"#..", "#.#", "###", "..#", "..#"}}, {3, 5, {"###", "#..", "###", "..#", "###"}},
    {3, 5, {"###", "#..", "###", "#.#", "###"}}, {3, 5, {"###", "..#", "..#", "..#", "..#"}},
    {3, 5, {"###", "#.#", "###", "#.#", "###"}}, {3, 5, {"###", "#.#", "###", "..#", "###"}},
};

constexpr GlyphPicture large_pictures[10] = {
    {5, 9, {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}},
    {5, 9, {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {5, 9, {"#####", "....#", "....#", "....#", "#####", "#....", "#....", "#....", "#####"}},
    {5, 9, {"#####", "....#", "....#", "....#", ".###.", "....#", "....#", "....#", "#####"}},
    {5, 9, {"#....", "#....", "#...#", "#...#", "#####", "....#", "....#", "....#", "....#"}},
    {5, 9, {"#####", "#....", "#....", "#....", "#####", "....#", "....#", "....#", "#####"}},
    {5, 9, {"#####", "#....", "#....", "#....", "#####", "#...#", "#...#", "#...#", "#####"}},
    {5, 9, {"#####", "....#", "....#", "....#", "....#", "....#", "....#", "....#", "....#"}},
    {5, 9, {"#####", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#####"}},
    {5, 9, {"#####", "#...#", "#...#", "#...#", "#####", "....#", "....#", "....#", "#####"}},
};

// Positions outside the picture count as unset, so callers may probe neighbours at the edges and
// scan until a run ends without bounds checks.
bool set(const GlyphPicture& p, int32_t column, int32_t row)
{
    return column >= 0 && column < p.width && row >= 0 && row < p.height && p.rows[row][column] == '#';
}

// Draws a picture centred on (x, y): horizontal runs of two or more pixels as horizontal lines, the
// remaining pixels as vertical lines where they stack, else as points. Every call clips.
void draw_picture(const GlyphPicture& p, int32_t x, int32_t y, const uint8_t* colour)
{
    // Both sizes are odd, so the centre is exact: a 3 × 5 digit starts at x - 1, y - 2, and a 5 ×
    // 9 one at x - 2, y - 4.
    const int32_t left = x - p.width / 2, top = y - p.height / 2;
    // True for pixels the horizontal pass has drawn; the vertical pass skips them, so each set
    // pixel is drawn once.
    auto in_run = [&](int32_t column, int32_t row) {
        return set(p, column, row) && (set(p, column - 1, row) || set(p, column + 1, row));
    };
    for (int32_t row = 0; row < p.height; ++row) {
        for (int32_t column = 0; column < p.width;) {
            int32_t end = column;
            while (set(p, end, row))
                ++end;
            if (end - column >= 2)
                draw_hline(left + column, left + end - 1, top + row, colour);
            // Steps on by one when no run started here; otherwise the loop would never end on an
            // unset pixel.
            column = end > column ? end : column + 1;
        }
    }
    // In the small 4, the middle row is already drawn. Column 0 then gives a vertical line over
    // rows 0 and 1, and column 2 a single point at row 1 and a line over rows 3 and 4.
    for (int32_t column = 0; column < p.width; ++column) {
        for (int32_t row = 0; row < p.height;) {
            int32_t end = row;
            while (set(p, column, end) && !in_run(column, end))
                ++end;
            if (end - row >= 2)
                draw_vline(top + row, top + end - 1, left + column, colour);
            else if (end - row == 1)
                draw_point(left + column, top + row, colour);
            row = end > row ? end : row + 1;
        }
    }
}

// One instance per digit gives each table entry a plain function pointer that needs no digit
// argument.
template <int Digit>
void draw_small_digit(int32_t x, int32_t y, const uint8_t* colour)
{
    draw_picture(small_pictures[Digit], x, y, colour);
}

template <int Digit>
void draw_large_digit(int32_t x, int32_t y, const uint8_t* colour)
{
    draw_picture(large_pictures[Digit], x, y, colour);
}

constexpr DigitGlyph small_set[10] = {
    {draw_small_digit<0>, 4}, {draw_small_digit<1>, 4}, {draw_small_digit<2>, 4}, {draw_small_digit<3>, 4},
    {draw_small_digit<4>, 4}, {draw_small_digit<5>, 4}, {draw_small_digit<6>, 4}, {draw_small_digit<7>, 4},
    {draw_small_digit<8>, 4}, {draw_small_digit<9>, 4},
};

constexpr DigitGlyph large_set[10] = {
    {draw_large_digit<0>, 7}, {draw_large_digit<1>, 7}, {draw_large_digit<2>, 7}, {draw_large_digit<3>, 7},
    {draw_large_digit<4>, 7}, {draw_large_digit<5>, 7}, {draw_large_digit<6>, 7}, {draw_large_digit<7>, 7},
    {draw_large_digit<8>, 7}, {draw_large_digit<9>, 7},
};
}  // namespace

void select_digit_glyphs(uint32_t screen_width)
{
    // A width of 511 still selects the small set, 512 the large one.
    const DigitGlyph* const chosen = screen_width >= 512 ? large_set : small_set;
    // Copies into the existing array, so code holding its address sees the new set after a change
    // of screen width.
    for (int i = 0; i < 10; ++i)
        digit_glyphs[i] = chosen[i];
}
