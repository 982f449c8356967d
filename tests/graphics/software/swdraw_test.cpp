// Software driver drawing entries on a headless screen: fills, lines, points, blits, polygons, locks, texture and span state.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "engine/base/list.h"
#include "raster/screenvertex.h"
#include "raster/raster_state.h"
#include "graphics/core/screen_fixture.h"

namespace {
// The bytes run blue, green, red, alpha, so full red has its 255 in the third place.
const uint8_t swdraw_red[4] = {0, 0, 255, 255};
const uint8_t white[4] = {255, 255, 255, 255};

using Pixel = std::pair<int, int>;

// Both pixel layouts: the parameter is the desktop's green width.
class DrawTest : public ScreenTest, public testing::WithParamInterface<int> {
protected:
    // Clears after opening the screen, so each test starts from a 32 × 24 target filled with the
    // black that drawn() compares against.
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(open_screen(32, 24, GetParam()));
        driver_slots.drv_clear_screen(black);
    }

    // With five green bits, red is 31 << 10 plus the alpha bit at the top, 0x7c00 + 0x8000 =
    // 0xfc00. With six there is no separate alpha bit and red is 31 << 11 = 0xf800.
    uint16_t red_pixel() const { return GetParam() == 5 ? 0xfc00 : 0xf800; }
    uint16_t black_pixel() const { return GetParam() == 5 ? 0x8000 : 0x0000; }

    // The pixels that differ from the cleared screen.
    std::set<Pixel> drawn()
    {
        // Reads whatever target is current, at that target's own size. A pixel drawn in the clear
        // colour cannot be told from one left alone, so the tests draw in other colours.
        std::set<Pixel> out;
        const std::vector<uint16_t> pixels = target_pixels();
        for (int y = 0; y < render_target->height; ++y)
            for (int x = 0; x < render_target->width; ++x)
                if (pixels[static_cast<size_t>(y) * render_target->width + x] != black_pixel())
                    out.insert({x, y});
        return out;
    }

    static constexpr uint8_t black[4] = {0, 0, 0, 255};
};

