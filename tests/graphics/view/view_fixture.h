// Shared set-up of the 3D view's drawing tests: a 640 x 480 view at zoom 1.0 with the recording driver,
// and small shapes built from lists of points and faces.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/stop.h"
#include "graphics/core/gfx.h"
#include "graphics/view/light.h"
#include "math/mstack.h"
#include "graphics/surface/palette.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/shape/shape.h"
#include "graphics/view/submit.h"
#include "graphics/surface/surface.h"
#include "graphics/view/view.h"
#include "graphics/view/recording_driver.h"

// A geometry made of points and polygon corner lists with their normals; optionally textured.
struct FaceShape {
    std::vector<Vector3> points;
    std::vector<std::vector<int32_t>> corners;
    std::vector<shape_polygon> polygons;
    std::vector<shape_poly_texture> textures;
    std::vector<shape_polygon*> pointers;
    shape_geometry geometry{};

    FaceShape(const FaceShape&) = delete;
    FaceShape(std::vector<Vector3> p, std::vector<std::vector<int32_t>> c, std::vector<Vector3> normals,
              sSurface* texture, int32_t radius, int32_t colour_index = 40)
        : points(std::move(p)), corners(std::move(c))
    {
        polygons.resize(corners.size());
        textures.resize(corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            textures[i] = {texture, {{0, 0}, {65536, 0}, {65536, 65536}, {0, 65536}}, 0, 0};
            polygons[i] = {};
            polygons[i].colour = default_palette_entries() + 4 * colour_index;
            polygons[i].corner_count = static_cast<int32_t>(corners[i].size());
            polygons[i].corners = corners[i].data();
            polygons[i].normal = normals[i];
            polygons[i].texture = texture ? &textures[i] : nullptr;
            pointers.push_back(&polygons[i]);
        }
        geometry.point_count = static_cast<int32_t>(points.size());
        geometry.points = points.data();
        geometry.polygon_count = static_cast<int32_t>(polygons.size());
        geometry.polygons = pointers.data();
        for (int a = 0; a < 3; ++a) {
            geometry.box[a] = -radius;
            geometry.box[a + 3] = radius;
        }
        geometry.radius = radius;
    }
};

// A cube of half side h; faces front (-z), back, left (-x), right, bottom (-y), top, each wound
// clockwise as seen from outside.
inline FaceShape* new_cube(int32_t h, sSurface* texture, int32_t colour_index = 40)
{
    const std::vector<Vector3> p = {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h},
                                    {-h, -h, h},  {-h, h, h},  {h, h, h},  {h, -h, h}};
    return new FaceShape(p, {{0, 1, 2, 3}, {7, 6, 5, 4}, {4, 5, 1, 0}, {3, 2, 6, 7}, {4, 0, 3, 7}, {1, 5, 6, 2}},
                         {{0, 0, -4096}, {0, 0, 4096}, {-4096, 0, 0}, {4096, 0, 0}, {0, -4096, 0}, {0, 4096, 0}},
                         texture, h * 2, colour_index);
}

class ViewDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        stop_reset_for_tests();
        build_trig_tables();
        mstack_reset();
        init_palettes();
        install_recording_driver();
        driver_caps = 0x400;
        features_effective = 0;
        render_flags_active = 0x20;
        lights_init();
        view_setup();
        view_clear();
        view_set_window(0, 639, 0, 479);
        view_set_centre(320, 240);
        view_set_zoom(1.0f);
        gfx_near_limit = 500;
        gfx_far_limit = 1024000;
        gfx_screen.clear_flag = 0;
        Matrix identity = identity_matrix;
        const Vector3 origin = {0, 0, 0};
        move_viewer(&origin, &identity);
        poly_alpha_code = -1;
        texture_.mip_data = 1 << 30;
        ++gfx_frame_counter;
    }
    void TearDown() override
    {
        view_clear();
        stop_reset_for_tests();
    }

    // Renders one frame (a new frame counter, so that every point is projected again).
    void frame(ViewCallback backdrop = nullptr, ViewCallback overlay = nullptr)
    {
        ++gfx_frame_counter;
        driver_log().clear();
        view_render(backdrop, overlay);
    }

    // Every vertex of every recorded polygon lies inside the view window.
    static void expect_polygons_inside_window()
    {
        for (const DriverCall& call : calls_of(DriverCall::polygon)) {
            EXPECT_GE(call.vertices.size(), 3u);
            EXPECT_LE(call.vertices.size(), 8u);
            for (const ScreenVertex& v : call.vertices) {
                EXPECT_GE(v.x, view_window.left);
                EXPECT_LE(v.x, view_window.right);
                EXPECT_GE(v.y, view_window.top);
                EXPECT_LE(v.y, view_window.bottom);
            }
        }
    }

    sSurface texture_{};
};
