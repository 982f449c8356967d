// Coverage of the triangle, quad and polygon fillers: the worked shapes, shared edges inside one
// polygon, edges given in any order, the perspective rounding case and targets wider than 1,024 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "raster/fill_affine.h"
#include "raster/fill_persp.h"
#include "raster/polygon_split.h"
#include "raster/rasterise_polygon.h"
#include "raster_fixture.h"

namespace {

// Runs the enclosed code in the rasteriser's arithmetic mode.
struct RoundDown {
    int saved = std::fegetround();
    RoundDown() { std::fesetround(FE_DOWNWARD); }
    ~RoundDown() { std::fesetround(saved); }
};

// Prepared vertices and edge records built by the entry's rule, from whole-pixel corners.
struct Prepared {
    PreparedVertex v[8];
    EdgeRecord e[8];
    int n = 0;
    Prepared(std::initializer_list<std::pair<float, float>> corners, float w = 0.0f)
    {
        RoundDown mode;
        for (auto [x, y] : corners)
            v[n++] = PreparedVertex{x, y, w, 0.0f, 0.0f};
        for (int k = 0; k < n; ++k) {
            const PreparedVertex& a = v[k];
            const PreparedVertex& b = v[(k + 1) % n];
            e[k].top = b.Y < a.Y ? &b : &a;
            e[k].bottom = b.Y < a.Y ? &a : &b;
            if (b.Y != a.Y)
                e[k].dX = (b.X - a.X) * (1.0f / (b.Y - a.Y));
        }
    }
};

// A canvas and an all-white, all-flagged texture in the given span mode.
struct Board {
    Canvas canvas;
    Scene scene{4, 4};
    Board(int32_t w, int32_t h, int translucent) : canvas(w, h)
    {
        for (uint16_t& t : scene.in.texels)
            t = 0xFFFF;
        scene.in.span_translucent = translucent;
        scene.apply(canvas);
    }
    // One text row per target row: '#' drawn, '.' untouched.
    std::string rows(int32_t w, int32_t h) const
    {
        std::string s;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x)
                s += canvas.at(x, y) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

TEST(Fillers, WorkedTriangleBothFillersBothModes)
{
    const char* opaque = "#.....\n###...\n#####.\n###...\n......\n";
    const char* translucent = "#.....\n##....\n####..\n##....\n......\n";
    for (int translucent_mode : {0, 1}) {
        for (bool perspective : {false, true}) {
            Board s(6, 5, translucent_mode);
            Prepared p({{0, 0}, {4, 2}, {0, 4}}, 0.5f);
            RoundDown mode;
            if (perspective)
                rasterise_triangle_perspective<PixelLayout::rgb555>(p.e[2], p.e[0], p.e[1]);
            else
                fill_triangle_affine<PixelLayout::rgb555>(p.e[1], p.e[2], p.e[0]);
            EXPECT_EQ(s.rows(6, 5), translucent_mode ? translucent : opaque) << perspective;
        }
    }
}

TEST(Fillers, BottomRowIsNeverDrawn)
{
    struct Case {
        std::initializer_list<std::pair<float, float>> corners;
        const char* rows;
    };
    const Case cases[] = {
        {{{0, 1}, {3, 1}, {1, 2}}, "....\n####\n....\n"},  // rows 1, 1, 2: row 1 only
        {{{0, 0}, {3, 1}, {0, 2}}, "#...\n####\n....\n"},  // rows 0, 1, 2: rows 0 and 1
        {{{0, 1}, {1, 1}, {3, 1}}, "....\n....\n....\n"},  // one row: nothing
    };
    for (const Case& c : cases) {
        Board s(4, 3, 0);
        Prepared p(c.corners);
        RoundDown mode;
        fill_triangle_affine<PixelLayout::rgb555>(p.e[0], p.e[1], p.e[2]);
        EXPECT_EQ(s.rows(4, 3), c.rows);
    }
}

TEST(Fillers, ScreenAlignedRectangleQuad)
{
    for (int translucent : {0, 1}) {
        Board s(40, 50, translucent);
        Prepared p({{10, 20}, {30, 20}, {30, 40}, {10, 40}});
        RoundDown mode;
        rasterise_quad_affine<PixelLayout::rgb555>(p.e[0], p.e[1], p.e[2], p.e[3]);
        int32_t count = 0, min_x = 99, max_x = -1, min_y = 99, max_y = -1;
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 40; ++x)
                if (s.canvas.at(x, y)) {
                    ++count;
                    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
                }
        EXPECT_EQ(min_x, 10);
        EXPECT_EQ(max_x, translucent ? 29 : 30);
        EXPECT_EQ(min_y, 20);
        EXPECT_EQ(max_y, 39);
        EXPECT_EQ(count, (max_x - 9) * 20);
    }
}

TEST(Fillers, BowTieQuadFillsBothLobes)
{
    Board s(12, 6, 0);
    Prepared p({{0, 0}, {10, 0}, {0, 4}, {10, 4}});
    RoundDown mode;
    rasterise_quad_affine<PixelLayout::rgb555>(p.e[0], p.e[1], p.e[2], p.e[3]);
    // Rows 0 to 3; on row 2 the sides cross and one pixel is drawn.
    EXPECT_EQ(s.rows(12, 5), "###########.\n..######....\n.....#......\n..######....\n............\n");
}

// The triangle fillers find the edges' roles from the edges themselves: every order of the three edges
// (and either winding of the corners) covers the same pixels, in the opaque and the translucent modes.
// A triangle on one row draws nothing; one on a slanted line draws a short span on each of its rows.
TEST(Fillers, TriangleEdgesInAnyOrderCoverTheSamePixels)
{
    struct Case {
        const char* name;
        std::initializer_list<std::pair<float, float>> corners;
        int32_t rows;  // rows drawn (a row counts once however many pixels it has)
    };
    const Case cases[] = {
        {"general", {{1, 0}, {9, 4}, {3, 9}}, 9},      {"flat top", {{1, 1}, {10, 1}, {5, 8}}, 7},
        {"flat bottom", {{5, 0}, {10, 7}, {0, 7}}, 7}, {"middle left", {{6, 0}, {0, 4}, {8, 9}}, 9},
        {"one row", {{0, 3}, {5, 3}, {9, 3}}, 0},      {"slanted line", {{0, 0}, {3, 3}, {6, 6}}, 6},
    };
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const int32_t w = 12, h = 11;
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            std::vector<std::pair<float, float>> corners(c.corners);
            if (reversed)
                std::reverse(corners.begin(), corners.end());
            for (int translucent : {0, 1}) {
                for (bool perspective : {false, true}) {
                    std::string first;
                    for (const auto& order : orders) {
                        SCOPED_TRACE(std::string(c.name) + (reversed ? " reversed" : "") +
                                     (translucent ? " translucent" : " opaque") +
                                     (perspective ? " perspective" : " affine") + " order " + std::to_string(order[0]) +
                                     std::to_string(order[1]) + std::to_string(order[2]));
                        Board s(w, h, translucent);
                        Prepared p({corners[0], corners[1], corners[2]}, 0.25f);
                        {
                            RoundDown mode;
                            const EdgeRecord &a = p.e[order[0]], &b = p.e[order[1]], &e = p.e[order[2]];
                            if (perspective)
                                rasterise_triangle_perspective<PixelLayout::rgb555>(a, b, e);
                            else
                                fill_triangle_affine<PixelLayout::rgb555>(a, b, e);
                        }
                        const std::string rows = s.rows(w, h);
                        if (first.empty()) {
                            first = rows;
                            int32_t drawn = 0;
                            for (int32_t y = 0; y < h; ++y)
                                drawn += rows.substr(size_t(y * (w + 1)), size_t(w)).find('#') != std::string::npos;
                            EXPECT_EQ(drawn, c.rows) << rows;
                        } else {
                            EXPECT_EQ(rows, first);
                        }
                    }
                }
            }
        }
    }
}

