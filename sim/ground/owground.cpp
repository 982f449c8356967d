// Surface missions: the ground of a moon under the flight.
#include "sim/ground/owground.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/shell/gfxconfig.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/ai/unitrecords.h"
#include "sim/backdrop/backfiles.h"
#include "sim/backdrop/planets.h"
#include "sim/backdrop/sky.h"
#include "sim/frame/simglobals.h"

int32_t surface_mission = 0;
int32_t terrain_detail_base = -1;

namespace {
constexpr const char* module_name = "owground";
constexpr const char* ground_data_name = "data";
constexpr const char* heights_root_name = "Heights";
constexpr const char* textures_root_name = "Textures";
constexpr size_t FOLDER_NAME_SIZE = 24;

// Detail base: processor speed steps (MHz), the driver capability that adds two, screen widths.
constexpr uint32_t SLOW_PROCESSOR_MHZ = 140;
constexpr uint32_t MEDIUM_PROCESSOR_MHZ = 170;
constexpr uint32_t DETAILED_DRIVER_CAPABILITY = 4;
constexpr int32_t DETAILED_DRIVER_BONUS = 2;
constexpr uint32_t NARROW_SCREEN = 500;
constexpr uint32_t WIDE_SCREEN = 700;
// Rings: the base ring at 500 m, one more for each 100 m lower.
constexpr int32_t RING_BASE_OFFSET = 8;
constexpr int64_t RING_ALTITUDE = 512000;
constexpr int64_t RING_ALTITUDE_STEP = 102400;
// A ring set is valid when no ring is a single cell, each ring is 2 to 7 cells more than twice as
// wide as the ring inside it, and the active rings are contiguous.
constexpr int32_t SINGLE_CELL_RING = 1;
constexpr uint32_t RING_WIDTH_SLACK = 4;
constexpr int32_t FORCE_REBUILD = 1;
// Switches of the ground's texture pieces and the view: the renderer kind that keeps its edge seams.
constexpr int32_t EDGE_SEAMS_KEPT_RENDERER = 4;
constexpr int32_t SURFACE_SPLIT_SHIFT = 2;
constexpr float SURFACE_UPPER_RADIUS_FACTOR = 1.0f;

// Ground steering: the floor lies 1000 m / agility above the ground; angles aim 500 m ahead.
constexpr int64_t FLOOR_METRES = 1000;
constexpr int32_t STEER_RATES_REACH = 512000;

// A folder of the ground root: its root and the numbered path below it.
struct GroundFolder {
    fileio_root* root = nullptr;
    fileio_path* path = nullptr;
};

struct GroundState {
    fileio_path* data_path = nullptr;      // the location files' folder
    fileio_root* data_made_for = nullptr;  // the ground root it was made under
    GroundFolder heights;
    GroundFolder textures;
    int32_t last_rings[GROUND_RING_COUNT] = {};
    bool engine_started = false;
};
GroundState state;

int32_t clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The ground altitude: an object higher than it is clear of all terrain.
int32_t clear_altitude() { return mode_upd_value(MODE_UPD_GROUND_ALTITUDE); }

// Hands the engine a folder and answers the one it held.
fileio_path* swap_heights(fileio_path* path) { return ground_set_terrain_path(path); }
fileio_path* swap_textures(fileio_path* path) { return ground_set_texture_path(path); }

// Frees a folder (path before root). The ground engine keeps the folder it was handed after the
// mission, so it is told to forget it first rather than keep a freed one.
void release_folder(GroundFolder* folder, fileio_path* (*swap)(fileio_path*))
{
    if (folder->path) {
        fileio_path* const held = swap(nullptr);
        if (held != folder->path)
            swap(held);
        fileio_free_path(folder->path);
    }
    if (folder->root)
        fileio_free_root(folder->root);
    *folder = GroundFolder{};
}

void release_folders()
{
    release_folder(&state.heights, swap_heights);
    release_folder(&state.textures, swap_textures);
}

void define_folder(GroundFolder* folder, const char* root_name, const char* format, uint32_t number)
{
    char name[FOLDER_NAME_SIZE];
    std::snprintf(name, sizeof name, format, number);
    folder->root = fileio_define_root(root_name, ground_root);
    folder->path = fileio_define_path(name, folder->root);
}

// The location files' folder under the ground root; made again only when the root itself changes.
fileio_path* ground_data_folder()
{
    if (!state.data_path || state.data_made_for != ground_root) {
        if (state.data_path)
            fileio_free_path(state.data_path);
        state.data_path = fileio_define_path(ground_data_name, ground_root);
        state.data_made_for = ground_root;
    }
    return state.data_path;
}

// The name of the moon that holds the mine; none when the tables have no such moon.
bool mine_moon_name(int16_t mine, char out[MN_NAME_SIZE])
{
    if (mine < 0 || mine >= MINE_COUNT)
        return false;
    const int16_t moon = campaign_read_i16(mine_offset(mine) + MI_MOON);
    if (moon < 0 || moon >= MOON_COUNT)
        return false;
    const uint8_t* const name = campaign_state + moon_offset(moon) + MN_NAME;
    for (size_t i = 0; i < MN_NAME_SIZE; ++i)
        out[i] = static_cast<char>(name[i]);
    out[MN_NAME_SIZE - 1] = '\0';
    return true;
}

// Reads the location file's first two items and defines both numbered folders.
void read_location_folders(int16_t location)
{
    char moon[MN_NAME_SIZE] = {};
    if (!mine_moon_name(location, moon))
        moon[0] = '\0';
    char name[LOCATION_FILE_NAME_SIZE];
    location_file_name(moon, name);
    fileio_file* const file = sfopen(ground_data_folder(), name, "rb");
    if (!file)
        stop("Can't open file %s in %s at %d", name, module_name, __LINE__);
    // The first word names the location for its authors only; it is read with a bound and dropped.
    // A file that does not match stops as the backdrop's reader of the same file does: its name and
    // the item (1 the word, 2 the folder numbers).
    // The lines under the stop say what was expected there and what stands there instead.
    const FileReading reading(name);
    char word[LOCATION_WORD_SIZE];
    uint32_t heights = 0, textures = 0;
    int item = 0;
    long start = 0;
    sfgetpos(file, &start);
    if (!sfread_word(file, word, sizeof word)) {
        item = 1;
        file_reading_token_fault(file, start, "the location's word", TokenKind::word, sizeof word);
    } else if (!sfread_uint(file, &heights) || !sfread_uint(file, &textures)) {
        // A number reader that fails leaves the position at what stands there.
        item = 2;
        sfgetpos(file, &start);
        file_reading_token_fault(file, start, "the height and texture folder numbers", TokenKind::number, 0);
    }
    sfclose(file);
    if (item != 0)
        stop("%s %d", name, item);
    define_folder(&state.heights, heights_root_name, "Height%02u", heights);
    define_folder(&state.textures, textures_root_name, "Text%02u", textures);
}

// The altitude of the player's ship; without a ship the rings of the 500 m band.
int64_t player_altitude()
{
    const base_instance* const ship = base_of(player_ship_id);
    return ship ? ship->position.y : RING_ALTITUDE;
}

// The finest ring for the altitude: the base ring at 500 m, one more for each 100 m lower, never below 0.
int32_t finest_ring(int32_t base_ring, int64_t altitude)
{
    const int64_t ring = base_ring + (RING_ALTITUDE - altitude) / RING_ALTITUDE_STEP;
    return static_cast<int32_t>(std::clamp<int64_t>(ring, 0, INT32_MAX));
}

// Whether an outer ring of q cells fits around an inner one of p cells; an outer ring narrower than
// the inner wraps to a large number and counts as fitting, as a ring of 0 (switched off) does.
bool ring_fits_around(int32_t p, int32_t q)
{
    const uint32_t slack = (2u * static_cast<uint32_t>(q) - 2u - static_cast<uint32_t>(p)) & ~1u;
    return q == 0 || slack > RING_WIDTH_SLACK;
}

bool ring_set_valid(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return a != SINGLE_CELL_RING && ring_fits_around(a, b) && ring_fits_around(b, c) && ring_fits_around(c, d) &&
           !(b == 0 && c != 0) && !(c == 0 && d != 0);
}
}  // namespace

