#include "sim/hud/draw2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "kit/simkit.h"

namespace {
using Draw2d = SimTest;

constexpr uint8_t white[4] = {255, 255, 255, 255};

std::vector<std::string> points;
void record_point(int32_t x, int32_t y, const uint8_t*)
{
    points.push_back("point " + std::to_string(x) + " " + std::to_string(y));
}

TEST_F(Draw2d, LinesAreClippedToTheViewWindow)
{
    gfx_set_clip_and_view(0, 63, 0, 47);
    driver_slots.drv_point = record_point;
    const struct {
        int32_t x0, y0, x1, y1;
        const char* drawn;  // "" for nothing
    } cases[] = {
        {10, 10, 20, 20, "line 10 10 20 20"},
        {10, 10, 100, 10, "line 10 10 63 10"},
        {100, 12, 10, 12, "line 63 12 10 12"},
        {5, -10, 5, 10, "line 5 0 5 10"},
        {-10, -10, 10, 10, "line 0 0 10 10"},
        {-10, 5, 0, 5, "point 0 5"},
        {70, 5, 80, 5, ""},
        {5, 50, 5, 60, ""},
        {-20, 5, -1, 5, ""},
    };
    for (const auto& c : cases) {
        draw_log().clear();
        points.clear();
        draw2d_line(c.x0, c.y0, c.x1, c.y1, white);
        std::vector<std::string> drawn = draw_lines("line ");
        for (std::string& line : drawn)
            line = line.substr(0, line.rfind(' '));
        drawn.insert(drawn.end(), points.begin(), points.end());
        const std::vector<std::string> expected =
            std::string(c.drawn).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.drawn};
        EXPECT_EQ(drawn, expected) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST_F(Draw2d, PointsOutsideTheClipWindowAreNotDrawn)
{
    gfx_set_clip_and_view(0, 63, 0, 47);
    driver_slots.drv_point = record_point;
    points.clear();
    for (const auto& [x, y] : {std::pair{-1, 5}, {64, 0}, {0, 48}, {63, 47}, {0, 0}})
        draw2d_point(x, y, white);
    EXPECT_EQ(points, (std::vector<std::string>{"point 63 47", "point 0 0"}));
}

std::vector<std::string> blits;
void record_blit(sSurface*, int32_t, const int32_t* from, sSurface*, int32_t, const int32_t* to)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += std::to_string(from[i]) + " ";
    for (int i = 0; i < 4; ++i)
        text += std::to_string(to[i]) + (i < 3 ? " " : "");
    blits.push_back(text);
}

TEST_F(Draw2d, BlitPassesBothRectangles)
{
    driver_slots.drv_blit_c = record_blit;
    blits.clear();
    draw2d_blit(nullptr, 1, 2, 640, 480, nullptr, 3, 4, 800, 600);
    EXPECT_EQ(blits, std::vector<std::string>{"1 2 640 480 3 4 800 600"});
}
}  // namespace
