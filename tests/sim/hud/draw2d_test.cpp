/*
 * Tests the 2D drawing primitives at two levels. The first fixture swaps the driver's entries for
 * recorders, which append a line of text to `calls` and the full vertices to `polygons`, so that a
 * test can compare the exact order of driver calls, the positions and the texture coordinates. The
 * second fixture leaves the software screen's driver in place and judges the result by the pixels
 * read back from the render target. The recordings, the HUD sheet pointer, the renderer number and
 * the clip window are globals: the set-up gives them known values, and a test that makes a second
 * drawing clears the recordings itself first. Expected corner orders depend on the clipper, which
 * turns a polygon's point list as it works.
 */
#include "sim/hud/draw2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/gameopts.h"
#include "graphics/core/driver.h"
#include "engine/files/fileio.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surffile.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/pixelformat.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "kit/simkit.h"
#include "platform/core/vfs.h"
#include "raster/screenvertex.h"
#include "sim/hud/hudlayout.h"
#include "test_support.h"
#include "kit/colours.h"
#include "hud/one_texel_sheet.h"

namespace {
// The bytes run blue, green, red, alpha. This is the translucent case of the tests: it gives
// vertex flags 3, where opaque green gives 2.
constexpr uint8_t red_half[4] = {0, 0, 255, 128};

// The two recorded textures have sizes but no texels of their own: the recorders tell them apart
// by address, and the primitives need their width and height to turn texels into texture
// coordinates.
sSurface hud_sheet;
sSurface picture;

// Every driver entry the primitives use, in order: "texture hud", "texture none", "polygon 4: x,y ...",
// "line x,y x,y", "points 1: x,y" (quarter pixels), "blit ...".
std::vector<std::string> calls;
// One entry for each polygon, line or points call, with the whole vertices. `calls` holds
// positions alone, so colours, flags and texture coordinates are checked here.
std::vector<std::vector<ScreenVertex>> polygons;

std::string texture_name(const sSurface* s)
{
    return s == &hud_sheet ? "hud" : s == &picture ? "picture" : s ? "other" : "none";
}
// Vertex positions are in quarter pixels, so a corner at pixel (20, 30) is written "80,120".
std::string xy(const ScreenVertex& v) { return std::to_string(v.x) + "," + std::to_string(v.y); }

// The integer argument is dropped, so these tests do not show which value a primitive passes for
// it.
int32_t record_texture(sSurface* s, int32_t)
{
    calls.push_back("texture " + texture_name(s));
    return 1;
}
// The vertices are copied, not kept by pointer, because the array belongs to the caller and may be
// gone or filled anew by the time a test looks.
void record_polygon(int32_t count, const ScreenVertex* v)
{
    std::string text = "polygon " + std::to_string(count) + ":";
    for (int32_t i = 0; i < count; ++i)
        text += " " + xy(v[i]);
    calls.push_back(text);
    polygons.emplace_back(v, v + count);
}
// A line is stored as a polygon of two vertices, so that tests read its colour word and flags in
// the same way.
void record_screen_line(const ScreenVertex* a, const ScreenVertex* b)
{
    calls.push_back("line " + xy(*a) + " " + xy(*b));
    polygons.push_back({*a, *b});
}
// The text names the first point alone, and reads it without a check, so the count must be at
// least 1.
void record_points(int32_t count, const ScreenVertex* v)
{
    calls.push_back("points " + std::to_string(count) + ": " + xy(v[0]));
    polygons.emplace_back(v, v + count);
}
// Writes the four numbers of the source rectangle, then the four of the target. The surfaces and
// the integer arguments are ignored, which lets a test pass null surfaces.
void record_blit(sSurface*, int32_t, const int32_t* from, sSurface*, int32_t, const int32_t* to)
{
    std::string text = "blit";
    for (int i = 0; i < 4; ++i)
        text += " " + std::to_string(from[i]);
    for (int i = 0; i < 4; ++i)
        text += " " + std::to_string(to[i]);
    calls.push_back(text);
}

// The quarter-pixel positions of pixel points, as the recorder writes them.
std::string quarters(std::initializer_list<std::pair<int32_t, int32_t>> points)
{
    // A space goes before each point, as in the polygon recorder, so the result can follow
    // "polygon 4:" directly. The points must be given in the order in which the clipper leaves
    // them.
    std::string text;
    for (const auto& [x, y] : points)
        text += " " + std::to_string(4 * x) + "," + std::to_string(4 * y);
    return text;
}

class Draw2d : public SimTest {
protected:
    // The base set-up and the reset of the 2D state come first and the recorders go in afterwards,
    // so that neither can put other driver entries over them.
    void SetUp() override
    {
        SimTest::SetUp();
        draw2d_reset();
        calls.clear();
        polygons.clear();
        hud_sheet = sSurface{};
        hud_sheet.width = hud_sheet.height = 128;
        picture = sSurface{};
        picture.width = 64;
        picture.height = 32;
        hud_texture = &hud_sheet;
        driver_slots.drv_set_texture = record_texture;
        driver_slots.drv_draw_polygon = record_polygon;
        driver_slots.drv_screen_line = record_screen_line;
        driver_slots.drv_points = record_points;
        driver_slots.drv_blit_c = record_blit;
        // Renderer 0 tints one white texel with the wanted colour; renderer 3, used further down,
        // picks a ready coloured swatch of the sheet instead.
        renderer_id = 0;
        // The bounds are left, right, top, bottom, and the last pixel is included: a window of 64
        // by 48. This sets both the clip window and the view window, while the tests' gfx_set_clip
        // moves the clip window and leaves the view, a difference that the line test relies on.
        gfx_set_clip_and_view(0, 63, 0, 47);
    }
    void TearDown() override
    {
        hud_texture = nullptr;
        renderer_id = 0;
        SimTest::TearDown();
    }
};

// The window's bounds belong to it, yet a polygon that merely touches one from outside, with its
// largest x at 10, has no area inside and is dropped. Fewer than three points draw nothing either.
TEST_F(Draw2d, FlatPolygonsAreClippedInXThenInY)
{
    gfx_set_clip(10, 50, 10, 40);
    // The triangle inside shows the turning: (20,20), (30,20), (25,30) becomes (25,30), (20,20),
    // (30,20) after the x pass and (30,20), (25,30), (20,20) after the y pass. A change to the
    // number or direction of the passes changes all these expected orders, though the shapes stay
    // the same.
    const struct {
        const char* name;
        std::vector<int32_t> points;
        std::string drawn;  // "" for nothing
    } cases[] = {
        // Each pass starts with the edge from the last point to the first, so the order turns.
        {"inside", {20, 20, 30, 20, 25, 30}, "polygon 3:" + quarters({{30, 20}, {25, 30}, {20, 20}})},
        {"across the left edge",
         {0, 20, 20, 20, 20, 30, 0, 30},
         "polygon 4:" + quarters({{10, 30}, {10, 20}, {20, 20}, {20, 30}})},
        {"across a corner",
         {0, 0, 20, 0, 20, 20, 0, 20},
         "polygon 4:" + quarters({{10, 20}, {10, 10}, {20, 10}, {20, 20}})},
        {"across all four edges",
         {0, 0, 60, 0, 60, 50, 0, 50},
         "polygon 4:" + quarters({{10, 40}, {10, 10}, {50, 10}, {50, 40}})},
        {"wholly outside", {0, 0, 5, 0, 5, 5}, ""},
        {"left of the window up to its edge", {0, 20, 10, 20, 10, 30}, ""},
        {"two points", {20, 20, 30, 30}, ""},
    };
    for (const auto& c : cases) {
        calls.clear();
        draw2d_polygon(static_cast<int32_t>(c.points.size() / 2), c.points.data(), green);
        const std::vector<std::string> expected =
            c.drawn.empty() ? std::vector<std::string>{} : std::vector<std::string>{"texture hud", c.drawn};
        EXPECT_EQ(calls, expected) << c.name << ": nothing drawn leaves the texture alone";
    }
}

TEST_F(Draw2d, VerticesTintTheWhiteTexelAndCarryTheirFlags)
{
    // Any value but 0 will do: the check at the end of the test shows that drawing a flat polygon
    // puts the shift back to 0.
    view_depth_shift = 7;
    const int32_t triangle[] = {1, 1, 9, 1, 5, 9};
    const struct {
        const uint8_t* colour;
        uint32_t flags;
    } cases[] = {{white, 0}, {green, 2}, {red_half, 3}};
    // White needs no tint and has no flags, opaque green has 2, and the half transparent red has
    // 3, the tint together with the bit for translucency.
    for (const auto& c : cases) {
        polygons.clear();
        draw2d_polygon(3, triangle, c.colour);
        ASSERT_EQ(polygons.size(), 1u);
        for (const ScreenVertex& v : polygons[0]) {
            // On a sheet of 128 texels one texel spans 65536 / 128 = 512 units. 0xC400 is 50176 =
            // 98 x 512 and 0xA400 is 41984 = 82 x 512: texel (98, 82), the one that is white on
            // the sheet of the on-screen tests.
            EXPECT_EQ(v.u, 0xC400);
            EXPECT_EQ(v.v, 0xA400);
            EXPECT_EQ(v.flags, c.flags);
            EXPECT_EQ(std::vector<uint8_t>(v.colour, v.colour + 4), std::vector<uint8_t>(c.colour, c.colour + 4));
            EXPECT_EQ(v.second_colour, 0xFFFFFFFFu) << "no fog";
        }
    }
    EXPECT_EQ(view_depth_shift, 0);
}

TEST_F(Draw2d, PolygonsOfMoreCornersThanTheDriverFillsGoAsAFan)
{
    // Each point has its own x, from 20 to 31, so that x alone tells which corner a recorded
    // vertex came from. The zigzag in y is harmless, as nothing is filled here.
    std::vector<int32_t> points;
    for (int i = 0; i < 12; ++i)
        points.insert(points.end(), {20 + i, 5 + (i % 2)});
    // A twelve-point polygon inside the window keeps its points, turned twice by one place.
    draw2d_polygon(12, points.data(), green);
    // After two turns the list starts with points 10, 11, 0, 1 and so on up to 9. The first piece
    // takes eight of them, 10 to 5; the second takes 10 again, then 5 to 9, which makes six. The
    // two corners used twice are the ends of the shared diagonal, hence 8 + 6 = 12 + 2.
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].size(), 8u);
    EXPECT_EQ(polygons[1].size(), 6u);
    EXPECT_EQ(polygons[1][0].x, polygons[0][0].x) << "both pieces start at the first point";
    EXPECT_EQ(polygons[1][1].x, polygons[0][7].x) << "and share the diagonal";
    EXPECT_EQ(polygons[1][5].x, 4 * 29) << "the last point of the clipped polygon";
}

