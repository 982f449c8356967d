// The draw-polygon entry and every filler against the reference model, bit for bit, on random
// polygons in every span mode and shading case, both layouts, both paths.
#include "raster/rasterise_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <random>

#include "raster_fixture.h"

namespace {

struct RandomScene {
    std::mt19937 rng;
    explicit RandomScene(uint32_t seed) : rng(seed) {}
    int32_t in(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
    bool chance(int percent) { return in(0, 99) < percent; }
};

// Random texels and the span mode m (0 opaque, 1 keyed, 2 smoothed, 3 average, 4 additive) of a scene,
// shaded or not, and a target of random pixels.
void randomise_scene(RandomScene& r, Scene& scene, int mode, bool shaded)
{
    for (uint16_t& t : scene.in.texels)
        t = static_cast<uint16_t>(r.in(0, 0xFFFF));
    scene.in.span_translucent = mode >= 3;
    scene.in.span_additive = mode == 4;
    scene.in.span_keyed = mode == 1;
    scene.in.smooth_switch = mode == 2;
    scene.in.shade_switch = shaded;
}

void randomise_canvas(RandomScene& r, Canvas& canvas)
{
    for (uint16_t& p : canvas.buffer)
        p = static_cast<uint16_t>(r.in(0, 0xFFFF));
}

// The shading levels the random checks give a vertex's channels: none, full and steps between.
constexpr uint8_t shading_levels[] = {0, 40, 70, 100, 140, 170, 200, 255};

// A shaded vertex of a random colour (red, green, blue drawn in that order).
void shade_at_random(RandomScene& r, ScreenVertex& v)
{
    v.colour[vertex_red] = shading_levels[r.in(0, 7)];
    v.colour[vertex_green] = shading_levels[r.in(0, 7)];
    v.colour[vertex_blue] = shading_levels[r.in(0, 7)];
    v.flags = vertex_flag_shaded;
}

// A screen-aligned rectangle at one depth, shaded all over in one random colour.
// A screen-aligned rectangle of pixels (x0, y0) to (x1, y1) in corner order, texture (u0, v0) at its
// top left and (u1, v1) at its bottom right; the bottom row's u moved by u_shear and the right column's
// v by v_shear.
std::vector<ScreenVertex> rectangle_poly(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t u0, int32_t v0,
                                         int32_t u1, int32_t v1, int32_t u_shear = 0, int32_t v_shear = 0)
{
    std::vector<ScreenVertex> poly(4, pixel_vertex(0, 0));
    poly[0].x = x0 * 4, poly[0].y = y0 * 4, poly[0].u = u0, poly[0].v = v0;
    poly[1].x = x1 * 4, poly[1].y = y0 * 4, poly[1].u = u1, poly[1].v = v0 + v_shear;
    poly[2].x = x1 * 4, poly[2].y = y1 * 4, poly[2].u = u1 + u_shear, poly[2].v = v1 + v_shear;
    poly[3].x = x0 * 4, poly[3].y = y1 * 4, poly[3].u = u0 + u_shear, poly[3].v = v1;
    return poly;
}

void shade_rectangle_at_random(RandomScene& r, std::vector<ScreenVertex>& poly)
{
    ScreenVertex shade{};
    shade_at_random(r, shade);
    for (ScreenVertex& v : poly) {
        v.depth = 300;
        v.colour[vertex_red] = shade.colour[vertex_red], v.colour[vertex_green] = shade.colour[vertex_green];
        v.colour[vertex_blue] = shade.colour[vertex_blue];
        v.flags = vertex_flag_shaded;
    }
}

// Corners of a random convex polygon (or, sometimes, arbitrary points) in quarter pixels.
std::vector<ScreenVertex> random_polygon(RandomScene& r, const Canvas& c, int32_t n, bool outside)
{
    std::vector<ScreenVertex> v(static_cast<size_t>(n));
    const bool convex = r.chance(80);
    const double cx = r.in(0, c.width * 4 - 1), cy = r.in(0, c.height * 4);
    const double radius = r.in(4, std::max(c.width, c.height) * 4);
    std::vector<double> angles(static_cast<size_t>(n));
    for (double& a : angles)
        a = r.in(0, 62831) / 10000.0;
    std::sort(angles.begin(), angles.end());
    if (r.chance(50))
        std::reverse(angles.begin(), angles.end());
    const int32_t depth_base = r.in(1, 3000);
    for (int32_t i = 0; i < n; ++i) {
        ScreenVertex& s = v[static_cast<size_t>(i)];
        int32_t x, y;
        if (convex) {
            x = static_cast<int32_t>(cx + radius * std::cos(angles[static_cast<size_t>(i)]));
            y = static_cast<int32_t>(cy + radius * std::sin(angles[static_cast<size_t>(i)]));
        } else {
            x = r.in(0, c.width * 4 - 1);
            y = r.in(0, c.height * 4);
        }
        if (!outside) {
            x = std::clamp(x, 0, c.width * 4 - 1);
            y = std::clamp(y, 0, c.height * 4 + 3);
        }
        s.x = x;
        s.y = y;
        s.depth = r.chance(3) ? r.in(-50, 0) : depth_base + r.in(0, r.chance(50) ? 4000 : 12);
        s.u = r.in(-0x30000, 0x30000);
        s.v = r.in(-0x30000, 0x30000);
        const bool white = r.chance(20);
        for (int k = 0; k < 3; ++k)
            s.colour[k] = static_cast<uint8_t>(white ? 255 : r.in(0, 255));
        s.colour[3] = 255;
        s.flags = r.chance(70) ? 2u : 0u;
    }
    return v;
}

void randomise_scene(RandomScene& r, Scene& s)
{
    for (uint16_t& t : s.in.texels)
        t = static_cast<uint16_t>(r.in(0, 0xFFFF));
    s.in.shade_switch = r.chance(60);
    s.in.smooth_switch = r.chance(50);
    s.in.span_translucent = r.chance(45) ? 1 : (r.chance(10) ? 2 : 0);
    s.in.span_additive = r.chance(50) ? 1 : 0;
    s.in.span_keyed = r.chance(30) ? 1 : 0;
    s.in.features = r.chance(60) ? 0x84F1u : 0x84E1u;
    s.in.depth_shift = r.in(0, 6);
}

int32_t differing_pixels(const Canvas& a, const Canvas& b)
{
    int32_t diff = 0;
    for (size_t i = 0; i < a.buffer.size(); ++i)
        diff += a.buffer[i] != b.buffer[i];
    return diff;
}

// The polygon drawn by the rasteriser into the canvas and by the reference model into a copy of it: how
// many pixels the rasteriser changed, and how many differ between the two.
struct Drawn {
    int changed, mismatched;
};
Drawn draw_both(Scene& scene, Canvas& canvas, int32_t n, const ScreenVertex* poly)
{
    Canvas expected = canvas;
    const Canvas before = canvas;
    scene.apply(canvas);
    rasterise_polygon(n, poly);
    reference::draw_polygon(scene.in, expected.buffer, n, poly);
    return {differing_pixels(canvas, before), differing_pixels(canvas, expected)};
}

void run_random(uint32_t seed, int iterations, bool outside)
{
    RandomScene r(seed);
    int drawn = 0;
    for (int it = 0; it < iterations; ++it) {
        const int32_t sizes[] = {4, 8, 16, 32, 64, 512};
        Scene scene(sizes[r.in(0, 5)], sizes[r.in(0, 4)], r.chance(50));
        randomise_scene(r, scene);
        Canvas canvas(r.in(8, 96), r.in(8, 80));
        randomise_canvas(r, canvas);
        const int32_t n = r.in(3, 8);
        const std::vector<ScreenVertex> poly = random_polygon(r, canvas, n, outside);
        const Drawn result = draw_both(scene, canvas, n, poly.data());
        ASSERT_EQ(result.mismatched, 0) << "seed " << seed << " iteration " << it << " n " << n << " mode words "
                                        << scene.in.span_translucent << scene.in.span_additive << scene.in.span_keyed
                                        << " 565 " << scene.in.layout565;
        drawn += result.changed > 0;
    }
    EXPECT_GT(drawn, iterations / 2);  // the comparison is about drawn pixels, not empty targets
}

TEST(RasterisePolygon, MatchesReferenceOnRandomPolygonsInsideTheTarget)
{
    for (uint32_t seed = 1; seed <= 4; ++seed)
        run_random(seed, 1500, false);
}

TEST(RasterisePolygon, VerticesOutsideTheTargetNeverWriteOutsideIt)
{
    // The reference writes only inside the target, so any write to a guard pixel shows as a difference.
    for (uint32_t seed = 100; seed <= 102; ++seed)
        run_random(seed, 300, true);
}

// Large triangles and quads on a wide target: long spans and many rows in every span mode and shading
// case, some rows reaching past the target's right side. Perspective ones get corners of spread depths.
void check_large_polygons(bool perspective, uint32_t seed)
{
    RandomScene r(seed);
    int drawn = 0;
    for (const bool layout565 : {false, true}) {
        for (int mode = 0; mode < 5; ++mode) {
            for (int it = 0; it < 24; ++it) {
                Scene scene(64, 32, layout565);
                randomise_scene(r, scene, mode, it % 3 != 0);
                scene.in.features = perspective ? 0x84F1u : 0x84E1u;
                Canvas canvas(300, 120);
                randomise_canvas(r, canvas);
                const bool quad = it % 4 == 3;
                const int32_t n = quad ? 4 : 3;
                std::vector<ScreenVertex> poly(static_cast<size_t>(n));
                const int32_t x0 = r.in(-400, 500), x1 = r.in(-400, 1600), y0 = r.in(0, 100), y1 = r.in(300, 479);
                if (quad) {
                    poly[0] = pixel_vertex(0, 0), poly[1] = pixel_vertex(0, 0);
                    poly[2] = pixel_vertex(0, 0), poly[3] = pixel_vertex(0, 0);
                    poly[0].x = x0, poly[0].y = y0, poly[1].x = x1, poly[1].y = y0;
                    poly[2].x = x1 + r.in(-300, 300), poly[2].y = y1, poly[3].x = x0 + r.in(-300, 300), poly[3].y = y1;
                } else {
                    for (ScreenVertex& v : poly)
                        v = pixel_vertex(0, 0);
                    poly[0].x = x0, poly[0].y = y0, poly[1].x = x1, poly[1].y = r.in(0, 479);
                    poly[2].x = r.in(-400, 1600), poly[2].y = y1;
                }
                for (ScreenVertex& v : poly) {
                    v.x = std::clamp(v.x, 0, 1599);  // up to 100 pixels right of the target
                    v.u = r.in(-0x50000, 0x50000);
                    v.v = r.in(-0x50000, 0x50000);
                    shade_at_random(r, v);
                    if (perspective)
                        v.depth = r.in(50, 3000);
                }
                const Drawn result = draw_both(scene, canvas, n, poly.data());
                drawn += result.changed > 1000;
                ASSERT_EQ(result.mismatched, 0) << "mode " << mode << " iteration " << it << " 565 " << layout565;
            }
        }
    }
    EXPECT_GT(drawn, perspective ? 160 : 200);  // most polygons cover large areas
}

TEST(RasterisePolygon, LargeAffinePolygonsMatchTheReferenceInEveryModeAndShading) { check_large_polygons(false, 77); }

// Affine triangles wholly inside the target with rows long enough that the four-row batches draw
// eight pixels of every row at a time, then the rows' ends one by one: every mode, every shading
// level of each channel (single shifts and pairs), both layouts, destinations of random pixels.
TEST(RasterisePolygon, AffineRowsDrawnEightPixelsAtATimeMatchTheReference)
{
    RandomScene r(79);
    int drawn = 0;
    for (const bool layout565 : {false, true}) {
        for (int mode = 0; mode < 5; ++mode) {
            for (int it = 0; it < 16; ++it) {
                Scene scene(64, 64, layout565);
                randomise_scene(r, scene, mode, it % 4 != 0);
                scene.in.features = 0x84E1u;
                Canvas canvas(160, 100);
                randomise_canvas(r, canvas);
                std::vector<ScreenVertex> poly(3, pixel_vertex(0, 0));
                poly[0].x = r.in(0, 40 * 4), poly[0].y = r.in(0, 10 * 4);
                poly[1].x = r.in(120 * 4, 159 * 4), poly[1].y = r.in(0, 99 * 4);
                poly[2].x = r.in(0, 60 * 4), poly[2].y = r.in(90 * 4, 99 * 4);
                for (ScreenVertex& v : poly) {
                    v.u = r.in(-0x30000, 0x30000);
                    v.v = r.in(-0x30000, 0x30000);
                    shade_at_random(r, v);
                }
                const Drawn result = draw_both(scene, canvas, 3, poly.data());
                drawn += result.changed > 2000;
                ASSERT_EQ(result.mismatched, 0) << "mode " << mode << " iteration " << it << " 565 " << layout565;
            }
        }
    }
    EXPECT_GT(drawn, 120);
}

TEST(RasterisePolygon, LargePerspectivePolygonsMatchTheReferenceInEveryModeAndShading)
{
    check_large_polygons(true, 78);
}

// Screen-aligned rectangles (the HUD's boxes), 1:1, magnified, shrunk, mirrored and with any texture
// mapping, starting at the texture's edge or not, partly outside the target or not, corners in either
// turning order, in every mode and shading case; some with the texture sheared along the rows, so
// that the rows take different texture columns.
TEST(RasterisePolygon, ScreenAlignedRectanglesMatchTheReferenceInEveryModeAndShading)
{
    RandomScene r(91);
    // Widths of whole eights, one pixel either side of them, and powers of two (one texel per pixel
    // exactly on translucent spans).
    const int32_t widths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 32, 64, 127, 128, 129, 256};
    int drawn = 0;
    for (const bool layout565 : {false, true}) {
        for (int mode = 0; mode < 5; ++mode) {
            for (int it = 0; it < 120; ++it) {
                Scene scene(it % 2 ? 256 : 64, 64, layout565);
                randomise_scene(r, scene, mode, it % 3 != 0);
                scene.in.features = r.chance(50) ? 0x84E1u : 0x84F1u;
                Canvas canvas(r.in(20, 300), r.in(10, 90));
                randomise_canvas(r, canvas);
                const int32_t x0 = r.in(-40, canvas.width), y0 = r.in(-10, canvas.height);
                const int32_t x1 = x0 + (r.chance(30) ? widths[r.in(0, 14)] : r.in(1, 320)), y1 = y0 + r.in(1, 100);
                // Texture corners: a whole-texel square (scaled by a power of two or not, mirrored or not,
                // from anywhere up to the texture's last column), or anything.
                const int32_t texel = 65536 / scene.in.tex_width;
                int32_t u0, u1, v0, v1;
                if (r.chance(60)) {
                    const int32_t scales[] = {1, 2, 3, 4, -2, -1};
                    const int32_t su = scales[r.in(0, r.chance(80) ? 3 : 5)], sv = scales[r.in(0, 3)];
                    u0 = (r.chance(20) ? scene.in.tex_width - r.in(1, 9) : r.in(0, 40)) * texel;
                    v0 = r.in(0, r.chance(20) ? 63 : 40) * (65536 / 64);
                    // The spans of the modes that are not translucent reach one pixel further: with that
                    // pixel's texels too, one texel per pixel is exact.
                    const int32_t extra = r.in(0, 1);
                    u1 = u0 + (x1 - x0 + extra) * texel * su / 2, v1 = v0 + (y1 - y0) * (65536 / 64) * sv / 2;
                } else {
                    u0 = r.in(-0x30000, 0x30000), u1 = r.in(-0x30000, 0x30000);
                    v0 = r.in(-0x30000, 0x30000), v1 = r.in(-0x30000, 0x30000);
                }
                const int32_t shear = r.chance(15) ? r.in(-0x8000, 0x8000) : 0;
                std::vector<ScreenVertex> poly = rectangle_poly(x0, y0, x1, y1, u0, v0, u1, v1, shear);
                if (r.chance(50))
                    std::reverse(poly.begin(), poly.end());
                if (r.chance(50))
                    std::rotate(poly.begin(), poly.begin() + r.in(1, 3), poly.end());
                shade_rectangle_at_random(r, poly);
                const Drawn result = draw_both(scene, canvas, 4, poly.data());
                drawn += result.changed > 0;
                ASSERT_EQ(result.mismatched, 0) << "mode " << mode << " iteration " << it << " 565 " << layout565;
            }
        }
    }
    EXPECT_GT(drawn, 800);
}

// Rectangles of 7 to 17 pixels a row, the HUD's small boxes: 1:1, magnified (the row's texels taken by
// one or two shuffles where the processor has AVX2), shrunk and mirrored, starting anywhere up to the
// texture row's last texels (where the eight texels a shuffle takes would leave the row), partly
// outside the target or not, in every mode and shading case, both layouts.
TEST(RasterisePolygon, ShortRectangleRowsMatchTheReference)
{
    RandomScene r(97);
    int drawn = 0;
    for (const bool layout565 : {false, true}) {
        for (int mode = 0; mode < 5; ++mode) {
            for (int it = 0; it < 80; ++it) {
                Scene scene(it % 2 ? 256 : 64, 64, layout565);
                randomise_scene(r, scene, mode, it % 3 != 0);
                scene.in.features = 0x84E1u;
                Canvas canvas(r.in(24, 64), r.in(16, 40));
                randomise_canvas(r, canvas);
                const int32_t x0 = r.in(-6, canvas.width - 6), y0 = r.in(-4, canvas.height - 4);
                // One eight of pixels a row (8 on translucent spans, 7 on the others, which reach one
                // pixel further), or anything up to two eights and one past them.
                const int32_t x1 = x0 + (r.chance(40) ? 7 + r.in(0, 1) : r.in(7, 17)), y1 = y0 + r.in(1, 12);
                const int32_t texel = 65536 / scene.in.tex_width;
                const int32_t scales[] = {2, 1, 3, 4, -1, -2};  // texels per pixel times 2
                const int32_t su = scales[r.chance(70) ? r.in(0, 1) : r.in(2, 5)], sv = scales[r.in(0, 3)];
                const int32_t u0 = (r.chance(30) ? scene.in.tex_width - r.in(1, 12) : r.in(0, 40)) * texel;
                const int32_t v0 = r.in(0, 63) * (65536 / 64);
                const int32_t extra = r.in(0, 1);  // a pixel's texels more: 1:1 exact where the spans reach further
                const int32_t u1 = u0 + (x1 - x0 + extra) * texel * su / 2;
                const int32_t v1 = v0 + (y1 - y0) * (65536 / 64) * sv / 2;
                std::vector<ScreenVertex> poly = rectangle_poly(x0, y0, x1, y1, u0, v0, u1, v1);
                if (r.chance(50))
                    std::rotate(poly.begin(), poly.begin() + r.in(1, 3), poly.end());
                shade_rectangle_at_random(r, poly);
                const Drawn result = draw_both(scene, canvas, 4, poly.data());
                drawn += result.changed > 0;
                ASSERT_EQ(result.mismatched, 0) << "mode " << mode << " iteration " << it << " 565 " << layout565;
            }
        }
    }
    EXPECT_GT(drawn, 600);
}

// Rectangles whose two sides step v differently: a texture part magnified unevenly (rows and columns
// by different factors) with the corners in the HUD's order, so that one side's v steps up and the
// other's down and they part in the last bits; and parts with v sheared across the rows, so that some
// rows span several texture rows and others one. Every mode and shading case, both layouts, partly
// outside the target or not.
TEST(RasterisePolygon, RectanglesWhoseSidesStepTheirVApartMatchTheReference)
{
    RandomScene r(93);
    int drawn = 0, sheared_drawn = 0;
    for (const bool layout565 : {false, true}) {
        for (int mode = 0; mode < 5; ++mode) {
            for (int it = 0; it < 40; ++it) {
                Scene scene(128, 128, layout565);
                randomise_scene(r, scene, mode, it % 3 != 0);
                scene.in.features = 0x84E1u;
                Canvas canvas(r.in(40, 220), r.in(20, 200));
                randomise_canvas(r, canvas);
                const int32_t x0 = r.in(-30, canvas.width - 10), y0 = r.in(-10, canvas.height - 10);
                const int32_t x1 = x0 + r.in(20, 170), y1 = y0 + r.in(20, 170);
                const int32_t texel = 65536 / 128;
                const int32_t tx0 = r.in(0, 30), ty0 = r.in(0, 64);
                const int32_t u0 = tx0 * texel, u1 = (tx0 + r.in(5, 97)) * texel;
                const int32_t v0 = ty0 * texel, v1 = (ty0 + r.in(3, 63)) * texel;
                // A shear of v across the rows: none, up to a texel, or several.
                const int32_t shear = it % 3 == 0 ? 0 : r.in(-3 * texel, 3 * texel) / (it % 3 == 1 ? 4 : 1);
                std::vector<ScreenVertex> poly = rectangle_poly(x0, y0, x1, y1, u0, v0, u1, v1, 0, shear);
                if (r.chance(25))
                    std::reverse(poly.begin(), poly.end());
                shade_rectangle_at_random(r, poly);
                const Drawn result = draw_both(scene, canvas, 4, poly.data());
                const bool changed = result.changed > 0;
                drawn += changed;
                sheared_drawn += changed && shear != 0;
                ASSERT_EQ(result.mismatched, 0)
                    << "mode " << mode << " iteration " << it << " 565 " << layout565 << " shear " << shear;
            }
        }
    }
    EXPECT_GT(drawn, 300);
    EXPECT_GT(sheared_drawn, 200);
}

TEST(RasterisePolygon, RestoresTheCallersRoundingMode)
{
    Canvas canvas(40, 40);
    Scene scene(8, 8);
    scene.apply(canvas);
    const ScreenVertex tri[3] = {pixel_vertex(1, 1), pixel_vertex(30, 5, 0x10000), pixel_vertex(5, 30, 0, 0x10000)};
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        rasterise_polygon(3, tri);
        EXPECT_EQ(std::fegetround(), mode);
    }
    std::fesetround(FE_TONEAREST);
    rasterise_polygon(3, tri);
    // The arithmetic itself rounds to nearest again: 1/3 rounds up in single precision.
    volatile float one = 1.0f, three = 3.0f;
    EXPECT_EQ(one / three, 0.333333343f);
}