void owground_start(int16_t location)
{
    surface_mission = location >= 0 && location <= LAST_SURFACE_LOCATION ? 1 : 0;
    release_folders();
    if (!surface_mission)
        return;
    read_location_folders(location);
}

void owground_load_terrain()
{
    if (surface_mission) {
        ground_set_terrain_path(state.heights.path);
        ground_set_texture_path(state.textures.path);
        if (!state.engine_started) {
            if (!ground_initialised())
                ground_init();
            ground_set_surface_flag(1);
            state.engine_started = true;
        }
    }
    ground_quarter_seams = 1;
    ground_half_seams = 1;
    view_poly_bias_shift = SURFACE_SPLIT_SHIFT;
    sky_upper_radius_factor = SURFACE_UPPER_RADIUS_FACTOR;
    if (renderer_id != EDGE_SEAMS_KEPT_RENDERER)
        ground_edge_seams = 1;
}

void owground_detail_base()
{
    int32_t s = cpu_speed < SLOW_PROCESSOR_MHZ ? 0 : cpu_speed < MEDIUM_PROCESSOR_MHZ ? 1 : 2;
    if (driver_caps & DETAILED_DRIVER_CAPABILITY)
        s += DETAILED_DRIVER_BONUS;
    if (gfx_screen.width < NARROW_SCREEN)
        --s;
    else if (gfx_screen.width > WIDE_SCREEN)
        ++s;
    terrain_detail_base = s;
}