TEST_F(Draw2d, SwatchIsTheNearestColourFirstOnTies)
{
    // The distance is the sum of the absolute differences of blue, green and red. Grey (128, 128,
    // 128) to violet (255, 0, 127) is 127 + 128 + 1 = 256, and orange and azure reach the same
    // sum, so the order of the swatch list decides. Reordering that list would change the colour
    // drawn for such ties.
    const struct {
        uint8_t blue, green, red, alpha;
        int32_t u, v;
    } cases[] = {
        {0, 255, 0, 255, 46080, 37888},      // green exactly
        {255, 0, 127, 10, 51200, 40488},     // violet, alpha ignored
        {255, 127, 0, 255, 51200, 43008},    // azure
        {0, 0, 0, 0, 46080, 43008},          // black
        {0, 200, 20, 255, 46080, 37888},     // nearest green
        {128, 128, 128, 255, 51200, 40488},  // grey: violet, orange and azure tie at 256; violet is listed first
        {0, 127, 127, 255, 48640, 43008},    // olive: orange (128) before black (254) and green (255)
    };
    for (const auto& c : cases) {
        const uint8_t colour[4] = {c.blue, c.green, c.red, c.alpha};
        int32_t u = 0, v = 0;
        draw2d_colour_swatch(colour, &u, &v);
        EXPECT_EQ(u, c.u) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
        EXPECT_EQ(v, c.v) << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
}

TEST_F(Draw2d, SwatchRendererDrawsFlatColoursFromTheSheetAndNoGouraud)
{
    // This renderer cannot tint, so a flat colour becomes the nearest swatch of the HUD sheet and
    // the alpha is lost. A polygon shaded between corner colours has no such swatch, and is left
    // out altogether, without even a texture call.
    renderer_id = 3;
    draw2d_fill_rect(2, 2, 6, 6, red_half);
    ASSERT_EQ(polygons.size(), 1u);
    for (const ScreenVertex& v : polygons[0]) {
        EXPECT_EQ(v.flags, 0u) << "a translucent colour draws opaque";
        EXPECT_EQ(v.colour[3], 255);
        // Pure red is 127 away from orange, whose green is 127, but 255 away from black and 383
        // from violet.
        EXPECT_EQ(v.u, 48640) << "red's nearest swatch is orange";
        EXPECT_EQ(v.v, 43008);
    }
    calls.clear();
    const int32_t a[2] = {1, 1}, b[2] = {9, 1}, c[2] = {5, 9};
    const int32_t* points[3] = {a, b, c};
    const uint8_t* colours[3] = {white, green, red_half};
    draw2d_gouraud_polygon(3, points, colours);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Draw2d, LerpColourTakesTheLongerAxisAndRoundsHalfAway)
{
    // Blue, green and alpha rise and red falls between these two, so each case shows both
    // directions. The expected numbers pin the rounding: rising channels land on the exact value,
    // while the falling red lands one above it, 101 half way from 200 to 0 and 1 at the far end.
    constexpr uint8_t from[4] = {0, 0, 200, 0};
    constexpr uint8_t to[4] = {100, 200, 0, 10};
    // The place along the edge is measured on the axis with the larger extent. In the second case
    // the point (1, -4) is 1/2 of the way in x but 4/10 in y, and the expected 40 out of 100 shows
    // that y was taken. An edge without length has no place to measure, so it gives the middle
    // colour.
    const struct {
        const char* name;
        int32_t x0, y0, x1, y1, mx, my;
        uint8_t out[4];
    } cases[] = {
        {"mostly x", 0, 0, 10, 2, 5, 1, {50, 100, 101, 5}},
        {"mostly y, negative extent", 0, 0, 2, -10, 1, -4, {40, 80, 121, 4}},
        {"exactly diagonal: its own place on the edge", 0, 0, 10, 10, 3, 3, {30, 60, 141, 3}},
        {"no length: the middle", 5, 5, 5, 5, 5, 5, {50, 100, 101, 5}},
        {"far end", 0, 0, -8, 3, -8, 3, {100, 200, 1, 10}},
    };
    for (const auto& c : cases) {
        const int32_t a[2] = {c.x0, c.y0}, b[2] = {c.x1, c.y1}, m[2] = {c.mx, c.my};
        uint8_t out[4] = {};
        draw2d_lerp_colour(a, b, m, from, to, out);
        EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>(c.out, c.out + 4)) << c.name;
    }
}