TEST(RasterisePolygon, DrawsNothingWithoutTextureOrWithABadCount)
{
    Canvas canvas(40, 40, 0x1234);
    Scene scene(8, 8);
    for (uint16_t& t : scene.in.texels)
        t = 0xFFFF;
    scene.apply(canvas);
    ScreenVertex poly[9];
    for (int i = 0; i < 9; ++i)
        poly[i] = pixel_vertex(i * 4, (i % 2) * 30);
    const std::vector<uint16_t> before = canvas.buffer;
    rasterise_polygon(2, poly);
    rasterise_polygon(9, poly);
    raster_set_texture(nullptr, 0, 0);
    rasterise_polygon(3, poly);
    EXPECT_EQ(canvas.buffer, before);
}

TEST(RasterisePolygon, LocksTheTargetThroughTheDriverHookAndSkipsWhenItFails)
{
    static Canvas canvas(16, 16, 0);
    static bool grant = false;
    Scene scene(4, 4);
    for (uint16_t& t : scene.in.texels)
        t = 0x7FFF;
    scene.apply(canvas);
    raster_release_target_lock();
    raster_set_lock_hook([] {
        if (grant)
            raster_set_target_lock(reinterpret_cast<uint8_t*>(canvas.buffer.data() + canvas.offset),
                                   canvas.pitch_pixels * 2, 16, 16, PixelLayout::rgb555);
        return grant;
    });
    const ScreenVertex quad[4] = {pixel_vertex(2, 2), pixel_vertex(10, 2), pixel_vertex(10, 10), pixel_vertex(2, 10)};
    rasterise_polygon(4, quad);
    EXPECT_EQ(canvas.at(5, 5), 0);
    grant = true;
    rasterise_polygon(4, quad);
    EXPECT_EQ(canvas.at(5, 5), 0x7FFF);
    EXPECT_TRUE(raster_state().target_lock.locked);
}