// A polygon of five or more corners is fanned from corner 0 on either path: afterwards entries 1 to
// count - 3 of the edge array hold the diagonals from corner 0 to corners 2 to count - 2; the other
// entries are the polygon's own edges.
TEST(Fillers, FanLeavesItsDiagonalsInTheEdgeArray)
{
    for (bool perspective : {false, true}) {
        for (int n : {5, 8}) {
            SCOPED_TRACE(std::to_string(n) + (perspective ? " perspective" : " affine"));
            std::vector<std::pair<float, float>> corners;
            for (int k = 0; k < n; ++k) {
                const double a = 6.2831853 * k / n;
                corners.emplace_back(std::floor(20 + 18 * std::cos(a)), std::floor(20 + 18 * std::sin(a)));
            }
            Board fanned(40, 40, 0);
            Prepared p({});
            p.n = 0;
            for (auto c : corners)
                p.v[p.n++] = PreparedVertex{c.first, c.second, 0.5f, 0.0f, 0.0f};
            {
                RoundDown mode;
                for (int k = 0; k < n; ++k) {
                    const PreparedVertex& a = p.v[k];
                    const PreparedVertex& b = p.v[(k + 1) % n];
                    p.e[k].top = b.Y < a.Y ? &b : &a;
                    p.e[k].bottom = b.Y < a.Y ? &a : &b;
                    if (b.Y != a.Y)
                        p.e[k].dX = (b.X - a.X) * (1.0f / (b.Y - a.Y));
                }
            }
            const std::vector<EdgeRecord> before(p.e, p.e + n);
            {
                RoundDown mode;
                if (perspective)
                    rasterise_ngon_perspective<PixelLayout::rgb555>(n, p.e);
                else
                    rasterise_ngon_affine<PixelLayout::rgb555>(n, p.e);
            }
            for (int k = 0; k < n; ++k) {
                if (k >= 1 && k <= n - 3) {
                    const bool joins = (p.e[k].top == &p.v[0] && p.e[k].bottom == &p.v[k + 1]) ||
                                       (p.e[k].top == &p.v[k + 1] && p.e[k].bottom == &p.v[0]);
                    EXPECT_TRUE(joins) << "entry " << k;
                } else {
                    EXPECT_EQ(p.e[k].top, before[size_t(k)].top) << "entry " << k;
                    EXPECT_EQ(p.e[k].bottom, before[size_t(k)].bottom) << "entry " << k;
                }
            }
            EXPECT_NE(fanned.rows(40, 40).find('#'), std::string::npos);
        }
    }
}