TEST_F(Draw2d, GouraudClipGivesMovedPointsTheColourOfTheirPlace)
{
    // Only the left bound cuts the triangle, so both new points lie at x 10, one on each edge that
    // ends in the black corner.
    gfx_set_clip(10, 50, 0, 47);
    constexpr uint8_t black[4] = {0, 0, 0, 255};
    constexpr uint8_t bright[4] = {200, 100, 40, 255};
    const int32_t a[2] = {0, 20}, b[2] = {40, 20}, c[2] = {40, 30};
    const int32_t* points[3] = {a, b, c};
    const uint8_t* colours[3] = {black, bright, bright};
    draw2d_gouraud_polygon(3, points, colours);
    ASSERT_EQ(polygons.size(), 1u);
    std::vector<std::string> seen;
    // Joins position, blue.green.red and flags into one text per vertex. The second cut runs from
    // bright to black, so at three quarters its falling channels come out as 51.26.11, one above
    // the 50.25.10 of the rising edge, although both points are equally near the black corner.
    for (const ScreenVertex& v : polygons[0])
        seen.push_back(xy(v) + " " + std::to_string(v.colour[0]) + "." + std::to_string(v.colour[1]) + "." +
                       std::to_string(v.colour[2]) + " " + std::to_string(v.flags));
    // (0, 20)-(40, 20) cut at x 10: a quarter of the way; (40, 30)-(0, 20) cut at (10, 23): three quarters.
    EXPECT_EQ(seen, (std::vector<std::string>{"160,80 200.100.40 2", "160,120 200.100.40 2", "40,92 51.26.11 2",
                                              "40,80 50.25.10 2"}));
}