TEST(RasterisePolygon, ShiftTableOfEveryLevel)
{
    struct Row {
        uint32_t level, first, second, third, extra;
    };
    const Row rows[] = {{0, 5, 0, 0, 0},   {32, 3, 0, 0, 0},  {64, 2, 0, 0, 0},  {96, 2, 3, 0, 1}, {128, 1, 0, 0, 0},
                        {160, 1, 3, 0, 1}, {192, 1, 2, 0, 1}, {224, 1, 2, 3, 2}, {256, 0, 0, 0, 0}};
    for (const Row& r : rows) {
        uint32_t a = 99, b = 99, c = 99;
        EXPECT_EQ(shade_shifts(r.level, a, b, c), r.extra) << r.level;
        EXPECT_EQ(a, r.first) << r.level;
        EXPECT_EQ(b, r.second) << r.level;
        EXPECT_EQ(c, r.third) << r.level;
    }
}

// A 12 by 12 opaque square whose texels all carry the flag and every colour bit.
struct ShadedSquare {
    Canvas canvas{20, 20};
    Scene scene{4, 4};
    ShadedSquare()
    {
        for (uint16_t& t : scene.in.texels)
            t = 0xFFFF;
        scene.in.shade_switch = true;
    }
    uint16_t draw(uint8_t blue, uint8_t green, uint8_t red, uint32_t flags = 2)
    {
        scene.apply(canvas);
        ScreenVertex q[4] = {pixel_vertex(2, 2), pixel_vertex(14, 2), pixel_vertex(14, 14), pixel_vertex(2, 14)};
        for (ScreenVertex& v : q) {
            v.colour[0] = blue, v.colour[1] = green, v.colour[2] = red;
            v.flags = flags;
        }
        rasterise_polygon(4, q);
        return canvas.at(5, 5);
    }
};