TEST(Fillers, DiagonalOfAFlatPairTakesTheFirstEdgesEndAsTop)
{
    Prepared p({{0, 5}, {4, 0}, {9, 5}, {4, 9}});
    const EdgeRecord d = make_diagonal(p.e[0], p.e[1], false);  // corner 0 to corner 2, both on row 5
    EXPECT_EQ(d.top, &p.v[0]);
    EXPECT_EQ(d.bottom, &p.v[2]);
    EXPECT_EQ(d.dX, 0.0f);
    const EdgeRecord back = make_diagonal(p.e[1], p.e[0], false);
    EXPECT_EQ(back.top, &p.v[2]);
}

TEST(Fillers, PerspectiveRoundingPicksColumnZero)
{
    // u·w = 1 × w with w = 1/768, all rounded down: u comes out 0.99999994, column 0.
    Board s(8, 8, 0);
    s.scene.texel(0, 0) = 0x1111;
    s.scene.texel(1, 0) = 0x2222;
    Prepared p({{2, 2}, {6, 6}, {2, 6}});
    {
        RoundDown mode;
        const float w = 1.0f / 768.0f;
        for (PreparedVertex& v : p.v)
            v.W = w, v.U = 1.0f * w, v.V = 0.0f;
        rasterise_triangle_perspective<PixelLayout::rgb555>(p.e[0], p.e[1], p.e[2]);
    }
    EXPECT_EQ(s.canvas.at(2, 2), 0x1111);
}