// The finest ring follows the altitude; the next two shrink from the base as far as a valid set allows.
// The set counts as sent whether or not the ground engine takes it: a set it refuses leaves it with its
// earlier rings.
void owground_select_lod()
{
    if (terrain_detail_base < 0)
        owground_detail_base();
    const int32_t b = terrain_detail_base + RING_BASE_OFFSET;
    int32_t rings[GROUND_RING_COUNT] = {finest_ring(b, player_altitude()), b, b, b};
    if (rings[0] != b)
        while (ring_set_valid(rings[0], rings[1] - 1, b, b))
            --rings[1];
    if (rings[1] != b && rings[1] != 0)
        while (ring_set_valid(rings[0], rings[1], rings[2] - 1, b))
            --rings[2];
    if (std::equal(rings, rings + GROUND_RING_COUNT, state.last_rings))
        return;
    ground_set_rings(rings[0], rings[1], rings[2], rings[3], FORCE_REBUILD);
    std::copy(rings, rings + GROUND_RING_COUNT, state.last_rings);
}

void owground_update()
{
    if (!surface_mission)
        return;
    // The engine works at a position: a viewer without an instance has none to give.
    if (const base_instance* const viewer = base_of(viewer_id))
        ground_update(&viewer->position);
}

void owground_end()
{
    ground_release();
    if (location_has_sky)
        sky_free(1);
    sky_set_draw_mode(0);
    // A moon without clouds keeps the cloud heights it finds, and its ship starts under the cloud
    // bottom: give the next mission the heights a fresh run starts with, not the last moon's.
    sky_reset();
}

int32_t owground_line_of_sight(const Vector3* from, const Vector3* to)
{
    const int32_t clear = clear_altitude();
    if (from->y > clear && to->y > clear)
        return 1;
    return ground_line_of_sight(from, to) ? 1 : 0;
}

int32_t owground_height_under(const world_instance* object)
{
    if (object->position.y > clear_altitude())
        return 0;
    // Outside the loaded tile window the engine answers its "no height" word, which is negative.
    const int32_t g = std::max(ground_height_at(object->position.x, object->position.z), 0);
    const int64_t clearance = int64_t{object->position.y} - object->radius - g;
    return clearance <= 0 ? g : 0;
}

void owground_snap(int32_t id)
{
    base_instance* const object = base_of(id);
    if (!object)
        return;
    const int32_t g = ground_height_at(object->position.x, object->position.z);
    if (g != GROUND_NO_HEIGHT)
        world_position_edit(object)->y = g;
}

void ground_steer_to_point(int32_t id, const int32_t point[3])
{
    const mobile_instance* const body = mobile_of(id);
    if (!body)
        return;
    const auto& unit = *static_cast<const owobject_instance*>(body);
    // A unit without agility cannot turn; it is steered as one of the least agility, so that its
    // look-ahead and floor stay finite (steer_to_point then gives it no turn at all).
    const int64_t agility = std::max(unit.agility, 1);
    Vector3 v{clamp32(int64_t{point[0]} - unit.position.x), clamp32(int64_t{point[1]} - unit.position.y),
              clamp32(int64_t{point[2]} - unit.position.z)};
    vector_normalise(&v);
    const int64_t k = unit.speed / (2 * agility);
    int32_t ahead[3] = {clamp32(unit.position.x + k * v.x), clamp32(unit.position.y + k * v.y),
                        clamp32(unit.position.z + k * v.z)};
    if (ahead[1] < clear_altitude()) {
        const int32_t g = std::max(ground_height_at(unit.position.x, unit.position.z), 0);
        const int32_t floor = clamp32(g + (FLOOR_METRES / agility) * UNITS_PER_METRE);
        ahead[1] = std::max(ahead[1], floor);
    }
    // The look-ahead lies only a few metres off, nearly always inside a turning circle: whether to
    // turn away first is judged by the point itself, or a unit whose point is behind it would turn
    // away from it frame after frame and never come round.
    steer_via_point(id, ahead, point);
}

void ground_steer_rates(int32_t id, const int32_t angles[3])
{
    const base_instance* const unit = base_of(id);
    if (!unit)
        return;
    Matrix turn{};
    matrix_from_angles(&turn, angles);
    const Vector3 reach{0, 0, STEER_RATES_REACH};
    Vector3 d{};
    matrix_transform_vector(&reach, &d, &turn);
    const int32_t point[3] = {clamp32(int64_t{unit->position.x} + d.x), clamp32(int64_t{unit->position.y} + d.y),
                              clamp32(int64_t{unit->position.z} + d.z)};
    ground_steer_to_point(id, point);
}

fileio_path* owground_height_folder() { return state.heights.path; }
fileio_path* owground_texture_folder() { return state.textures.path; }

void owground_last_rings(int32_t out[GROUND_RING_COUNT])
{
    std::copy(state.last_rings, state.last_rings + GROUND_RING_COUNT, out);
}

void owground_reset_for_tests()
{
    release_folders();
    if (state.data_path)
        fileio_free_path(state.data_path);
    state = GroundState{};
    terrain_detail_base = -1;
    surface_mission = 0;
}