TEST_F(Draw2d, LinesAreClippedToTheViewWindow)
{
    gfx_set_clip(20, 30, 20, 30);  // the line ignores the 2D clip window
    // Lines are cut in quarter pixels against 0 to 255 across, so one that leaves on the right
    // ends at 255, the last quarter of pixel 63, while an end given at pixel 63 stays at 252. A
    // line that touches the window in a single place is drawn as one point instead.
    const struct {
        int32_t x0, y0, x1, y1;
        const char* drawn;  // "" for nothing
    } cases[] = {
        {10, 10, 20, 20, "line 40,40 80,80"},
        {10, 10, 100, 10, "line 40,40 255,40"},
        {100, 12, 10, 12, "line 255,48 40,48"},
        {5, -10, 5, 10, "line 20,0 20,40"},
        {-10, -10, 10, 10, "line 0,0 40,40"},
        {63, -10, 63, 10, "line 252,0 252,40"},
        {-10, 5, 0, 5, "points 1: 0,20"},
        {-10, -5, 0, 0, "points 1: 0,0"},
        {70, 5, 80, 5, ""},
        {5, 50, 5, 60, ""},
        {-20, 5, -1, 5, ""},
        {-10, 60, 0, 60, ""},
    };
    for (const auto& c : cases) {
        calls.clear();
        draw2d_line(c.x0, c.y0, c.x1, c.y1, red_half);
        // Lines are drawn without a texture, and the texture is unset even for a line that lies
        // wholly outside; flat polygons and rectangles make no driver call in that case.
        std::vector<std::string> expected = {"texture none"};
        if (*c.drawn)
            expected.push_back(c.drawn);
        EXPECT_EQ(calls, expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    polygons.clear();
    draw2d_line(1, 2, 3, 4, red_half);
    ASSERT_EQ(polygons.size(), 1u);
    // The colour's bytes 0, 0, 255, 128 form a word with alpha on top, then red, green and blue.
    EXPECT_EQ(polygons[0][0].second_colour, 0x80FF0000u) << "the fog word is the line colour";
    EXPECT_EQ(polygons[0][0].flags, 3u);
}

TEST_F(Draw2d, LineClipCarriesTheDepth)
{
    // The line crosses x 0 half way, so y and depth must both be the mean of the two ends: 40 and
    // 200. The vertex itself is altered in place, which is why the test reads `a` and not the
    // pointer.
    ScreenVertex a{}, b{};
    a.x = -40, a.y = 0, a.depth = 100;
    b.x = 40, b.y = 80, b.depth = 300;
    ScreenVertex* pa = &a;
    ScreenVertex* pb = &b;
    ASSERT_EQ(draw2d_clip_line(&pa, &pb), 2);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 40);
    EXPECT_EQ(a.depth, 200);
}

TEST_F(Draw2d, PointsOutsideTheClipWindowAreNotDrawn)
{
    gfx_set_clip(0, 63, 0, 47);
    // The first three points each lie one pixel beyond a bound; the other two are corner pixels of
    // the window and are kept. A dropped point makes no texture call, so just two pairs of calls
    // remain.
    for (const auto& [x, y] : {std::pair{-1, 5}, {64, 0}, {0, 48}, {63, 47}, {0, 0}})
        draw2d_point(x, y, white);
    EXPECT_EQ(calls, (std::vector<std::string>{"texture none", "points 1: 252,188", "texture none", "points 1: 0,0"}));
}

TEST_F(Draw2d, FilledRectanglesClampToTheClipWindow)
{
    gfx_set_clip(10, 50, 10, 40);
    // Corners may come in any order and are sorted first, then clamped. A rectangle that reaches
    // exactly to the bound, 0 to 10, is still sent, with no width, whereas one that ends at 9 is
    // dropped. The corners go clockwise from the top left and are not turned, unlike those of a
    // clipped polygon.
    const struct {
        int32_t x0, y0, x1, y1;
        std::string drawn;
    } cases[] = {
        {20, 30, 12, 15, "polygon 4:" + quarters({{12, 15}, {20, 15}, {20, 30}, {12, 30}})},
        {0, 0, 10, 20, "polygon 4:" + quarters({{10, 10}, {10, 10}, {10, 20}, {10, 20}})},
        {0, 0, 9, 20, ""},
        {51, 12, 60, 20, ""},
        {45, 35, 70, 70, "polygon 4:" + quarters({{45, 35}, {50, 35}, {50, 40}, {45, 40}})},
    };
    for (const auto& c : cases) {
        calls.clear();
        draw2d_fill_rect(c.x0, c.y0, c.x1, c.y1, green);
        const std::vector<std::string> expected =
            c.drawn.empty() ? std::vector<std::string>{} : std::vector<std::string>{"texture hud", c.drawn};
        EXPECT_EQ(calls, expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    calls.clear();
    draw2d_fill_rect_alpha(0, 0, 64, 48, red_half);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"texture hud", "polygon 4:" + quarters({{0, 0}, {64, 0}, {64, 48}, {0, 48}})}))
        << "the whole-screen wash is not clipped";
}