TEST_P(DrawTest, FillRectCoversRightAndBottomExclusive)
{
    driver_slots.drv_fill_rect(2, 3, 5, 5, swdraw_red);
    EXPECT_EQ(drawn(), (std::set<Pixel>{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(target_pixel(2, 3), red_pixel());
}

TEST_P(DrawTest, EmptyFillDrawsNothingAndTakesNoLock)
{
    // Top and bottom are both 3, which leaves no rows; the call has to return before it takes the
    // surface lock.
    driver_slots.drv_fill_rect(2, 3, 9, 3, swdraw_red);
    EXPECT_TRUE(drawn().empty());
    EXPECT_TRUE(list_first(screen_surface.lock_list) == nullptr);
}

TEST_P(DrawTest, FillsAreClippedToTheSurface)
{
    // The rectangle reaches to 40, 30 on a target of 32 × 24, so just the 2 × 2 corner is left.
    driver_slots.drv_fill_rect(30, 22, 40, 30, swdraw_red);
    EXPECT_EQ(drawn(), (std::set<Pixel>{{30, 22}, {31, 22}, {30, 23}, {31, 23}}));
}

TEST_P(DrawTest, ClearRowsFillsWholeRows)
{
    driver_slots.drv_clear_rows(1, 2, swdraw_red);
    EXPECT_EQ(drawn().size(), 64u);
}

// The clear covers an off-screen target smaller than the screen exactly, not the screen's height.
TEST_P(DrawTest, ClearScreenUsesTheTargetsOwnSize)
{
    sSurface* const small = create_surface(0, 8, 4, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(small, nullptr);
    sSurface* const previous = driver_slots.drv_set_render_target(small);
    driver_slots.drv_clear_screen(swdraw_red);
    const std::vector<uint16_t> pixels = target_pixels();
    EXPECT_EQ(pixels.size(), 32u);
    for (const uint16_t p : pixels)
        EXPECT_EQ(p, red_pixel());
    // The old target goes back before the small surface is freed, so that the driver is not left
    // drawing into freed memory. The screen must then still be clear, which shows that the fill
    // went to the small target alone.
    driver_slots.drv_set_render_target(previous);
    free_surface(small);
    EXPECT_TRUE(drawn().empty());
}

TEST_P(DrawTest, LinesDrawBothEnds)
{
    // Lines step along their longer axis and round the other one. From 0,0 to 3,1 the rows are 0,
    // 1/3, 2/3 and 1, giving 0, 0, 1, 1. An exact half stays on the side of the start: from 1,4 to
    // 2,0 the column at row 2 is 1.5 and is drawn at 1.
    const struct {
        int x0, y0, x1, y1;
        std::set<Pixel> pixels;
    } cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {1, 4, 2, 0, {{1, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},  // steep, upwards
        {5, 5, 5, 7, {{5, 5}, {5, 6}, {5, 7}}},
        {4, 2, 7, 2, {{4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {6, 6, 6, 6, {{6, 6}}},
    };
    for (const auto& c : cases) {
        driver_slots.drv_clear_screen(black);
        driver_slots.drv_line(c.x0, c.y0, c.x1, c.y1, swdraw_red);
        EXPECT_EQ(drawn(), c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST_P(DrawTest, LinesLeavingTheTargetAreCut)
{
    driver_slots.drv_line(-2, 0, 1, 0, swdraw_red);
    // The slope is that of the whole line, not of the part inside: column 31 lies at row 22.5 and
    // stays on 22. Columns 32 and up are dropped, not moved to the edge.
    driver_slots.drv_line(30, 22, 34, 24, swdraw_red);
    EXPECT_EQ(drawn(), (std::set<Pixel>{{0, 0}, {1, 0}, {30, 22}, {31, 22}}));
}

TEST_P(DrawTest, HorizontalLines)
{
    // The end column is exclusive, so 3 to 3 is empty and 3 to 6 covers three pixels. This differs
    // from drv_line, which draws both ends.
    driver_slots.drv_hline(3, 3, 1, swdraw_red);
    EXPECT_TRUE(drawn().empty());
    driver_slots.drv_hline(3, 6, 1, swdraw_red);
    EXPECT_EQ(drawn(), (std::set<Pixel>{{3, 1}, {4, 1}, {5, 1}}));
    driver_slots.drv_clear_screen(black);
    // The pattern is read from its highest bit down, one bit a pixel, so 0xa000 sets columns 0 and
    // 2. Note the order of arguments: the row comes second here but third in drv_hline.
    driver_slots.drv_pattern_hline(0, 2, 5, 0xa000, swdraw_red);  // 1010 0...
    EXPECT_EQ(drawn(), (std::set<Pixel>{{0, 2}, {2, 2}}));
}

TEST_P(DrawTest, PointsShiftQuarterPixelsArithmetically)
{
    ScreenVertex vertices[3] = {};
    // Vertices are in quarter pixels: 6 and 9 shift to column 1, row 2. For the -1 below, a
    // division would round to 0 and draw a pixel on the screen, while the shift gives -1, which is
    // outside.
    vertices[0].x = 6;
    vertices[0].y = 9;
    vertices[1].x = -1;  // column -1: outside, not drawn
    vertices[1].y = 0;
    vertices[2].x = 4 * 31 + 3;
    vertices[2].y = 4 * 23;
    for (ScreenVertex& v : vertices)
        std::memcpy(v.colour, swdraw_red, 4);
    driver_slots.drv_points(3, vertices);
    EXPECT_EQ(drawn(), (std::set<Pixel>{{1, 2}, {31, 23}}));
    EXPECT_EQ(target_pixel(1, 2), red_pixel());
}

TEST_P(DrawTest, ColouredPoints)
{
    // Pairs of whole pixels this time, not quarters. The last lies one column past the right edge;
    // written without a check it would land in column 0 of the next row.
    const int32_t points[] = {0, 0, 5, 6, 32, 0};
    const uint8_t* colours[] = {swdraw_red, white, swdraw_red};
    driver_slots.drv_points_coloured(3, points, colours);
    EXPECT_EQ(drawn(), (std::set<Pixel>{{0, 0}, {5, 6}}));
    EXPECT_EQ(target_pixel(5, 6), GetParam() == 5 ? 0xffff : 0xffff);
}

TEST_P(DrawTest, ScreenLinesAreClippedToTheClipWindow)
{
    // Both ends of the clip window are inclusive, so of a line reaching column 20 the columns 2 to
    // 10 remain, nine pixels.
    gfx_set_clip(2, 10, 0, 23);
    ScreenVertex v[3] = {};
    v[0].x = 0;
    v[0].y = 4;
    v[1].x = 4 * 20;
    v[1].y = 4;
    v[2].x = 0;  // odd vertex without a partner
    for (ScreenVertex& vertex : v)
        std::memcpy(vertex.colour, swdraw_red, 4);
    // Vertices are taken two at a time, in quarter pixels; the third has no partner and must draw
    // nothing.
    driver_slots.drv_lines(3, v);
    std::set<Pixel> expected;
    for (int x = 2; x <= 10; ++x)
        expected.insert({x, 1});
    EXPECT_EQ(drawn(), expected);
}

TEST_P(DrawTest, FlatTriangleAndQuad)
{
    // Row y covers columns 0 to y, and row 4 stays empty: polygons leave out their bottom row but
    // include their right-hand column. The quad below shows the same with columns 10 to 13 and
    // rows 2 to 4.
    const int32_t triangle[] = {0, 0, 4, 4, 0, 4};
    driver_slots.drv_fill_polygon(3, triangle, swdraw_red);
    EXPECT_EQ(drawn(),
              (std::set<Pixel>{{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    driver_slots.drv_clear_screen(black);
    const int32_t quad[] = {10, 2, 13, 2, 13, 5, 10, 5};
    driver_slots.drv_fill_polygon(4, quad, swdraw_red);
    std::set<Pixel> expected;
    for (int y = 2; y < 5; ++y)
        for (int x = 10; x <= 13; ++x)
            expected.insert({x, y});
    EXPECT_EQ(drawn(), expected);
}

TEST_P(DrawTest, FlatPolygonOnOneRow)
{
    // With no height the rule of leaving out the bottom row would draw nothing, yet a flat polygon
    // gives one row. It spans the smallest to the largest x, 3 to 8, whatever the order of the
    // corners.
    const int32_t points[] = {3, 7, 8, 7, 5, 7};
    driver_slots.drv_fill_polygon(3, points, swdraw_red);
    std::set<Pixel> expected;
    for (int x = 3; x <= 8; ++x)
        expected.insert({x, 7});
    EXPECT_EQ(drawn(), expected);
}

// The last pixel of a row is width - 1: a span reaching the width or beyond stops there and never
// spills into the first pixel of the next row.
TEST_P(DrawTest, SpansPastTheRightEdgeStopAtTheLastColumn)
{
    const int32_t width = render_target->width;
    const int32_t quad[] = {28, 5, width + 8, 5, width + 8, 7, 28, 7};  // rows 5 and 6
    driver_slots.drv_fill_polygon(4, quad, swdraw_red);
    std::set<Pixel> expected;
    for (int y = 5; y <= 6; ++y)
        for (int x = 28; x < width; ++x)
            expected.insert({x, y});
    EXPECT_EQ(drawn(), expected);

    driver_slots.drv_clear_screen(black);
    gfx_set_render_mode(2);  // holds the target lock the row fillers write through
    fill_span_16(width - 2, width, 9, red_pixel());
    // The ends are given right to left and the first is past the edge: they are put in order and
    // cut, leaving only column 31.
    fill_span_16(width + 3, width - 1, 10, red_pixel());
    gfx_set_render_mode(1);
    EXPECT_EQ(drawn(), (std::set<Pixel>{{width - 2, 9}, {width - 1, 9}, {width - 1, 10}}));
}

TEST_P(DrawTest, KeyedBlits)
{
    // Keyed copies between textures go by this bit: the top bit in the 555 layout, the lowest
    // green bit in 565.
    const uint16_t alpha_bit = GetParam() == 5 ? 0x8000 : 0x0020;
    // An unkeyed copy takes every pixel. A keyed copy between plain surfaces skips pixels of 0,
    // and one between textures skips those without the alpha bit. If only one side is a texture
    // nothing is copied, even where the pixel would pass either test.
    const struct {
        uint16_t source_flags, destination_flags;
        uint32_t flags;
        uint16_t source_pixel;
        bool copied;
    } cases[] = {
        {0, 0, 0, 0, true},
        {0, 0, 1, 0, false},
        {0, 0, 1, 0x1234, true},
        {SURFACE_TEXTURE, SURFACE_TEXTURE, 1, static_cast<uint16_t>(0x0001 | alpha_bit), true},
        {SURFACE_TEXTURE, SURFACE_TEXTURE, 1, 0x0001, false},
        {SURFACE_TEXTURE, 0, 1, static_cast<uint16_t>(0x0001 | alpha_bit), false},  // one side only: nothing
        {0, SURFACE_TEXTURE, 1, 0x1234, false},
    };
    for (const auto& c : cases) {
        sSurface* const source = create_surface(c.source_flags, 4, 4, 0, 0, 0, nullptr, nullptr);
        sSurface* const destination = create_surface(c.destination_flags, 4, 4, 0, 0, 0, nullptr, nullptr);
        ASSERT_TRUE(source && destination);
        // Index 5 is column 1, row 1 of a surface 4 wide, the single pixel the blit covers. The
        // 0x5555 put in the destination is no case's source value, so a skipped pixel can be told
        // from a copied one.
        source->driver_data->levels[0][5] = c.source_pixel;
        destination->driver_data->levels[0][5] = 0x5555;
        const int32_t rect[4] = {1, 1, 1, 1};
        driver_slots.drv_blit_a(source, 0, rect, destination, 0, 1, 1, c.flags);
        EXPECT_EQ(destination->driver_data->levels[0][5], c.copied ? c.source_pixel : 0x5555)
            << "flags " << c.source_flags << "/" << c.destination_flags << " keyed " << c.flags << " pixel "
            << c.source_pixel;
        free_surface(source);
        free_surface(destination);
    }
}

TEST_P(DrawTest, ScaledBlits)
{
    // The source column is x * source width / destination width, rounded down: from 3 to 2 wide,
    // columns 0 and 1 take 0 and 3 / 2 = 1. Rows follow the same table, since the rectangles are
    // square.
    const struct {
        int source_width, width;
        std::vector<uint16_t> columns;
    } cases[] = {
        {4, 2, {0, 2}},
        {2, 4, {0, 0, 1, 1}},
        {3, 2, {0, 1}},
        {4, 4, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        sSurface* const source = create_surface(0, 8, 8, 0, 0, 0, nullptr, nullptr);
        sSurface* const destination = create_surface(0, 8, 8, 0, 0, 0, nullptr, nullptr);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                source->driver_data->levels[0][y * 8 + x] = static_cast<uint16_t>(x + 16 * y);
        // A position followed by a size, not two corners.
        const int32_t from[4] = {0, 0, c.source_width, c.source_width};
        const int32_t to[4] = {0, 0, c.width, c.width};
        driver_slots.drv_blit_c(source, 0, from, destination, 0, to);
        for (int y = 0; y < c.width; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(destination->driver_data->levels[0][y * 8 + x], c.columns[x] + 16 * c.columns[y])
                    << c.source_width << " to " << c.width << " at " << x << "," << y;
        free_surface(source);
        free_surface(destination);
    }
}

TEST_P(DrawTest, CopiesToTheScreenAreClippedToTheClipWindow)
{
    sSurface* const source = create_surface(0, 10, 10, 0, 0, 0, nullptr, nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source->driver_data->levels[0][y * 10 + x] = static_cast<uint16_t>(0x100 + x + 16 * y);
    // At -3, -3 only 7 × 7 = 49 pixels are visible, and the source's pixel 3, 3 arrives at 0, 0:
    // cutting must move the source along with the destination. The 0x100 in each pixel keeps it
    // distinct from the cleared screen.
    copy_surface_rect(source, 0, 0, 10, 10, nullptr, -3, -3, 0);
    EXPECT_EQ(drawn().size(), 49u);
    EXPECT_EQ(target_pixel(0, 0), 0x100 + 3 + 16 * 3);
    EXPECT_EQ(target_pixel(6, 6), 0x100 + 9 + 16 * 9);
    free_surface(source);
}

// Mode 3D takes the target lock; leaving it, presenting or a new target drop it.
TEST_P(DrawTest, TargetLockRules)
{
    gfx_set_render_mode(2);
    EXPECT_TRUE(software_target_locked());
    EXPECT_TRUE(raster_state().target_lock.locked);
    gfx_set_render_mode(1);
    EXPECT_FALSE(software_target_locked());
    // Drawing outside 3D mode takes the lock as well and keeps it after the call, so it is still
    // held when the target changes below.
    driver_slots.drv_point(1, 1, swdraw_red);
    EXPECT_TRUE(software_target_locked());
    sSurface* const other = create_surface(0, 8, 8, 0, 0, 0, nullptr, nullptr);
    // The change must release the old target's lock, not just forget it, so the screen's lock list
    // is checked too.
    sSurface* const previous = driver_slots.drv_set_render_target(other);
    EXPECT_EQ(previous, &screen_surface);
    EXPECT_FALSE(software_target_locked());
    EXPECT_TRUE(list_first(screen_surface.lock_list) == nullptr);
    driver_slots.drv_set_render_target(previous);
    driver_slots.drv_point(1, 1, swdraw_red);
    gfx_flip();
    EXPECT_FALSE(software_target_locked());
    free_surface(other);
}

TEST_P(DrawTest, TextureState)
{
    sSurface* const texture = create_surface(SURFACE_TEXTURE, 64, 32, 2, 0, 0, nullptr, nullptr);
    ASSERT_NE(texture, nullptr);
    render_flags_active |= RENDER_TEXTURED;
    mode_words_active[1] = 1;
    driver_slots.drv_set_texture(texture, 1);
    // A reference to the driver's own state, so the checks after the later calls see the new
    // values without fetching it again.
    const SoftwareTextureState& t = software_texture_state();
    EXPECT_EQ(t.surface, texture);
    EXPECT_EQ(t.level, 0);
    EXPECT_EQ(t.width, 64);
    EXPECT_EQ(t.height, 32);
    // The sizes are powers of two, so size - 1 wraps a coordinate by masking, and a row starts at
    // v << shift. With 64 × 32 texels an index needs 11 bits; high_mask has the bits above those.
    EXPECT_EQ(t.u_mask, 63u);
    EXPECT_EQ(t.v_mask, 31u);
    EXPECT_EQ(t.shift, 6);
    EXPECT_EQ(t.high_mask, ~((32u << 6) - 1));
    EXPECT_EQ(raster_state().texture_state.width, 64);
    EXPECT_TRUE(list_first(texture->lock_list) == nullptr);  // the texture lock is off the list
    // With 1 in this word the full-size level was used although level 1 was asked for; with 4 the
    // request is followed, giving a width of 32 and a shift of 5.
    mode_words_active[1] = 4;
    driver_slots.drv_set_texture(texture, 1);
    EXPECT_EQ(t.width, 32);
    EXPECT_EQ(t.shift, 5);
    render_flags_active &= ~RENDER_TEXTURED;
    driver_slots.drv_set_texture(texture, 0);
    EXPECT_EQ(software_texture_state().surface, nullptr);
    EXPECT_EQ(raster_state().texture_state.texels, nullptr);
    render_flags_active |= RENDER_TEXTURED;
    driver_slots.drv_set_texture(texture, 0);
    free_surface(texture);  // freeing the current texture leaves no texture
    EXPECT_EQ(software_texture_state().surface, nullptr);
}

// Clearing a texture that is clear already changes nothing; a texture set afterwards, or one set on
// the rasteriser alone (as benchmarks do), is cleared again by the next clear.
TEST_P(DrawTest, ClearingAClearTextureLeavesItClear)
{
    sSurface* const texture = create_surface(SURFACE_TEXTURE, 64, 32, 2, 0, 0, nullptr, nullptr);
    ASSERT_NE(texture, nullptr);
    render_flags_active |= RENDER_TEXTURED;
    mode_words_active[1] = 1;
    // The driver and the rasteriser each keep a record of the texture, and a clear must empty
    // both. Leftover texels in the rasteriser could point into a surface that has since been
    // freed.
    const auto cleared = [] {
        const SoftwareTextureState& t = software_texture_state();
        const TextureState& r = raster_state().texture_state;
        return t.surface == nullptr && t.width == 0 && t.height == 0 && t.texture_lock.base == nullptr &&
               r.texels == nullptr && r.width == 0 && r.height == 0 && r.u_mask == 0;
    };
    // The second round shows that setting a texture ends the state in which a further clear can be
    // skipped.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        driver_slots.drv_set_texture(texture, 0);
        EXPECT_EQ(software_texture_state().surface, texture);
        EXPECT_EQ(raster_state().texture_state.width, 64);
        driver_slots.drv_set_texture(nullptr, 0);
        EXPECT_TRUE(cleared());
        driver_slots.drv_set_texture(nullptr, 0);
        EXPECT_TRUE(cleared()) << "cleared twice";
    }
    const uint16_t texels[16] = {};
    // The driver's record still says that no texture is set, so a clear that looked only there
    // would skip its work and leave these texels in place.
    raster_set_texture(texels, 4, 4);
    driver_slots.drv_set_texture(nullptr, 0);
    EXPECT_TRUE(cleared()) << "a texture set on the rasteriser alone";
    render_flags_active &= ~RENDER_TEXTURED;
    // With texturing switched off, passing a texture counts as passing none.
    driver_slots.drv_set_texture(texture, 0);
    EXPECT_TRUE(cleared()) << "textures off";
    free_surface(texture);
}

TEST_P(DrawTest, SpanModeWords)
{
    // The order of the cases matters. When translucency ends up off, the other words keep their
    // last values, so the fifth case and those after it still expect the additive 1 set by the
    // fourth.
    const struct {
        uint32_t flags;
        int32_t code;
        SpanModeState words;
    } cases[] = {
        {RENDER_TRANSLUCENT, 1, {1, 0, 1, 0}},
        {RENDER_TRANSLUCENT, 2, {1, 0, 1, 0}},
        {RENDER_TRANSLUCENT, 3, {1, 0, 1, 0}},
        {RENDER_TRANSLUCENT | RENDER_ADDITIVE, 3, {1, 1, 0, 0}},
        {RENDER_TRANSLUCENT | RENDER_ADDITIVE, 0, {0, 1, 0, 0}},  // only span_translucent changes
        {RENDER_TRANSLUCENT, -1, {0, 1, 0, 0}},
        {0, 1, {0, 1, 0, 0}},
    };
    // Begins in the additive state, so the first case has to switch additive off and average on
    // rather than find them so.
    render_flags_active = RENDER_TRANSLUCENT | RENDER_ADDITIVE;
    poly_alpha_code = 3;
    driver_slots.drv_span_mode();
    for (const auto& c : cases) {
        if (c.flags == RENDER_TRANSLUCENT && c.code == 1) {
            render_flags_active = 0;  // fresh words for the first case
        }
        render_flags_active = c.flags;
        poly_alpha_code = c.code;
        driver_slots.drv_span_mode();
        const SpanModeState words = software_span_words();
        EXPECT_EQ(words.span_translucent, c.words.span_translucent) << c.flags << " code " << c.code;
        EXPECT_EQ(words.span_additive, c.words.span_additive) << c.flags << " code " << c.code;
        EXPECT_EQ(words.span_average, c.words.span_average) << c.flags << " code " << c.code;
        // The rasteriser holds its own copy of the words, which has to follow the driver's.
        EXPECT_EQ(raster_state().span_words.span_translucent, c.words.span_translucent);
    }
    // The code is a global that outlives the test; -1 leaves translucency off, as the sixth case
    // shows.
    poly_alpha_code = -1;
}

// Each test runs once for 5 and once for 6 green bits, and the layout's name becomes part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Layouts, DrawTest, testing::Values(5, 6),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 5 ? "rgb555" : "rgb565"; });
}  // namespace