// An opaque affine span of n pixels steps (right U - left U) / n per pixel, so its last pixel samples
// short of the right edge's U; a U below 0 wraps to the texture's last column.
TEST(Fillers, AffineSpanStepsShortOfItsRightEndAndWrapsNegativeCoordinates)
{
    Canvas canvas(10, 9);
    Scene scene(16, 1);
    for (int32_t k = 0; k < 16; ++k)
        scene.texel(k, 0) = static_cast<uint16_t>(0x8000 | (k + 1));
    scene.apply(canvas);
    // Flat top: row 0 runs from U = -0.5 at column 0 to U = 7.5 at column 8, nine pixels.
    Prepared p({{0, 0}, {8, 0}, {0, 8}});
    p.v[0].U = -0.5f;
    p.v[1].U = 7.5f;
    p.v[2].U = -0.5f;
    p.e[1].dU = -1.0f;  // (8, 0) to (0, 8)
    {
        RoundDown mode;
        fill_triangle_affine<PixelLayout::rgb555>(p.e[0], p.e[1], p.e[2]);
    }
    const int32_t columns[9] = {15, 0, 1, 2, 3, 3, 4, 5, 6};
    for (int32_t x = 0; x < 9; ++x)
        EXPECT_EQ(canvas.at(x, 0), 0x8000 | (columns[x] + 1)) << x;
    EXPECT_EQ(canvas.at(9, 0), 0);
}

// The smoothing filter of a perspective triangle takes the texel its coordinates name within the
// texture's masks: on a texture 512 texels wide, u = 300.5 is column 300, not column 44.
TEST(Fillers, PerspectiveSmoothingOfAWideTextureTakesTheTexelItsCoordinatesName)
{
    // Rows inside the target are drawn four at a time; rows starting left of it one by one.
    for (const float left : {0.0f, -8.0f}) {
        Canvas canvas(48, 48);
        Scene scene(512, 4);
        scene.texel(300, 0) = 0xFFFF;
        scene.texel(44, 0) = 0x9111;
        scene.apply(canvas);
        raster_set_texture_magnified(1);
        Prepared p({{left, 0}, {40, 0}, {left, 40}});
        {
            RoundDown mode;
            // w = 0.5 everywhere: u = 300.5 and v = 0.5, the middle quarters of texel (300, 0).
            for (PreparedVertex& v : p.v)
                v.W = 0.5f, v.U = 300.5f * 0.5f, v.V = 0.5f * 0.5f;
            rasterise_triangle_perspective<PixelLayout::rgb555>(p.e[0], p.e[1], p.e[2]);
        }
        int32_t drawn = 0;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 48; ++x)
                if (canvas.at(x, y) != 0) {
                    ++drawn;
                    ASSERT_EQ(canvas.at(x, y), 0x7BDF) << left << ": " << x << "," << y;
                }
        EXPECT_GT(drawn, 700) << left;
    }
}

TEST(Fillers, TranslucentSpansOnATargetWiderThan1024Pixels)
{
    Board s(1500, 4, 1);
    Prepared p({{0, 0}, {1499, 0}, {1499, 3}, {0, 3}});
    RoundDown mode;
    rasterise_quad_affine<PixelLayout::rgb555>(p.e[0], p.e[1], p.e[2], p.e[3]);
    EXPECT_EQ(s.canvas.at(0, 1), 0x3DEF);
    EXPECT_EQ(s.canvas.at(1498, 1), 0x3DEF);
    EXPECT_EQ(s.canvas.at(1499, 1), 0);
}