TEST_F(Draw2d, TexturedRectanglesCutTheTextureWithTheClip)
{
    gfx_set_clip(10, 50, 10, 40);
    // A width of 21 covers pixels 0 to 20, so the left bound at 10 cuts at half the width and u
    // starts at 32767. In the same way pixels 30 to 50 are cut at 40, and v ends at 32767. Without
    // this the picture would be squeezed into the visible part instead of being cut.
    draw2d_textured_rect(0, 30, 21, 21, &picture, green);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "texture picture");
    EXPECT_EQ(calls[1], "polygon 4:" + quarters({{10, 30}, {20, 30}, {20, 40}, {10, 40}}));
    EXPECT_EQ(calls[2], "texture none");
    std::vector<std::string> uv;
    for (const ScreenVertex& v : polygons[0])
        uv.push_back(std::to_string(v.u) + "," + std::to_string(v.v));
    EXPECT_EQ(uv, (std::vector<std::string>{"32767,0", "65535,0", "65535,32767", "32767,32767"}));
    EXPECT_EQ(polygons[0][0].second_colour, 0xFF00FF00u) << "tinted, fog word the colour";
    EXPECT_EQ(polygons[0][0].flags, 2u);

    calls.clear();
    polygons.clear();
    draw2d_sprite(20, 20, 8, 4, &picture);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0][2].u, 0xFFFF);
    EXPECT_EQ(polygons[0][2].v, 0xFFFF);
    EXPECT_EQ(polygons[0][0].flags, 0u);

    calls.clear();
    // The first sprite starts one pixel right of the window, the second has no width. Neither may
    // touch the texture.
    draw2d_sprite(51, 20, 8, 4, &picture);
    draw2d_sprite(20, 20, 0, 4, &picture);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Draw2d, TexelRectanglesOfOneColumnDrawAsTwo)
{
    // The vertices are copied out before the recordings are cleared, so that the two-pixel
    // rectangle can be compared with the one-pixel one.
    draw2d_texture_part(5, 6, 2, 8, 0, 64, 63, 109, &hud_sheet, green);
    const std::vector<ScreenVertex> two = polygons.at(0);
    polygons.clear();
    draw2d_texture_part(5, 6, 1, 8, 0, 64, 63, 109, &hud_sheet, green);
    const std::vector<ScreenVertex> one = polygons.at(0);
    ASSERT_EQ(one.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(xy(one[i]), xy(two[i]));
        EXPECT_EQ(one[i].u, two[i].u);
        EXPECT_EQ(one[i].v, two[i].v);
    }
    // fx0 0, fx1 63 x 65535 / 128 = 32255; fy0 32767, fy1 109 x 65535 / 128 = 55807.
    std::vector<std::string> uv;
    // The far edges come out one unit above the values worked out here, 32256 and 55808, while the
    // near edges keep theirs.
    for (const ScreenVertex& v : two)
        uv.push_back(std::to_string(v.u) + "," + std::to_string(v.v));
    EXPECT_EQ(uv, (std::vector<std::string>{"0,32767", "32256,32767", "32256,55808", "0,55808"}));

    polygons.clear();
    draw2d_texture_part_white(5, 6, 4, 4, 10, 10, 10, 10, &hud_sheet);
    ASSERT_EQ(polygons.size(), 1u);
    // Texel 10 to 10 would give a span of 0. The widening adds one unit and the usual extra unit
    // of the far edge another, which makes the 2.
    EXPECT_EQ(polygons[0][1].u - polygons[0][0].u, 2) << "an empty texel span is widened by one";
    EXPECT_EQ(polygons[0][0].flags, 0u);
}

TEST_F(Draw2d, WholeTextureRectangleIsNotClipped)
{
    gfx_set_clip(10, 50, 10, 40);
    // The far corner is the last pixel covered: -5 + 100 - 1 = 94 and -6 + 10 - 1 = 3. The texture
    // runs to 65534 here, not to the 65535 of the sprite.
    draw2d_texture_full(-5, -6, 100, 10, &picture);
    EXPECT_EQ(calls,
              (std::vector<std::string>{
                  "texture picture", "polygon 4:" + quarters({{-5, -6}, {94, -6}, {94, 3}, {-5, 3}}), "texture none"}));
    std::vector<std::string> uv;
    for (const ScreenVertex& v : polygons[0])
        uv.push_back(std::to_string(v.u) + "," + std::to_string(v.v));
    EXPECT_EQ(uv, (std::vector<std::string>{"0,0", "65534,0", "65534,65534", "0,65534"}));
}

