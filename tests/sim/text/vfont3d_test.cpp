#include "sim/text/vfont3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/fileio.h"
#include "game/game_folders.h"
#include "game/utils/setpaths.h"
#include "kit/simkit.h"
#include "sim/text/simfont.h"
#include "text/text_recorder.h"
#include "kit/colours.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

constexpr uint32_t bit(int k) { return 1u << k; }

class VectorFont : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        vfont3d_init(5, 7, 1);
        record_hud_context();
    }
    void write_font(const std::string& text) const { std::ofstream(temp / "data" / "3dfont.dat") << text; }
    // The sample data's font in the test's data folder.
    void use_sample_font() const
    {
        std::ifstream in(source_path("data/game/data/3dfont.dat"), std::ios::binary);
        write_font(std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

// The sample data's glyphs, as the sample's generator sketches them from short segments (its comment
// lists them): top 0 1, bottom 14 15, middle 7 8, left 2 9, right 6 13, centre 4 11.
constexpr uint32_t top = bit(0) | bit(1), bottom = bit(14) | bit(15), middle = bit(7) | bit(8);
constexpr uint32_t left = bit(2) | bit(9), right = bit(6) | bit(13);

TEST(VectorFontMerge, PairsBecomeLongSegmentsOnce)
{
    const struct {
        uint32_t mask, merged;
    } cases[] = {
        {top, bit(16)},
        {left, bit(17)},
        {bit(3) | bit(12), bit(18)},
        {bit(4) | bit(11), bit(19)},
        {bit(5) | bit(10), bit(20)},
        {right, bit(21)},
        {middle, bit(22)},
        {bottom, bit(23)},
        {bit(0), bit(0)},
        {bit(0) | bit(15), bit(0) | bit(15)},
        {top | left | right | middle, bit(16) | bit(17) | bit(21) | bit(22)},
        {top | bit(16), bit(16)},
        {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vfont3d_merge(c.mask), c.merged) << std::hex << c.mask;
        EXPECT_EQ(vfont3d_merge(vfont3d_merge(c.mask)), c.merged) << "twice changes nothing";
    }
}

TEST_F(VectorFont, TemplateScalesWithTheCell)
{
    const struct {
        int32_t w, h;
        int32_t right, bottom;  // the scaled x of the right edge and y of the bottom
    } cases[] = {{5, 7, 4, 6}, {6, 8, 4, 6}, {4, 5, 2, 4}, {9, 13, 8, 12}};
    for (const auto& c : cases) {
        vfont3d_init(c.w, c.h, 2);
        EXPECT_EQ(vfont3d.width, c.w);
        EXPECT_EQ(vfont3d.spacing, 2);
        // Segment 12 runs from the centre to the bottom right; 23 along the bottom.
        const VfontSegment& diagonal = vfont3d.segments[12];
        EXPECT_EQ(diagonal.x1, c.right / 2);
        EXPECT_EQ(diagonal.y1, c.bottom / 2);
        EXPECT_EQ(diagonal.x2, c.right);
        EXPECT_EQ(diagonal.y2, c.bottom);
        const VfontSegment& base = vfont3d.segments[23];
        EXPECT_EQ(base.x1, 0);
        EXPECT_EQ(base.y1, c.bottom);
        EXPECT_EQ(base.x2, c.right);
    }
}

TEST_F(VectorFont, SampleFileReadsWholeWithDistinctGlyphs)
{
    fileio_root* const root =
        fileio_define_root(GameFolders::windows(fs::path(DROV_SOURCE_DIR) / "data/game/data").c_str(), nullptr);
    fileio_path* const path = fileio_define_path("", root);
    fileio_file* const file = sfopen(path, "3dfont.dat", "rb");
    ASSERT_NE(file, nullptr);
    uint32_t masks[VFONT_ENTRIES] = {};
    EXPECT_EQ(vfont3d_read(file, masks), VFONT_ENTRIES);
    sfclose(file);
    fileio_free_path(path);
    fileio_free_root(root);
    EXPECT_EQ(masks[0], top | left | right | middle) << "A";
    EXPECT_EQ(masks[VFONT_LETTERS + 8], top | bottom | left | right | middle) << "8";
    EXPECT_EQ(masks[VFONT_LETTERS + VFONT_DIGITS + 8], 0u) << "space";
    // Every letter and digit has its own glyph.
    for (int i = 0; i < VFONT_LETTERS + VFONT_DIGITS; ++i) {
        EXPECT_NE(masks[i], 0u) << i;
        EXPECT_EQ(masks[i] & ~0xFFFFu, 0u) << "the sample draws short segments only: " << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(masks[i], masks[j]) << i << " " << j;
    }
}

// The pixels a text draws in the font's present cell, relative to the text's corner, with its lines
// stepped as the software screen steps them: from the end with the smaller x along the longer axis,
// the error starting at half that axis's length (in the 3-pixel-wide cells a short diagonal's middle
// pixel falls on the column of its lower end's x, which a plain interpolation from its first end misses).
std::set<std::pair<int32_t, int32_t>> picture_of(const char* text)
{
    std::set<std::pair<int32_t, int32_t>> pixels;
    for (const DrawnLine& l : lines_of(text, 0, 0, white)) {
        const bool swap = l.x1 < l.x0;
        const int32_t x0 = swap ? l.x1 : l.x0, y0 = swap ? l.y1 : l.y0, x1 = swap ? l.x0 : l.x1,
                      y1 = swap ? l.y0 : l.y1;
        const int32_t dx = x1 - x0, dy = std::abs(y1 - y0), row_step = y1 >= y0 ? 1 : -1;
        const int32_t steps = std::max(dx, dy);
        int32_t x = x0, y = y0, error = steps >> 1;
        for (int32_t i = 0; i <= steps; ++i) {
            pixels.insert({x, y});
            if (dy < dx) {
                ++x;
                error -= dy;
                if (error < 0) {
                    y += row_step;
                    error += dx;
                }
            } else {
                y += row_step;
                error -= dx;
                if (error < 0) {
                    ++x;
                    error += dy;
                }
            }
        }
    }
    return pixels;
}

size_t pixels_apart(const std::set<std::pair<int32_t, int32_t>>& a, const std::set<std::pair<int32_t, int32_t>>& b)
{
    std::vector<std::pair<int32_t, int32_t>> differing;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differing));
    return differing.size();
}

