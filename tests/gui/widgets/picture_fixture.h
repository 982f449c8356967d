// Pictures for the bitmap and animation tests: surface files written by the project's surface
// writer, their pixels, and what a graphic must draw for one part of its region.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/object.h"
#include "graphics/surface/surface.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/widgets/animation.h"
#include "gui/widgets/bitmap.h"
#include "test_support.h"

// A picture's pixels, row by row, in the screen's format.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint16_t> pixels;
    uint16_t at(int32_t x, int32_t y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};

class PictureTest : public GuiScreenTest {
protected:
    PictureTest() { real_manager = true; }

    void SetUp() override
    {
        GuiScreenTest::SetUp();
        bitmap_declare_class();
        animation_declare_class();
    }

    // Writes a surface file of the writer's pattern into the temporary folder; options as the writer
    // takes them (--flags 1 for a colour key, --clear x,y,w,h for see-through pixels).
    void write_surface(const std::string& name, int32_t width, int32_t height, const std::string& options = "")
    {
        const std::string command = "/usr/bin/python3 '" + source_path("tools/make_surface.py") + "' '" +
                                    (temp / name).string() + "' --width " + std::to_string(width) + " --height " +
                                    std::to_string(height) + " " + options;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    static Picture picture_of(sSurface* surface) { return {surface->width, surface->height, pixels_of(surface)}; }

    // Draws one part of a region through the graphic into a fresh cleared surface.
    std::vector<uint16_t> draw_part(int32_t graphic, const gui_draw_part& part, int32_t width, int32_t height)
    {
        sSurface* const surface = memory_surface(width, height);
        EXPECT_EQ(send_message2(graphic, gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(surface),
                                reinterpret_cast<intptr_t>(&part)),
                  1);
        return pixels_of(surface);
    }

    // What the part must show: for each of its pixels inside the graphic's area, the picture's pixel at
    // the same place of the cell whose top-left corner is (cell_x, cell_y); everything else stays 0.
    static std::vector<uint16_t> expected_part(const Picture& picture, int32_t cell_x, int32_t cell_y,
                                               const gui_rect& area, const gui_draw_part& part, int32_t width,
                                               int32_t height)
    {
        std::vector<uint16_t> out(static_cast<size_t>(width) * height, 0);
        for (int32_t j = 0; j < part.h; ++j)
            for (int32_t i = 0; i < part.w; ++i) {
                const int32_t gx = part.x + i - area.x;
                const int32_t gy = part.y + j - area.y;
                if (gx < 0 || gy < 0 || gx >= area.w || gy >= area.h)
                    continue;
                out.at(static_cast<size_t>(part.surface_y + j) * width + part.surface_x + i) =
                    picture.at(cell_x + gx, cell_y + gy);
            }
        return out;
    }

    static std::string describe(const gui_draw_part& part)
    {
        return std::to_string(part.x) + "," + std::to_string(part.y) + " " + std::to_string(part.w) + "x" +
               std::to_string(part.h) + " at " + std::to_string(part.surface_x) + "," + std::to_string(part.surface_y);
    }

    static gui_draw_part part_at(int32_t x, int32_t y, int32_t w, int32_t h, int32_t surface_x, int32_t surface_y)
    {
        gui_draw_part part{};
        part.x = x;
        part.y = y;
        part.w = w;
        part.h = h;
        part.surface_x = surface_x;
        part.surface_y = surface_y;
        return part;
    }
};