TEST(RasterisePolygon, VertexColourShading)
{
    ShadedSquare s;
    EXPECT_EQ(s.draw(255, 255, 255), 0xFFFF);  // all 255: unshaded, flag included
    EXPECT_EQ(raster_state().shading.shade_active, 0);
    EXPECT_EQ(s.draw(0, 0, 0), 0x0000);                                // all 0: every channel shifted by 5
    EXPECT_EQ(s.draw(231, 231, 231), (23u << 10) | (23u << 5) | 22u);  // 224 becomes 192: 3/4
    EXPECT_EQ(raster_state().shading.red.shade_level, 192u);
    EXPECT_EQ(s.draw(0, 0, 0, 0), 0xFFFF);  // flag bit clear: not shaded
    s.scene.in.shade_switch = false;
    EXPECT_EQ(s.draw(0, 0, 0), 0xFFFF);  // shading switch off
}

TEST(RasterisePolygon, QuarterPixelsSnapToTheirPixel)
{
    Canvas canvas(20, 20);
    Scene scene(4, 4);
    for (uint16_t& t : scene.in.texels)
        t = 0x7FFF;
    scene.apply(canvas);
    ScreenVertex q[4] = {pixel_vertex(0, 2), pixel_vertex(10, 2), pixel_vertex(10, 8), pixel_vertex(0, 8)};
    q[0].x = 6, q[3].x = 7, q[1].x = q[2].x = 4 * 10 + 3;  // columns 1 and 10
    rasterise_polygon(4, q);
    EXPECT_EQ(canvas.at(0, 4), 0);
    EXPECT_EQ(canvas.at(1, 4), 0x7FFF);
    EXPECT_EQ(canvas.at(10, 4), 0x7FFF);
    EXPECT_EQ(canvas.at(11, 4), 0);
}

