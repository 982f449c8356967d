// Test fixtures of the 2D layer: a recording driver table, and pictures of a software screen's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/core/screen_fixture.h"

// One driver call as recorded: the entry's name and its integer arguments.
struct PrimitiveCall {
    std::string entry;
    std::vector<int32_t> args;
    bool operator==(const PrimitiveCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PrimitiveCall& call)
{
    out << call.entry << "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        out << (i ? ", " : "") << call.args[i];
    return out << ")";
}

inline std::vector<PrimitiveCall>& recorded_calls()
{
    static std::vector<PrimitiveCall> calls;
    return calls;
}

// Replaces the drawing entries of the driver table by recorders; clip window x 10..29, y 10..29 on a
// 100-pixel-wide screen.
class RecordingDriver : public testing::Test {
protected:
    void SetUp() override
    {
        saved_slots = driver_slots;
        saved_clip = clip_window;
        saved_width = gfx_screen.width;
        recorded_calls().clear();
        driver_slots.drv_point = [](int32_t x, int32_t y, const uint8_t*) {
            recorded_calls().push_back({"point", {x, y}});
        };
        driver_slots.drv_hline = [](int32_t x0, int32_t x1, int32_t y, const uint8_t*) {
            recorded_calls().push_back({"hline", {x0, x1, y}});
        };
        driver_slots.drv_line = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t*) {
            recorded_calls().push_back({"line", {x0, y0, x1, y1}});
        };
        driver_slots.drv_fill_rect = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t*) {
            recorded_calls().push_back({"fill_rect", {x0, y0, x1, y1}});
        };
        driver_slots.drv_clear_rows = [](int32_t y0, int32_t y1, const uint8_t*) {
            recorded_calls().push_back({"clear_rows", {y0, y1}});
        };
        driver_slots.drv_fill_polygon = [](int32_t count, const int32_t* points, const uint8_t*) {
            recorded_calls().push_back({"fill_polygon", std::vector<int32_t>(points, points + 2 * count)});
        };
        clip_window = {10, 29, 10, 29};
        gfx_screen.width = 100;
    }
    void TearDown() override
    {
        driver_slots = saved_slots;
        clip_window = saved_clip;
        gfx_screen.width = saved_width;
    }

    // The calls recorded since the last take.
    std::vector<PrimitiveCall> take()
    {
        std::vector<PrimitiveCall> out;
        out.swap(recorded_calls());
        return out;
    }

private:
    DriverSlots saved_slots{};
    ClipWindow saved_clip{};
    uint32_t saved_width = 0;
};

// A 32 × 24 software screen (5-6-5), cleared black, for pixel-exact pictures.
class PixelScreen : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(open_screen(32, 24));
        driver_slots.drv_clear_screen(black);
    }

    // Rows of the rectangle (x, y, width, height): '#' where a pixel was drawn, '.' where not.
    std::vector<std::string> picture(int x, int y, int width, int height)
    {
        const std::vector<uint16_t> pixels = target_pixels();
        std::vector<std::string> out;
        for (int row = y; row < y + height; ++row) {
            std::string line;
            for (int column = x; column < x + width; ++column)
                line += pixels[static_cast<size_t>(row) * render_target->width + column] != 0 ? '#' : '.';
            out.push_back(line);
        }
        return out;
    }

    int drawn_count()
    {
        int count = 0;
        for (const uint16_t pixel : target_pixels())
            count += pixel != 0;
        return count;
    }

    static int count_set(const std::vector<std::string>& rows)
    {
        int count = 0;
        for (const std::string& row : rows)
            for (const char c : row)
                count += c == '#';
        return count;
    }

    static constexpr uint8_t black[4] = {0, 0, 0, 255};
    static constexpr uint8_t red[4] = {0, 0, 255, 255};
};
