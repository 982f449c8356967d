// 3D view per frame: view_render of a few hundred textured shapes with lights, culled, clipped and
// subdivided, against a counting driver and against the real rasteriser filling a 640 x 480 memory
// target.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "graphics/core/driver.h"
#include "math/fixmath.h"
#include "graphics/core/gfx.h"
#include "graphics/view/light.h"
#include "math/mstack.h"
#include "graphics/core/nulldriver.h"
#include "graphics/surface/palette.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/shape/shape.h"
#include "graphics/surface/surface.h"
#include "graphics/view/view.h"
#include "raster/rasterise_polygon.h"
#include "raster/raster_state.h"

namespace {

// Times whole frames of one fixed scene through two sets of driver hooks. The first call to
// scene() builds the 300 cubes and four lights, and both benchmarks then share them. Each
// benchmark installs its own polygon hook and hands over to run_frames, which turns the viewer,
// calls view_render and reports what the hook counted. One hook only counts, leaving the cost of
// the view code; the other also fills the memory target. The driver slots and the polygon count
// are global state, so each benchmark sets its slots again before running.
constexpr int32_t screen_w = 640, screen_h = 480;

// A cube of half side 512 with six textured quads.
struct CubeGeometry {
    std::vector<Vector3> points = {{-512, -512, -512}, {-512, 512, -512}, {512, 512, -512}, {512, -512, -512},
                                   {-512, -512, 512},  {-512, 512, 512},  {512, 512, 512},  {512, -512, 512}};
    // Corners index into points, and each face runs so that the cross product of its first two
    // edges points outwards. Face 0 goes up y, then along +x, which gives -z, matching normals[0];
    // faces and normals must stay in the same order.
    std::vector<std::vector<int32_t>> faces = {{0, 1, 2, 3}, {7, 6, 5, 4}, {4, 5, 1, 0},
                                               {3, 2, 6, 7}, {4, 0, 3, 7}, {1, 5, 6, 2}};
    std::vector<Vector3> normals = {{0, 0, -4096}, {0, 0, 4096},  {-4096, 0, 0},
                                    {4096, 0, 0},  {0, -4096, 0}, {0, 4096, 0}};
    // Sized up front, because the constructor stores the addresses of elements and a later growth
    // would leave them dangling.
    std::vector<shape_polygon> polygons = std::vector<shape_polygon>(6);
    std::vector<shape_poly_texture> textures = std::vector<shape_poly_texture>(6);
    std::vector<shape_polygon*> pointers;
    shape_geometry geometry{};

    explicit CubeGeometry(sSurface* texture)
    {
        for (int i = 0; i < 6; ++i) {
            textures[i] = {texture, {{0, 0}, {65536, 0}, {65536, 65536}, {0, 65536}}, 0, 0};
            polygons[i] = {};
            polygons[i].colour = default_palette_entries() + 4 * (40 + i);
            polygons[i].corner_count = 4;
            polygons[i].corners = faces[i].data();
            polygons[i].normal = normals[i];
            polygons[i].texture = &textures[i];
            pointers.push_back(&polygons[i]);
        }
        geometry.point_count = 8;
        geometry.points = points.data();
        geometry.polygon_count = 6;
        geometry.polygons = pointers.data();
        // Minimums fill the first three entries, maximums the last three.
        for (int a = 0; a < 3; ++a) {
            geometry.box[a] = -512;
            geometry.box[a + 3] = 512;
        }
        // Must enclose the corners, which lie 512 * sqrt(3), about 887, from the centre.
        geometry.radius = 900;
    }
};

struct Scene {
    sSurface texture{};
    std::vector<uint16_t> texels = std::vector<uint16_t>(64 * 64);
    std::vector<uint16_t> target = std::vector<uint16_t>(size_t(screen_w) * screen_h);
    std::unique_ptr<CubeGeometry> cube;
    std::vector<Matrix> matrices;
    int64_t polygons = 0;