// Draws a square with texture scale `texels` across its 16 pixels and reports whether the smoothing
// mode was used (smoothing clears the flag bit of every written pixel).
bool smoothing_used(int32_t texels_across, bool smooth_switch)
{
    Canvas canvas(24, 24);
    Scene scene(64, 64);
    for (uint16_t& t : scene.in.texels)
        t = 0xFFFF;
    scene.in.smooth_switch = smooth_switch;
    scene.apply(canvas);
    const int32_t f = texels_across * 65536 / 64;
    const ScreenVertex q[4] = {pixel_vertex(2, 2, 0, 0), pixel_vertex(18, 2, f, 0), pixel_vertex(18, 18, f, f),
                               pixel_vertex(2, 18, 0, f)};
    rasterise_polygon(4, q);
    return (canvas.at(8, 8) & 0x8000) == 0;
}

TEST(RasterisePolygon, MagnificationTestIsStrict)
{
    EXPECT_TRUE(smoothing_used(8, true));    // fewer texels than pixels
    EXPECT_FALSE(smoothing_used(16, true));  // one texel per pixel: equal sums, not magnified
    EXPECT_FALSE(smoothing_used(32, true));
    EXPECT_FALSE(smoothing_used(8, false));  // switch off
}

// Whether a polygon took the perspective path: its pixels equal the reference drawn with the
// perspective path forced and differ from the affine one.
struct PathProbe {
    Canvas canvas{48, 48};
    Scene scene{32, 32};
    PathProbe()
    {
        std::mt19937 rng(7);
        for (uint16_t& t : scene.in.texels)
            t = static_cast<uint16_t>(rng());
        scene.in.features = 0x84F1;
    }
    bool perspective(int32_t w, int32_t h, int32_t near_depth, int32_t far_depth)
    {
        ScreenVertex q[4] = {pixel_vertex(2, 2, 0, 0, near_depth), pixel_vertex(2 + w, 2, 0x10000, 0, near_depth),
                             pixel_vertex(2 + w, 2 + h, 0x10000, 0x10000, far_depth),
                             pixel_vertex(2, 2 + h, 0, 0x10000, far_depth)};
        scene.apply(canvas);
        Canvas drawn = canvas, persp = canvas, affine = canvas;
        scene.apply(drawn);
        rasterise_polygon(4, q);
        reference::Inputs forced = scene.in;
        forced.force_path = 1;
        reference::draw_polygon(forced, persp.buffer, 4, q);
        forced.force_path = 0;
        reference::draw_polygon(forced, affine.buffer, 4, q);
        EXPECT_NE(persp.buffer, affine.buffer);
        EXPECT_TRUE(drawn.buffer == persp.buffer || drawn.buffer == affine.buffer);
        return drawn.buffer == persp.buffer;
    }
};