TEST_F(Draw2d, TexturedEdgeClipCarriesUAndVAlongTheLongerAxis)
{
    gfx_set_clip(0, 63, 0, 47);
    // Each end holds x, y, u, v. The result is 0 when nothing is left, 1 here where the start was
    // moved and 2 where the end was. In the first case x 0 is a quarter of the way from -10 to 30:
    // y is 12.5, cut to 12, u is 10000 and v is 5000. Ends that meet give 0, so no division by a
    // zero length can arise.
    const struct {
        const char* name;
        int32_t start[4], end[4];
        int32_t result;
        int32_t out_start[4], out_end[4];
    } cases[] = {
        {"enters from the left",
         {-10, 10, 0, 0},
         {30, 20, 40000, 20000},
         1,
         {0, 12, 10000, 5000},
         {30, 20, 40000, 20000}},
        {"leaves on the right", {40, 0, 0, 0}, {80, 8, 65534, 800}, 2, {40, 0, 0, 0}, {63, 4, 37682, 460}},
        {"ends that meet", {5, 5, 0, 0}, {5, 5, 100, 100}, 0, {}, {}},
        {"wholly left", {-10, 0, 0, 0}, {-1, 40, 9, 9}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        // The clipper writes its results into its arguments, so it works on copies of the constant
        // cases.
        int32_t s[4], e[4];
        std::copy(c.start, c.start + 4, s);
        std::copy(c.end, c.end + 4, e);
        ASSERT_EQ(draw2d_clip_uv_x(s, e), c.result) << c.name;
        if (c.result == 0)
            continue;
        EXPECT_EQ(std::vector<int32_t>(s, s + 4), std::vector<int32_t>(c.out_start, c.out_start + 4)) << c.name;
        if (c.result == 2) {
            EXPECT_EQ(std::vector<int32_t>(e, e + 4), std::vector<int32_t>(c.out_end, c.out_end + 4)) << c.name;
        }
    }
    // Along y when the edge is steeper: (10, -20)-(14, 20) cut at y 0 is half way.
    int32_t s[4] = {10, -20, 0, 1000}, e[4] = {14, 20, 2000, 3000};
    ASSERT_EQ(draw2d_clip_uv_y(s, e), 1);
    EXPECT_EQ(std::vector<int32_t>(s, s + 4), (std::vector<int32_t>{12, 0, 1000, 2000}));
}

// A projection that takes x and y as pixels already and returns 0, for behind the viewer, when z
// is negative. It lets the test place each corner on the screen by hand.
int32_t behind_when_negative_z(const int32_t point[3], int32_t* x, int32_t* y)
{
    *x = point[0];
    *y = point[1];
    return point[2] >= 0;
}

TEST_F(Draw2d, TexturedQuadWithACornerBehindTheViewerIsNotDrawn)
{
    draw2d_ops.project = behind_when_negative_z;
    const int32_t on_screen[4][3] = {{10, 10, 5}, {30, 10, 5}, {30, 30, 5}, {10, 30, 5}};
    draw2d_textured_quad(on_screen, &picture);
    EXPECT_EQ(calls, (std::vector<std::string>{"texture picture",
                                               "polygon 4:" + quarters({{30, 30}, {10, 30}, {10, 10}, {30, 10}}),
                                               "texture none"}));
    // With the turn undone, the corners given as top left, top right, bottom right, bottom left
    // have (0,0), (0,65534), (65534,65534) and (65534,0): on these quads v runs across the screen
    // and u runs down, the other way round from the textured rectangles.
    std::vector<std::string> uv;
    for (const ScreenVertex& v : polygons[0])
        uv.push_back(std::to_string(v.u) + "," + std::to_string(v.v));
    EXPECT_EQ(uv, (std::vector<std::string>{"65534,65534", "65534,0", "0,0", "0,65534"}));

    calls.clear();
    // One corner behind the viewer drops the whole quad; it is not cut at the viewer's plane.
    const int32_t one_behind[4][3] = {{10, 10, 5}, {30, 10, 5}, {30, 30, -1}, {10, 30, 5}};
    draw2d_textured_quad(one_behind, &picture);
    EXPECT_TRUE(calls.empty());

    // The recordings are still empty from the check above, so they need no clearing. All corners
    // project well, but lie right of pixel 63.
    const int32_t off_screen[4][3] = {{70, 10, 5}, {90, 10, 5}, {90, 30, 5}, {70, 30, 5}};
    draw2d_textured_quad(off_screen, &picture);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Draw2d, TexturedQuadClippedToTheWindowKeepsItsTexturePlaces)
{
    gfx_set_clip(0, 63, 0, 47);
    // These corners are screen pixels already, so no projection takes part and the clipping is
    // tested by itself.
    const int32_t corners[4][2] = {{-20, 10}, {20, 10}, {20, 30}, {-20, 30}};
    draw2d_screen_quad(corners, &picture);
    ASSERT_EQ(polygons.size(), 1u);
    std::vector<std::string> seen;
    for (const ScreenVertex& v : polygons[0])
        seen.push_back(xy(v) + " " + std::to_string(v.u) + "," + std::to_string(v.v));
    // The top edge runs u 0 to 0 and v 0 to 65534 from x -20 to 20: at x 0 v is half way.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"0,120 65534,32767", "0,40 0,32767", "80,40 0,65534", "80,120 65534,65534"}));
}

TEST_F(Draw2d, BlitPassesBothRectangles)
{
    // The numbers reach the driver as given, even though they go far beyond the 64 by 48 window:
    // the blit neither clips nor scales them.
    draw2d_blit(nullptr, 1, 2, 640, 480, nullptr, 3, 4, 800, 600);
    EXPECT_EQ(calls, std::vector<std::string>{"blit 1 2 640 480 3 4 800 600"});
}
// Blips of two pixels a side at every place around the clip window's edges, in colours of both kinds.
struct BlipRun {
    // Four numbers per blip, x and y of one corner and then of the opposite one, beside one colour
    // pointer per blip: the layout that draw2d_fill_rects takes.
    std::vector<int32_t> corners;
    std::vector<const uint8_t*> colours;
};
BlipRun blips_around_the_clip()
{
    // Static, because the run that is returned keeps pointers to these colours.
    static constexpr uint8_t yellow[4] = {0, 255, 255, 255}, purple[4] = {255, 0, 127, 255};
    const uint8_t* const palette[] = {white, green, red_half, yellow, purple};
    BlipRun run;
    int32_t i = 0;
    // 13 rows of 14 blips, 182 in all. With the callers' clip of 8 to 55 by 9 to 40 the first and
    // last row and column fall outside, which leaves 11 x 12 = 132 drawn. Five colours against two
    // corner orders give each pairing once in ten blips.
    for (int32_t y = 6; y <= 42; y += 3)
        for (int32_t x = 6; x <= 58; x += 4, ++i) {
            // Every other blip has its corners given the other way round.
            const int32_t corners[4] = {x, y, x + 1, y + 1};
            const bool swapped = i % 2 == 1;
            run.corners.insert(run.corners.end(), {corners[swapped ? 2 : 0], corners[swapped ? 3 : 1],
                                                   corners[swapped ? 0 : 2], corners[swapped ? 1 : 3]});
            run.colours.push_back(palette[i % 5]);
        }
    return run;
}

TEST_F(Draw2d, RectangleRunsDrawAsSingleRectanglesWithTheTextureSetOnce)
{
    gfx_set_clip(8, 55, 9, 40);
    const BlipRun run = blips_around_the_clip();
    const auto count = static_cast<int32_t>(run.colours.size());
    // Both ways of drawing a flat colour are tried, the tinted white texel and the swatch, as each
    // fills the vertices differently.
    for (const int32_t renderer : {0, 3}) {
        renderer_id = renderer;
        calls.clear();
        polygons.clear();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t* const c = &run.corners[4 * static_cast<size_t>(i)];
            draw2d_fill_rect(c[0], c[1], c[2], c[3], run.colours[static_cast<size_t>(i)]);
        }
        // Single rectangles set the texture each time, a run sets it once. Dropping the repeats
        // after the first leaves the list of calls that the run must make.
        std::vector<std::string> one_by_one;
        for (const std::string& call : calls)
            if (call != "texture hud" || one_by_one.empty())
                one_by_one.push_back(call);
        const std::vector<std::vector<ScreenVertex>> single_vertices = polygons;
        // Guards the comparison below: two empty recordings would also be equal, and a run with
        // nothing outside the clip would not test the skipping.
        ASSERT_GT(single_vertices.size(), 20u);
        ASSERT_LT(single_vertices.size(), run.colours.size()) << "some blips lie outside the clip";

        calls.clear();
        polygons.clear();
        draw2d_fill_rects(count, run.corners.data(), run.colours.data());
        EXPECT_EQ(calls, one_by_one) << renderer;
        ASSERT_EQ(polygons.size(), single_vertices.size());
        for (size_t p = 0; p < polygons.size(); ++p) {
            ASSERT_EQ(polygons[p].size(), single_vertices[p].size());
            // Compares whole vertices byte by byte, so the run must fill each field as the single
            // rectangle does, including those that no other test here reads.
            EXPECT_EQ(
                std::memcmp(polygons[p].data(), single_vertices[p].data(), polygons[p].size() * sizeof(ScreenVertex)),
                0)
                << renderer << " polygon " << p;
        }
    }
    calls.clear();
    // The first blip starts at pixel 6, so the entire grid lies beyond this window.
    gfx_set_clip(0, 5, 0, 5);
    draw2d_fill_rects(count, run.corners.data(), run.colours.data());
    EXPECT_TRUE(calls.empty()) << "no texture is set for a run wholly outside the clip";
}

}  // namespace