// A convex polygon fanned into triangles: per row the triangles' translucent spans join without a gap,
// and a pixel is drawn more than once only by triangles whose span on that row is one pixel wide (a
// translucent span whose ends fall in one pixel still draws that pixel).
void check_fan(const std::vector<std::pair<float, float>>& corners, bool perspective)
{
    const int32_t w = 80, h = 80;
    Prepared p({});
    p.n = 0;
    for (auto c : corners)
        p.v[p.n++] = PreparedVertex{c.first, c.second, 0.01f, 0.0f, 0.0f};
    {
        RoundDown mode;
        for (int k = 0; k < p.n; ++k) {
            const PreparedVertex& a = p.v[k];
            const PreparedVertex& b = p.v[(k + 1) % p.n];
            p.e[k] = EdgeRecord{};
            p.e[k].top = b.Y < a.Y ? &b : &a;
            p.e[k].bottom = b.Y < a.Y ? &a : &b;
            if (b.Y != a.Y)
                p.e[k].dX = (b.X - a.X) * (1.0f / (b.Y - a.Y));
        }
    }
    // Each triangle of the fan on its own canvas.
    std::vector<Board*> parts;
    EdgeRecord e[8];
    std::copy(p.e, p.e + p.n, e);
    auto draw = [&](const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c) {
        Board* s = new Board(w, h, 1);
        s->scene.apply(s->canvas);
        RoundDown mode;
        if (perspective)
            rasterise_triangle_perspective<PixelLayout::rgb555>(a, b, c);
        else
            fill_triangle_affine<PixelLayout::rgb555>(a, b, c);
        parts.push_back(s);
    };
    for (int i = 0; i <= p.n - 4; ++i) {
        const EdgeRecord d = make_diagonal(e[i], e[i + 1], perspective);
        draw(e[i], e[i + 1], d);
        e[i + 1] = d;
    }
    draw(e[p.n - 3], e[p.n - 2], e[p.n - 1]);
    for (int32_t y = 0; y < h; ++y) {
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < w; ++x) {
            int covered = 0, singles = 0;
            for (Board* s : parts) {
                if (!s->canvas.at(x, y))
                    continue;
                ++covered;
                const bool left = x == 0 || !s->canvas.at(x - 1, y);
                const bool right = x == w - 1 || !s->canvas.at(x + 1, y);
                singles += left && right;
            }
            if (covered == 0)
                continue;
            if (first < 0)
                first = x;
            EXPECT_TRUE(last < 0 || last == x - 1) << "gap at " << x << "," << y;
            last = x;
            EXPECT_TRUE(covered == 1 || singles >= covered - 1) << "drawn " << covered << " times at " << x << "," << y;
        }
    }
    for (Board* s : parts)
        delete s;
}

TEST(Fillers, FanTrianglesShareTheirDiagonalsWithoutGapOrDoubleBlend)
{
    std::mt19937 rng(11);
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 4 + static_cast<int>(rng() % 5);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back((rng() % 62831) / 10000.0);
        std::sort(angles.begin(), angles.end());
        std::vector<std::pair<float, float>> corners;
        for (double a : angles)
            corners.emplace_back(std::floor(40 + 38 * std::cos(a)), std::floor(40 + 38 * std::sin(a)));
        // Only strictly convex polygons after snapping (every turn the same way).
        bool convex = true;
        for (int i = 0; i < n; ++i) {
            const auto [ax, ay] = corners[size_t(i)];
            const auto [bx, by] = corners[size_t((i + 1) % n)];
            const auto [cx, cy] = corners[size_t((i + 2) % n)];
            convex = convex && (bx - ax) * (cy - by) - (by - ay) * (cx - bx) > 0;
        }
        if (!convex)
            continue;
        ++checked;
        check_fan(corners, round % 2 == 1);
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
