// Appendage classes' test fixture.
#include "appendage_fixture.h"

#include <filesystem>
#include <fstream>

#include "engine/files/fileio.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/light.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/flare.h"
#include "simclass/appendage/lights.h"
#include "simclass/appendage/shadow.h"
#include "simclass/appendage/strobe.h"

namespace {
// Sets up and takes down the surroundings that appendage tests share: a temporary shape folder, a
// viewer at the origin, cleared lights and ground, and the appendage classes. Helpers then write a
// small shape, place a carrier or lay a sloping ground. Global directories and the terrain window
// are saved in SetUp and put back in TearDown, after the objects and shapes are gone.
const char* const triangle_fsd = "2 QXTShape 1\n102400 3\n0 0 0\n2048 0 0\n0 2048 0\n1\n7 3 0 1 2\n";

// Holds the window's array pointers, not copies of the heights, together with the window's origin.
struct SavedTerrain {
    terrain_arrays window;
    int32_t origin_x, origin_z;
};
SavedTerrain saved_terrain;
}  // namespace

void AppendageTest::SetUp()
{
    SimClassTest::SetUp();
    std::filesystem::create_directories(temp / "data" / "shapes");
    shapes = fileio_define_path("shapes", data_root);
    saved_dir = set_shape_dir(shapes);
    saved_texture_dir = set_texture_dir(shapes);
    view_viewer_position = {0, 0, 0};
    view_viewer_matrix = identity_matrix;
    // Must come before clear_ground(), which blanks the window that is being saved.
    saved_terrain = {tile_window, window_origin_x, window_origin_z};
    clear_ground();
    lights_clear();
    declare_appendage_class();
    declare_app_light_class();
    declare_app_strobe_class();
    declare_app_shadow_class();
    declare_app_sound_class();
    declare_app_flare_class();
}

void AppendageTest::TearDown()
{
    // Objects go before the shapes they may still use.
    clear_world();
    flush_world_lists();
    // The cache is read afresh on each pass, and the loop ends when there is no cache or it has no
    // first shape.
    while (ListNode* const cache = shape_cache()) {
        auto* const s = static_cast<shape*>(list_first(cache));
        if (!s)
            break;
        free_shape(s);
    }
    view_clear();
    lights_clear();
    set_shape_dir(saved_dir);
    set_texture_dir(saved_texture_dir);
    // Freed only after the shape and texture directories have been switched back from it.
    fileio_free_path(shapes);
    tile_window = saved_terrain.window;
    window_origin_x = saved_terrain.origin_x;
    window_origin_z = saved_terrain.origin_z;
    SimClassTest::TearDown();
}

void AppendageTest::write_shape(const std::string& name) const
{
    std::ofstream(temp / "data" / "shapes" / name, std::ios::binary) << triangle_fsd;
}

int32_t AppendageTest::carrier_at(int32_t x, int32_t y, int32_t z)
{
    const int32_t id = make("carrier");
    world_set_position(base_of(id), {x, y, z});
    return id;
}

// Height depends on x alone: with base 100 and slope 10, column 3 is 130 in every row. The sum
// must fit 16 bits across the whole window.
void AppendageTest::set_ground(int16_t base, int16_t slope)
{
    heights.assign(TERRAIN_WINDOW_SIZE * TERRAIN_WINDOW_SIZE, 0);
    for (int32_t z = 0; z < TERRAIN_WINDOW_SIZE; ++z)
        for (int32_t x = 0; x < TERRAIN_WINDOW_SIZE; ++x)
            heights[z * TERRAIN_WINDOW_SIZE + x] = static_cast<int16_t>(base + slope * x);
    tile_window = {};
    // The window borrows the fixture's storage, so heights must not be resized while it is in use.
    tile_window.heights = heights.data();
    tile_window.width = tile_window.height = TERRAIN_WINDOW_SIZE;
    window_origin_x = window_origin_z = 0;
}

void AppendageTest::clear_ground()
{
    // The window drops its pointer before the storage behind it is emptied.
    tile_window = {};
    heights.clear();
}