namespace {
// The primitives on the headless software screen, with a HUD sheet whose texel (98, 82) is white.
class Draw2dOnScreen : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        draw2d_reset();
        sheet = make_one_texel_sheet();
        ASSERT_NE(sheet, nullptr);
        hud_texture = sheet;
        // Saved before the two flags are added, since the tear-down puts the whole word back. That
        // also undoes flags which a test adds later. Texturing and vertex tint are both needed for
        // a flat colour, which is a tinted white texel.
        saved_flags = render_flags_active;
        render_flags_active |= RENDER_TEXTURED | RENDER_VERTEX_TINT;
        gfx_set_clip_and_view(0, 63, 0, 47);
    }
    void TearDown() override
    {
        // The driver has to let go of the sheet before it is freed, or it would be left with a
        // texture that no longer exists.
        driver_slots.drv_set_texture(nullptr, 0);
        render_flags_active = saved_flags;
        hud_texture = nullptr;
        free_surface(sheet);
        SimTest::TearDown();
    }
    // The pixel's colour as blue, green, red from 0 to 255, unpacked from the target's 16-bit
    // format; alpha is dropped.
    std::vector<int> colour_at(int x, int y)
    {
        uint8_t c[4] = {};
        render_target->format.unpack(render_target, target_pixel(x, y), c);
        return {c[0], c[1], c[2]};
    }
    sSurface* sheet = nullptr;
    uint32_t saved_flags = 0;
};

TEST_F(Draw2dOnScreen, FlatColoursTintTheWhiteTexelAndTheWashCoversTheScreen)
{
    constexpr uint8_t blue[4] = {255, 0, 0, 255};
    // As the screen flash fills it: (0, 0) to (width, height).
    draw2d_fill_rect_alpha(0, 0, 64, 48, blue);
    draw2d_fill_rect(10, 10, 20, 15, green);
    const int32_t triangle[] = {40, 30, 60, 30, 50, 60};
    draw2d_polygon(3, triangle, green);
    const std::vector<int> seen_blue = colour_at(5, 5);
    const std::vector<int> seen_green = colour_at(15, 12);
    EXPECT_GT(seen_blue[0], 200);
    EXPECT_EQ(seen_blue[1] + seen_blue[2], 0);
    EXPECT_GT(seen_green[1], 200);
    EXPECT_EQ(seen_green[0] + seen_green[2], 0);
    EXPECT_GT(colour_at(50, 40)[1], 200) << "the clipped triangle is filled";
    EXPECT_GT(colour_at(63, 47)[0], 200) << "the wash covers the last pixel";
}

TEST_F(Draw2dOnScreen, RectangleRunsLeaveTheSamePixelsAsSingleRectangles)
{
    constexpr uint8_t black[4] = {0, 0, 0, 255};
    gfx_set_clip(8, 55, 9, 40);
    const BlipRun run = blips_around_the_clip();
    const auto count = static_cast<int32_t>(run.colours.size());
    // The black wash before each of the two drawings gives both the same background, so a pixel
    // left over from the single rectangles cannot hide one that the run misses.
    for (const int32_t renderer : {0, 3}) {
        renderer_id = renderer;
        draw2d_fill_rect_alpha(0, 0, 64, 48, black);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t* const c = &run.corners[4 * static_cast<size_t>(i)];
            draw2d_fill_rect(c[0], c[1], c[2], c[3], run.colours[static_cast<size_t>(i)]);
        }
        const std::vector<uint16_t> one_by_one = target_pixels();
        draw2d_fill_rect_alpha(0, 0, 64, 48, black);
        draw2d_fill_rects(count, run.corners.data(), run.colours.data());
        EXPECT_EQ(target_pixels(), one_by_one) << renderer;
    }
    // The last pass was the swatch renderer's; the tinted one shows the blips in their colours.
    renderer_id = 0;
    draw2d_fill_rects(count, run.corners.data(), run.colours.data());
    // Pixel (18, 12) belongs to the blip in the third row and fourth column, number 2 x 14 + 3 =
    // 31, and 31 % 5 = 1 makes it green.
    EXPECT_NE(colour_at(18, 12), (std::vector<int>{0, 0, 0})) << "the blips are drawn";
    renderer_id = 0;
}