// On the HUD the sample's letters read as themselves: "D" is the readouts' "d", a bowl on the lower half
// with the stem on its own side, and "B" a capital whose small upper bowl closes on the centre stroke
// under the top's left half, so each lacks a whole side of "O" and "8" (not a pixel at a corner, as a box with
// gaps at its right corners did, which read as "[I"); "D" is not a "]" with a stroke beside it; and no
// two characters the HUD writes draw the same picture.
TEST_F(VectorFont, SampleGlyphsReadAsTheirCharacters)
{
    use_sample_font();
    vfont3d_init(6, 8, 1);
    const auto d = picture_of("D"), bracket = picture_of("]"), o = picture_of("O");
    const auto b = picture_of("B"), eight = picture_of("8");
    for (int32_t y = 0; y <= 6; ++y) {
        EXPECT_TRUE(d.count({4, y})) << "the stem of D at row " << y;
        EXPECT_TRUE(b.count({0, y})) << "the stem of B at row " << y;
    }
    for (int32_t y = 1; y <= 2; ++y) {
        EXPECT_TRUE(o.count({0, y}) && !d.count({0, y})) << "O's upper left side, not D's, at row " << y;
        EXPECT_TRUE(eight.count({4, y}) && !b.count({4, y})) << "8's upper right side, not B's, at row " << y;
    }
    EXPECT_FALSE(std::includes(d.begin(), d.end(), bracket.begin(), bracket.end())) << "D holds the whole ]";
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+()*/=_%";
    for (size_t i = 0; i < characters.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(picture_of(characters.substr(i, 1).c_str()), picture_of(characters.substr(j, 1).c_str()))
                << characters[i] << " " << characters[j];
}

// In the cell of the screens 320 to 400 pixels wide (4 by 5: glyphs 3 pixels wide on the points of
// rows 0, 2 and 4) the sample's "G" stays open through the centre, where "6" closes its lower bowl: a
// "G" with a bar in to the centre drew the 3 x 5 picture of "6" there ("GROUND" read "6ROUND"). "G" and
// "%" each keep 2 pixels apart from "6".
TEST_F(VectorFont, SampleGAndPercentStayApartFromSixInThreePixelCells)
{
    use_sample_font();
    vfont3d_init(4, 5, 1);
    const auto g = picture_of("G"), six = picture_of("6"), percent = picture_of("%");
    const std::pair<int32_t, int32_t> centre{1, 2};
    EXPECT_FALSE(g.count(centre)) << "G lights the centre";
    EXPECT_TRUE(six.count(centre)) << "6 closes its bowl through the centre";
    EXPECT_GE(pixels_apart(g, six), 2u);
    EXPECT_GE(pixels_apart(percent, six), 2u);
}

// In the same cells every two glyphs the flight's texts use differ in 2 pixels or more, but for the
// pairs no strokes could set further apart so far (the list and its reasons stand in
// tools/check_flight_data.py), which differ in at least one (a font that sets them further apart passes):
// among them "0" and "8", the box of "O" with the slash's two pixels above the centre and through it, and
// with the middle bar's one through it.
TEST_F(VectorFont, SampleFlightGlyphsStayTwoPixelsApartInThreePixelCells)
{
    use_sample_font();
    vfont3d_init(4, 5, 1);
    const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-%()";
    const std::set<std::string> one_pixel_pairs = {"AH", "OU", "A8", "O8", "Q8", "HN", "NW", "QW", "MW", "KX", "08"};
    for (size_t i = 0; i < characters.size(); ++i)
        for (size_t j = i + 1; j < characters.size(); ++j) {
            const std::string a = characters.substr(i, 1), b = characters.substr(j, 1);
            const size_t apart = pixels_apart(picture_of(a.c_str()), picture_of(b.c_str()));
            if (one_pixel_pairs.count(a + b))
                EXPECT_GE(apart, 1u) << a << " " << b;
            else
                EXPECT_GE(apart, 2u) << a << " " << b;
        }
    const auto zero = picture_of("0"), eight = picture_of("8"), o = picture_of("O");
    const std::pair<int32_t, int32_t> above_centre{1, 1}, centre{1, 2};
    EXPECT_TRUE(zero.count(above_centre) && !eight.count(above_centre) && !o.count(above_centre));
    EXPECT_TRUE(zero.count(centre) && eight.count(centre) && !o.count(centre));
    EXPECT_TRUE(std::includes(zero.begin(), zero.end(), o.begin(), o.end())) << "0 is O's box and its slash";
}

// From the 640 x 480 cell up (half steps of 2 pixels across and 3 down) "V" is two diagonal arms that
// meet in one pixel at the bottom's middle (through the nine points it was both upper sides over a stem,
// which read as a tick and a slash: "CON'/OY"), and "5" stands a whole stroke from "S": its bar a third
// down where the "S" has its middle bar, the rows between lit only at the left by the one and the right
// by the other (each a whole stroke: a half step's pixels or more). Lower case draws alike. The cells of the smaller screens keep the glyphs of the masks.
TEST_F(VectorFont, SampleVAndFiveTakeTheirFinerFormsWhereTheCellHasRoom)
{
    use_sample_font();
    const struct {
        int32_t width, height;
    } cells[] = {{6, 8}, {8, 10}, {10, 13}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(std::to_string(cell.width) + " by " + std::to_string(cell.height));
        vfont3d_init(cell.width, cell.height, 1);
        const int32_t right = 2 * ((cell.width - 1) / 2), bottom = 2 * ((cell.height - 1) / 2), middle = right / 2;
        const auto v = picture_of("V");
        EXPECT_EQ(picture_of("v"), v);
        // One pixel in the bottom row, at the middle; both top corners lit; every row between lights two
        // pixels, one each side of the middle, closing in row by row.
        std::vector<int32_t> bottom_row;
        for (const auto& [x, y] : v)
            if (y == bottom)
                bottom_row.push_back(x);
        EXPECT_EQ(bottom_row, std::vector<int32_t>{middle});
        EXPECT_TRUE(v.count({0, 0}) && v.count({right, 0}));
        int32_t last_left = 0, last_right = right;
        for (int32_t y = 1; y < bottom - 1; ++y) {
            std::vector<int32_t> row;
            for (const auto& [px, py] : v)
                if (py == y)
                    row.push_back(px);
            ASSERT_EQ(row.size(), 2u) << "row " << y;
            EXPECT_LT(row[0], middle) << "row " << y;
            EXPECT_GT(row[1], middle) << "row " << y;
            EXPECT_GE(row[0], last_left) << "row " << y;
            EXPECT_LE(row[1], last_right) << "row " << y;
            last_left = row[0], last_right = row[1];
        }
        EXPECT_GT(last_left, 0) << "the left arm is a diagonal, not a side";
        EXPECT_LT(last_right, right) << "the right arm is a diagonal, not a side";
        // "5": a whole bar across a third down that "S" leaves dark; "S"'s middle bar, dark in "5".
        const auto five = picture_of("5"), s = picture_of("S");
        const int32_t third = bottom / 3;
        int32_t five_only = 0, s_only = 0;
        for (int32_t x = 0; x < right; ++x) {
            five_only += five.count({x, third}) && !s.count({x, third});
            s_only += s.count({x, bottom / 2}) && !five.count({x, bottom / 2});
        }
        EXPECT_GE(five_only, middle) << "5's bar a third down, a half step or more";
        EXPECT_GE(s_only, middle) << "S's middle bar";
    }
    // The 3-pixel cells of 320 x 200 and the 5 x 6 cell of 512 x 384 draw the masks' glyphs.
    for (const auto& [width, height] : {std::pair{4, 5}, std::pair{5, 6}}) {
        vfont3d_init(width, height, 1);
        const int32_t hx = (width - 1) / 2, hy = (height - 1) / 2;
        const uint32_t w = 0xFFFFFFFF;
        EXPECT_EQ(lines_of("V", 0, 0, white),
                  (std::vector<DrawnLine>{
                      {hx, hy, hx, 2 * hy, w, false}, {2 * hx, 0, 2 * hx, hy, w, false}, {0, 0, 0, hy, w, false}}))
            << width << " by " << height;
    }
}

TEST_F(VectorFont, LetterADrawsItsLongSegmentsFromBitTwentyThreeDown)
{
    vfont3d_draw_string(10, 20, "A", white, 0);
    const uint32_t w = 0xFFFFFFFF;
    const std::vector<DrawnLine> expected = {
        {10, 23, 14, 23, w, false},  // 22 the middle
        {14, 20, 14, 26, w, false},  // 21 the right side
        {10, 20, 10, 26, w, false},  // 17 the left side
        {10, 20, 14, 20, w, false},  // 16 the top
    };
    EXPECT_EQ(drawn_lines(), expected);
}

TEST_F(VectorFont, GlyphChoice)
{
    EXPECT_EQ(lines_of("abc", 0, 0, white), lines_of("ABC", 0, 0, white));
    EXPECT_EQ(lines_of("(", 3, 4, white), lines_of("[", 3, 4, white));
    EXPECT_EQ(lines_of("{", 3, 4, white), lines_of("[", 3, 4, white));
    EXPECT_EQ(lines_of("}", 3, 4, white), lines_of(")", 3, 4, white));
    EXPECT_NE(lines_of("(", 3, 4, white), lines_of(")", 3, 4, white));
    EXPECT_TRUE(lines_of(",", 0, 0, white).empty());
    EXPECT_TRUE(lines_of(" ", 0, 0, white).empty());
    EXPECT_TRUE(lines_of("\x7f", 0, 0, white).empty());
    // Each character takes its cell, whether it draws or not.
    EXPECT_EQ(lines_of(",A", 10, 20, white), lines_of("A", 16, 20, white));
    EXPECT_EQ(lines_of("-", 0, 0, white), (std::vector<DrawnLine>{{0, 3, 4, 3, 0xFFFFFFFF, false}}));
}

TEST_F(VectorFont, FullStopIsOnePointBelowTheCell)
{
    vfont3d_draw_string(10, 20, ".", white, 0);
    EXPECT_EQ(drawn_lines(), (std::vector<DrawnLine>{{10, 27, 10, 27, 0xFFFFFFFF, true}}));
}

TEST_F(VectorFont, AccentsAddTheirMarksToTheBaseLetter)
{
    const auto with = [](std::vector<DrawnLine> lines, std::vector<DrawnLine> marks) {
        lines.insert(lines.end(), marks.begin(), marks.end());
        return lines;
    };
    const uint32_t w = 0xFFFFFFFF;
    const int32_t x = 10, y = 20;  // cell 5 wide: x + w - 3 = 12
    const struct {
        uint8_t upper, lower;
        const char* base;
        std::vector<DrawnLine> marks;
    } cases[] = {
        {196, 228, "A", {{11, 19, 11, 18, w, false}, {12, 19, 12, 18, w, false}}},
        {192, 224, "A", {{11, 17, 12, 19, w, false}}},
        {201, 233, "E", {{11, 19, 12, 17, w, false}}},
        {200, 232, "E", {{11, 17, 12, 19, w, false}}},
        {204, 236, "I", {{11, 17, 12, 19, w, false}}},
        {209, 241, "N", {{11, 19, 11, 17, w, false}, {11, 17, 12, 19, w, false}, {11, 19, 12, 17, w, false}}},
        {211, 243, "O", {{11, 19, 12, 17, w, false}}},
        {214, 246, "O", {{11, 19, 11, 18, w, false}, {12, 19, 12, 18, w, false}}},
        {217, 249, "U", {{11, 17, 12, 19, w, false}}},
        {218, 250, "U", {{11, 19, 12, 17, w, false}}},
        {219, 251, "U", {{11, 19, 11, 17, w, false}, {11, 17, 12, 19, w, false}}},
        {220, 252, "U", {{11, 19, 11, 18, w, false}, {12, 19, 12, 18, w, false}}},
    };
    for (const auto& c : cases) {
        const std::vector<DrawnLine> expected = with(lines_of(c.base, x, y, white), c.marks);
        EXPECT_EQ(lines_of(std::string(1, static_cast<char>(c.upper)), x, y, white), expected) << int(c.upper);
        EXPECT_EQ(lines_of(std::string(1, static_cast<char>(c.lower)), x, y, white), expected) << int(c.lower);
    }
}

TEST_F(VectorFont, SharpSDrawsTwoCellsButMeasuresOne)
{
    std::vector<DrawnLine> expected = lines_of("SS", 10, 20, white);
    const std::vector<DrawnLine> after = lines_of("A", 10 + 2 * 6, 20, white);
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(lines_of("\xdf"
                       "A",
                       10, 20, white),
              expected)
        << "the next character follows the second S";
    int16_t width = 0, height = 0;
    simfont_text_size(SIMFONT_VECTOR, "\xdf", &width, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 8);
}

// The box a text can write holds every end of every line and point it draws (lines stay between
// their ends), at several cells, with accents above the cell, full stops below it and the sharp s's
// second cell; for texts of plain glyphs it is the ends' own bounds. Texts that draw nothing have none.
TEST_F(VectorFont, StringBoxHoldsEveryDrawnEnd)
{
    use_sample_font();
    const std::string texts[] = {"FRONT",
                                 "REAR",
                                 "A.B",
                                 "\xc4\xe9\xd1\xdb",
                                 "\xdf"
                                 "A",
                                 "0-9%/",
                                 "X Y,Z"};
    const struct {
        int32_t width, height, spacing;
    } cells[] = {{5, 7, 1}, {3, 3, 1}, {8, 12, 2}, {1, 1, 0}};
    for (const auto& cell : cells) {
        vfont3d_init(cell.width, cell.height, cell.spacing);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text + " in a cell " + std::to_string(cell.width) + " by " + std::to_string(cell.height));
            const std::vector<DrawnLine> lines = lines_of(text, 30, 40, white);
            ASSERT_FALSE(lines.empty());
            int32_t ends[4] = {lines[0].x0, lines[0].y0, lines[0].x0, lines[0].y0};
            for (const DrawnLine& l : lines)
                for (const auto& [x, y] : {std::pair{l.x0, l.y0}, std::pair{l.x1, l.y1}}) {
                    ends[0] = std::min(ends[0], x), ends[1] = std::min(ends[1], y);
                    ends[2] = std::max(ends[2], x), ends[3] = std::max(ends[3], y);
                }
            int32_t box[4] = {};
            ASSERT_TRUE(vfont3d_string_box(30, 40, text.c_str(), box));
            EXPECT_TRUE(box[0] <= ends[0] && box[1] <= ends[1] && box[2] >= ends[2] && box[3] >= ends[3])
                << box[0] << "," << box[1] << " " << box[2] << "," << box[3];
            const bool accented = std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; });
            if (!accented) {
                EXPECT_EQ(std::vector<int32_t>(box, box + 4), std::vector<int32_t>(ends, ends + 4));
            }
        }
    }
    int32_t box[4] = {};
    EXPECT_FALSE(vfont3d_string_box(0, 0, " ,", box)) << "nothing drawn";
    EXPECT_FALSE(vfont3d_string_box(0, 0, "", box));
    EXPECT_FALSE(vfont3d_string_box(0, 0, nullptr, box));
}