    Scene()
    {
        build_trig_tables();
        mstack_reset();
        init_palettes();
        null_driver_slots();
        lights_init();
        view_setup();
        view_clear();
        view_set_window(0, screen_w - 1, 0, screen_h - 1);
        view_set_centre(screen_w / 2, screen_h / 2);
        view_set_zoom(2.0f);
        render_flags_active = 0x20;
        texture.width = texture.height = 64;
        texture.mip_data = 1 << 30;
        // The fixed seed gives the same texels and placements on each run, so timings compare;
        // adding or reordering draws changes the whole scene after them.
        std::mt19937 random(9);
        for (uint16_t& t : texels)
            t = static_cast<uint16_t>(random() | 0x8000);
        cube = std::make_unique<CubeGeometry>(&texture);
        // Cubes in a wide field ahead of the viewer: most inside, some across the window's edges, a few
        // across the near plane, some behind and culled.
        std::uniform_int_distribution<int32_t> xy(-30000, 30000);
        std::uniform_int_distribution<int32_t> z(-5000, 60000);
        std::uniform_int_distribution<int32_t> angle(-32768, 32767);
        // Sized once before any address is passed to view_add_object, so the matrices do not move
        // while the view is being filled.
        matrices.resize(300);
        for (Matrix& m : matrices) {
            const int32_t angles[3] = {angle(random), angle(random), angle(random)};
            matrix_from_angles(&m, angles);
            // Halving the second draw keeps y within 15000 either way while x spans 30000.
            const Vector3 position = {xy(random), xy(random) / 2, z(random)};
            view_add_object(&cube->geometry, &position, &m, 0, 1);
        }
        const uint8_t colours[4][4] = {
            {255, 200, 100, 255}, {50, 255, 50, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        for (int i = 0; i < 4; ++i) {
            // Steps the lights from x -24000, z 8000 to x 12000, z 35000.
            const Vector3 position = {(i - 2) * 12000, 2000, 8000 + i * 9000};
            light_add(&position, colours[i], 12, nullptr);
        }
    }
};

// Built on first use and kept until exit. Both benchmarks call it before run_frames, so the set-up
// stays outside the timed loop.
Scene& scene()
{
    static Scene s;
    return s;
}

void count_polygon(int32_t, const ScreenVertex*) { ++scene().polygons; }

void raster_polygon(int32_t count, const ScreenVertex* vertices)
{
    ++scene().polygons;
    // Handed over afresh for each polygon, so the rasteriser works with the view's current shift.
    raster_set_view_depth_shift(view_depth_shift);
    rasterise_polygon(count, vertices);
}

// The sSurface is given no pixels in Scene, so any non-null surface selects the one shared 64 x 64
// texel array; null unbinds it.
int32_t raster_texture(sSurface* surface, int32_t)
{
    if (surface)
        raster_set_texture(scene().texels.data(), 64, 64);
    else
        raster_set_texture(nullptr, 0, 0);
    return 1;
}

void run_frames(benchmark::State& state)
{
    Scene& s = scene();
    // The library may call a benchmark several times with different iteration counts, so a count
    // left over would inflate polygons/frame.
    s.polygons = 0;
    int32_t turn = 0;
    for (auto _ : state) {
        // The viewer turns a little each frame, so that culling, clipping and octant orders change.
        Matrix viewer;
        // The middle angle steps by 60 from -1900 to 63 * 60 - 1900 = 1880, then starts again, so
        // the views repeat every 64 frames.
        const int32_t angles[3] = {0, static_cast<int32_t>((turn++ % 64) * 60 - 1900), 0};
        matrix_from_angles(&viewer, angles);
        const Vector3 origin = {0, 0, 0};
        move_viewer(&origin, &viewer);
        ++gfx_frame_counter;
        view_render(nullptr, nullptr);
    }
    state.counters["polygons/frame"] = benchmark::Counter(static_cast<double>(s.polygons) / state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ViewRenderCounting(benchmark::State& state)
{
    // Comes first because Scene's constructor calls null_driver_slots itself; built later, it
    // could replace the hook set below.
    scene();
    null_driver_slots();
    driver_slots.drv_draw_polygon = count_polygon;
    run_frames(state);
}
BENCHMARK(BM_ViewRenderCounting)->Unit(benchmark::kMicrosecond);

void BM_ViewRenderRasterised(benchmark::State& state)
{
    Scene& s = scene();
    null_driver_slots();
    raster_reset();
    // The pitch is in bytes: 640 pixels of two bytes make 1280.
    raster_set_target_lock(reinterpret_cast<uint8_t*>(s.target.data()), screen_w * 2, screen_w, screen_h,
                           PixelLayout::rgb555);
    raster_set_renderer_features(0x84F1u);
    driver_slots.drv_draw_polygon = raster_polygon;
    driver_slots.drv_set_texture = raster_texture;
    run_frames(state);
}
BENCHMARK(BM_ViewRenderRasterised)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