// The backdrop's planets and moons are drawn as see-through pictures: on the screen the sky stays
// around a body's disc, and only the disc covers it.
// The contrast ratio of two colours given as blue, green, red (relative luminances plus 0.05 each).
double contrast(const std::vector<int>& a, const std::vector<int>& b)
{
    // Index 2 is red and index 0 blue, so the weights are applied from the back; the inner
    // function first turns the sRGB level into linear light.
    const auto luminance = [](const std::vector<int>& c) {
        const auto linear = [](int level) {
            const double v = level / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c[2]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[0]);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
    // give 1, black against white 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The first colour of every pair of the sample's "hud_cols.dat" (alpha, red, green, blue each), as
// blue, green, red, alpha.
std::vector<std::array<uint8_t, 4>> sample_hud_colours()
{
    // A file that cannot be opened yields no lines and so an empty list, which the caller's check
    // of the count reports.
    std::ifstream in(source_path("data/game/data/hud_cols.dat"));
    std::vector<int> numbers;
    for (std::string line; std::getline(in, line);) {
        // Text from '#' on is a remark. Without one, find returns npos and substr keeps the whole
        // line.
        std::istringstream words(line.substr(0, line.find('#')));
        for (int n = 0; words >> n;)
            numbers.push_back(n);
    }
    std::vector<std::array<uint8_t, 4>> colours;
    // Eight numbers make a pair of colours, counted across line breaks. The first four are used,
    // with the file's alpha at `at` replaced by 255; an incomplete group at the end is left out.
    for (size_t at = 0; at + 8 <= numbers.size(); at += 8)
        colours.push_back({static_cast<uint8_t>(numbers[at + 3]), static_cast<uint8_t>(numbers[at + 2]),
                           static_cast<uint8_t>(numbers[at + 1]), 255});
    return colours;
}

// The UPN's and the teamless' target view stands on the sample sheet's panel plate, texels (0, 64)-
// (63, 110): drawn over a panel, tinted with each HUD colour scheme's colour and as it is (the renderers
// that do not tint), every pixel inside its side frames, the first row included (which shows the texel
// row above the plate, where a light bar stood under "TARGET"), leaves the heading in that colour a
// contrast of 3 or more.
TEST_F(Draw2dOnScreen, PanelPlateKeepsTheHeadingReadableInEveryColourScheme)
{
    fileio_path* const graphics =
        fileio_define_path(vfs_windows_path(source_path("data/game/data/graphics").c_str()).c_str(), nullptr);
    sSurface* const plate_sheet = load_sur_surface(graphics, "hud_upn.sur", HUD_SHEET_KIND_PANEL);
    ASSERT_NE(plate_sheet, nullptr);
    const std::vector<std::array<uint8_t, 4>> colours = sample_hud_colours();
    // Also keeps the test from passing with no colours, when the loop below would check nothing.
    ASSERT_EQ(colours.size(), 6u);
    for (const auto& colour : colours) {
        const std::vector<int> heading = {colour[0], colour[1], colour[2]};
        for (const bool tinted : {true, false}) {
            SCOPED_TRACE(std::to_string(colour[2]) + " " + std::to_string(colour[1]) + " " + std::to_string(colour[0]) +
                         (tinted ? " tinted" : " as it is"));
            if (tinted)
                draw2d_texture_part(0, 0, 64, 48, 0, 64, 63, 110, plate_sheet, colour.data());
            else
                draw2d_texture_part_white(0, 0, 64, 48, 0, 64, 63, 110, plate_sheet);
            // Starts above 21, the highest contrast there is, so the first pixel always replaces
            // it.
            double least = 100.0;
            // The pixels that show texel columns 2 to 61 and the rows above the two at the bottom: the
            // side and bottom frames, which the texts keep off, take the others.
            for (int32_t y = 0; y < 45; ++y)
                for (int32_t x = 3; x < 61; ++x)
                    least = std::min(least, contrast(heading, colour_at(x, y)));
            EXPECT_GE(least, 3.0);
        }
    }
    // The texture is unset before its surface is freed, as in the tear-down, which runs too late
    // for this sheet.
    driver_slots.drv_set_texture(nullptr, 0);
    free_sur_surface(plate_sheet);
    fileio_free_path(graphics);
}

TEST_F(Draw2dOnScreen, BackdropBodiesLeaveTheSkyAroundTheirDiscs)
{
    constexpr uint8_t sky[4] = {255, 0, 0, 255};
    constexpr uint32_t backdrop_load_flags = 4;  // as the backdrop loads its pictures
    fileio_path* const graphics =
        fileio_define_path(vfs_windows_path(source_path("data/game/data/graphics").c_str()).c_str(), nullptr);
    // Keyed textures let the picture's see-through texels leave the target as it is. The tear-down
    // restores the flags.
    render_flags_active |= RENDER_KEYED_TEXTURES;
    for (const char* name : {"jupiter.sur", "saturn.sur", "pluto.sur", "moon1.sur", "moon6.sur", "sun.sur"}) {
        SCOPED_TRACE(name);
        sSurface* const body = load_sur_surface(graphics, name, backdrop_load_flags);
        ASSERT_NE(body, nullptr);
        // The sky is laid anew for each body, so that the one before cannot show through in the
        // corners.
        draw2d_fill_rect_alpha(0, 0, 64, 48, sky);
        draw2d_sprite(8, 0, 48, 48, body);
        // The sprite covers 48 pixels from (8, 0), so its corner pixels are 8 and 55 across, 0 and
        // 47 down. They must keep the exact sky colour, while the middle, (8 + 24, 24), must not.
        for (const auto& [x, y] : {std::pair{8, 0}, std::pair{55, 0}, std::pair{8, 47}, std::pair{55, 47}})
            EXPECT_EQ(colour_at(x, y), (std::vector<int>{255, 0, 0})) << "the corner " << x << " " << y;
        EXPECT_NE(colour_at(32, 24), (std::vector<int>{255, 0, 0})) << "the disc";
        driver_slots.drv_set_texture(nullptr, 0);
        free_sur_surface(body);
    }
    fileio_free_path(graphics);
}
}  // namespace