TEST_F(VectorFont, MeasuresByTheCell)
{
    const struct {
        int32_t kind;
        const char* text;
        int16_t width, height;
    } cases[] = {{SIMFONT_VECTOR, "AB", 11, 8},
                 {SIMFONT_VECTOR_B, "AB", 11, 8},
                 {SIMFONT_SEGMENT, "ABC", 17, 8},
                 {SIMFONT_VECTOR, "A", 5, 8},
                 {SIMFONT_VECTOR, "", 0, 8}};
    for (const auto& c : cases) {
        int16_t width = -1, height = -1;
        simfont_text_size(c.kind, c.text, &width, &height);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
    vfont3d_init(8, 12, 2);
    int16_t width = 0, height = 0;
    simfont_text_size(SIMFONT_VECTOR, "AB", &width, &height);
    EXPECT_EQ(width, 18);
    EXPECT_EQ(height, 13);
}

TEST_F(VectorFont, ReadAtEveryInit)
{
    std::string text;
    for (int i = 0; i < VFONT_ENTRIES; ++i)
        text += (i == 0 ? "3 # A is the top only\n" : "0\n");
    write_font(text);
    vfont3d_init(5, 7, 1);
    EXPECT_EQ(vfont3d.glyphs[0], bit(16));
    EXPECT_EQ(vfont3d.glyphs[1], 0u);
}

TEST_F(VectorFont, HighBitsOfAMaskAreDropped)
{
    std::string text = "FF000001\n";
    for (int i = 1; i < VFONT_ENTRIES; ++i)
        text += "0\n";
    write_font(text);
    vfont3d_init(5, 7, 1);
    EXPECT_EQ(vfont3d.glyphs[0], bit(0));
}

TEST_F(VectorFont, MissingOrShortFileStops)
{
    fs::remove(temp / "data" / "3dfont.dat");
    EXPECT_EQ(expect_game_stop([] { vfont3d_init(5, 7, 1); }), "Can't open file 3dfont.dat in vfont3d.cpp at 115");
    std::string forty_seven;
    for (int i = 0; i < VFONT_ENTRIES - 1; ++i)
        forty_seven += "1 ";
    const struct {
        const char* name;
        std::string text;
        int glyphs;  // read before the stop
    } cases[] = {
        {"47 numbers", forty_seven, 47},
        {"empty", "", 0},
        {"a word among the numbers", "1 2 3 four 5", 4},  // the "f" of "four" is a hex digit
        {"a quoted string", "\"1\"", 0},
    };
    for (const auto& c : cases) {
        write_font(c.text);
        // The first line as the module gives it, then the file and what is wrong with it.
        EXPECT_EQ(expect_game_stop([] { vfont3d_init(5, 7, 1); }),
                  "vfont3d.cpp 148\n3dfont.dat: holds " + std::to_string(c.glyphs) +
                      " of its 48 glyphs (cut short, or a word among the hex numbers)")
            << c.name;
    }
}
}  // namespace
