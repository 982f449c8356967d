// The centred font's layout: wrapping at the last blank that fits, carriage returns and line feeds,
// dropped leading blanks, centring with odd remainders, words wider than the box, the height limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/owfont.h"

namespace {
constexpr int32_t GLYPH_WIDTH = 4;  // every character of the measuring font

std::string laid_out(const char* text, int32_t w, int32_t h)
{
    const owfont_box box = {10, 20, w, h, 8};
    const owfont_measure measure = [](const std::string& line) {
        return static_cast<int32_t>(line.size()) * GLYPH_WIDTH;
    };
    std::string out;
    for (const font_run& run : owfont_layout(text, box, measure))
        out += "[" + run.text + "]" + std::to_string(run.x) + "," + std::to_string(run.y) + " ";
    return out;
}

TEST(OwFontLayout, LinesWrapAndAreCentred)
{
    // A line's x is 10 plus half the space left over: "AAA BBB" is 28 wide, so in a box of 40 it
    // starts at 10 + 12 / 2 = 16. In a box of 41, "ABC" leaves 29, which halves to 14 and gives
    // 24. With a height of 20 the bottom is 40, and a line may start no lower than 32, so lines at
    // 20 and 28 are drawn and the one at 36 is not.
    const struct {
        const char* what;
        const char* text;
        int32_t w, h;
        const char* expected;
    } rows[] = {
        {"wraps at the last blank that fits", "AAA BBB CCC", 40, 100, "[AAA BBB]16,20 [CCC]24,28 "},
        {"one line", "ABC", 40, 100, "[ABC]24,20 "},
        {"odd remainder halves toward zero", "ABC", 41, 100, "[ABC]24,20 "},
        {"leading blanks are dropped", "   AB", 40, 100, "[AB]26,20 "},
        {"returns end lines, repeated ones add none", "\r\rAB\r\r\rCD", 40, 100, "[AB]26,20 [CD]26,28 "},
        {"line feeds are ignored", "A\nB\r\nC", 40, 100, "[AB]26,20 [C]28,28 "},
        {"a line that just fits", "AAAA BBBB CC", 36, 100, "[AAAA BBBB]10,20 [CC]24,28 "},
        {"the line ends at the break, whatever follows", "AA BB CCCCCCCCCCCC", 40, 100, "[AA BB]20,20 "},
        {"a word wider than the box joins the rest and is not drawn", "ABCDEFGHIJKL MN", 40, 100, ""},
        {"lines stop above the bottom less one line", "A\rB\rC\rD", 40, 20, "[A]28,20 [B]28,28 "},
        {"a return after a wrap goes on after the break", "AAA BBB CCC\rD", 40, 100,
         "[AAA BBB]16,20 [CCC]24,28 [D]28,36 "},
        {"empty text", "", 40, 100, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(laid_out(row.text, row.w, row.h), row.expected) << row.what;
}

// A line of 400 characters must come back whole, so a layout that cut lines at a shorter fixed
// length would fail here.
TEST(OwFontLayout, LongUnbrokenLinesAreKeptWhole)
{
    const std::string text(400, 'x');
    const owfont_box box = {0, 0, 4000, 100, 8};
    const owfont_measure measure = [](const std::string& line) { return static_cast<int32_t>(line.size()); };
    const std::vector<font_run> runs = owfont_layout(text.c_str(), box, measure);
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_EQ(runs[0].text, text);
    EXPECT_EQ(runs[0].x, 1800);
}
}  // namespace