TEST(RasterisePolygon, PathChoiceAtItsLimits)
{
    PathProbe probe;
    EXPECT_TRUE(probe.perspective(32, 32, 1, 9));   // 1,024 square pixels, spread 8
    EXPECT_FALSE(probe.perspective(31, 33, 1, 9));  // 1,023 square pixels
    EXPECT_FALSE(probe.perspective(32, 32, 1, 8));  // spread 7
}

}  // namespace

// Rectangles whose four corners name one texel (the 2D overlay's flat boxes and the radars' blips): every
// mode and shading case, both layouts, textures of every size, small and large, with and without area,
// snapped from quarter pixels, partly or wholly outside the target, corners in either turning order
// from any corner, at texture positions inside the fractions' range and outside it, some at spread
// depths and some with one corner a texel apart. Each is followed by a random polygon over it, which
// must come out as the reference draws it: the rectangle leaves the per-polygon words as any polygon
// does.
TEST(RasterisePolygon, RectanglesOfOneTexelMatchTheReferenceInEveryModeAndShading)
{
    RandomScene r(95);
    int drawn = 0;
    for (const bool layout565 : {false, true}) {
        for (int mode = 0; mode < 5; ++mode) {
            for (int it = 0; it < 160; ++it) {
                const int32_t sizes[] = {4, 8, 16, 64, 128, 512};
                Scene scene(sizes[r.in(0, 5)], sizes[r.in(0, 5)], layout565);
                randomise_scene(r, scene, mode, it % 3 != 0);
                scene.in.features = r.chance(50) ? 0x84E1u : 0x84F1u;
                Canvas canvas(r.in(8, 120), r.in(8, 60));
                randomise_canvas(r, canvas);
                const bool small = r.chance(70);
                const int32_t x0 = r.in(-6, canvas.width + 2), y0 = r.in(-4, canvas.height + 2);
                const int32_t x1 = x0 + (small ? r.in(0, 3) : r.in(0, 150));
                const int32_t y1 = y0 + (small ? r.in(0, 3) : r.in(0, 80));
                const int32_t u = r.chance(85) ? r.in(0, 0x10000) : r.in(-0x30000, 0x30000);
                const int32_t v = r.chance(85) ? r.in(0, 0x10000) : r.in(-0x30000, 0x30000);
                std::vector<ScreenVertex> poly(4, pixel_vertex(0, 0, u, v));
                const int32_t xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
                for (int i = 0; i < 4; ++i) {
                    poly[static_cast<size_t>(i)].x = xs[i] * 4 + (r.chance(20) ? r.in(0, 3) : 0);
                    poly[static_cast<size_t>(i)].y = ys[i] * 4 + (r.chance(20) ? r.in(0, 3) : 0);
                }
                if (r.chance(50))
                    shade_rectangle_at_random(r, poly);
                if (r.chance(10))
                    poly[2].u += r.in(1, 0x800);
                if (r.chance(10))
                    for (ScreenVertex& c : poly)
                        c.depth = r.in(50, 3000);
                if (r.chance(50))
                    std::reverse(poly.begin(), poly.end());
                if (r.chance(75))
                    std::rotate(poly.begin(), poly.begin() + r.in(1, 3), poly.end());
                const int32_t n = r.in(3, 5);
                std::vector<ScreenVertex> over = random_polygon(r, canvas, n, false);
                Canvas expected = canvas;
                const Canvas before = canvas;
                scene.apply(canvas);
                rasterise_polygon(4, poly.data());
                const int32_t changed = differing_pixels(canvas, before);
                rasterise_polygon(n, over.data());
                reference::draw_polygon(scene.in, expected.buffer, 4, poly.data());
                const Canvas rectangle_only = expected;
                reference::draw_polygon(scene.in, expected.buffer, n, over.data());
                drawn += changed > 0;
                ASSERT_EQ(differing_pixels(canvas, expected), 0)
                    << "mode " << mode << " iteration " << it << " 565 " << layout565 << " rectangle changed "
                    << changed << ", the reference " << differing_pixels(rectangle_only, before);
            }
        }
    }
    EXPECT_GT(drawn, 700);
}
