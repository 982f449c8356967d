// The star-system backdrop: space mist, sun, planets, moons and the asteroid belt, the location's
// sky and fog, and two small 3D helpers.
#include "sim/backdrop/planets.h"

#include <cstdio>

#include "engine/app/cmdline.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/shell/gamehooks.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surffile.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/view/light.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/steering.h"
#include "sim/backdrop/backfiles.h"
#include "sim/backdrop/horizon.h"
#include "sim/backdrop/lensflare.h"
#include "sim/backdrop/sky.h"
#include "sim/backdrop/starmap.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/ringlist.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/draw2d.h"

uint8_t backdrop_clear_colour[4] = {0, 0, 0, 255};
int32_t location_cloud_top = 0;
int32_t location_cloud_bottom = 0;
int32_t location_has_sky = 0;
int32_t location_has_fog = 0;
int32_t location_fog_near = 0;
int32_t location_fog_far = 0;
uint8_t location_fog_colour[4] = {0, 0, 0, 255};
uint8_t location_distance_colour[4] = {0, 0, 255, 255};
// No sun is placed yet: it lies off screen.
int32_t sun_screen_x = -1;
int32_t sun_screen_y = -1;
int32_t sun_on_screen = 0;
// All entries start null. planets_build_backdrop looks at project alone to decide whether to fill
// in the defaults, so a caller that replaces entries before the first build should start from
// backdrop_calls_reset and then change the ones it wants.
BackdropCalls backdrop_calls{};

namespace {
constexpr const char* source_name = "planets.cpp";
// Locations 0 to 57 are mines on a surface and are the only ones with a location file read. It has
// to stay one below mine_count.
constexpr int32_t surface_location_last = 57;
// A space location is this number plus the mine below it: 103 is the space over mine 3. The
// special places 98 and 99 come out as -2 and -1 after the subtraction, which moon_of_mine turns
// down.
constexpr int16_t space_location_first = 100;
constexpr int16_t location_plain_space = 98;
constexpr int16_t location_belt = 99;
constexpr int32_t mine_count = 58;
// One degree in 16-bit angle units, 65536 / 360 cut to a whole number. 359 degrees gives 65338,
// just short of a full turn.
constexpr int32_t degree = 182;
constexpr int32_t full_level = 255;
constexpr int mist_alpha_byte = 3;  // a mist colour is blue, green, red, alpha
constexpr int32_t near_limit = 300;
constexpr int32_t far_limit = 10240000;
constexpr int32_t space_view_range = 0x71000000;
constexpr int32_t planet_size = 128;
constexpr int32_t planet_min_elevation = 3640;  // 20 degrees
constexpr int32_t moon_texture_count = 6;
constexpr int32_t moon_min_size = 9;
constexpr int32_t moon_max_size = 32;
// Angle units per step of body size, from edge to edge. A planet of size 128 reaches 128 * 25 / 2
// = 1600 units, or about 8.8 degrees, to each side of its centre.
constexpr int32_t corner_angle_step = 25;
constexpr int32_t sky_radius = 128;
constexpr int32_t sky_scale = 10;
constexpr int32_t half_unit = 2048;
constexpr int32_t unit_shift = 12;
constexpr int32_t corner_shift = 24;
constexpr int32_t belt_columns = 9;
constexpr int32_t belt_rows = 2;
constexpr int32_t belt_step = 2730;  // 15 degrees
constexpr int32_t belt_dip = 1274;   // 7 degrees
// Counted in belt steps: the first column stands at 8 * 15 = 120 degrees and the ninth at 16 * 15
// = 240, so the belt covers a third of the sky.
constexpr int32_t belt_first_azimuth = 8;
// The sun sizes are pixels on a screen 640 wide; draw_sun scales them to the real width.
constexpr int32_t sun_picture_scale = 640;
constexpr int32_t sun_size_without_moon = 150;
constexpr int32_t sun_size_plain_space = 24;
constexpr int32_t sun_level_plain_space = 155;
constexpr int32_t moons_without_moon = 3;
constexpr int32_t clear_fog_limit_m = 2500;
constexpr int32_t cloud_blend_range = 102400;
constexpr int32_t cloud_tile = 2048000;
constexpr int32_t cloud_grid = 7;
constexpr int32_t cloud_repeat = 2;
constexpr int32_t sky_haze_for_backdrop = 10500;
constexpr int32_t horizon_flags_for_backdrop = 0x30;
constexpr int32_t horizon_angle_for_backdrop = -1274;
constexpr int32_t fog_type = 3;
constexpr int32_t space_fog_near = 4096000;
constexpr int32_t space_fog_far = 6144000;
constexpr int32_t twinkle_chance = 163;
constexpr uint32_t feature_translucent_fills = 0x800;
constexpr uint32_t sun_load_flags = 4;
constexpr int32_t flare_points = 2;
constexpr uint8_t opaque = 255;
constexpr uint8_t opaque_black_colour[4] = {0, 0, 0, opaque};

struct PlanetRow {
    const char* picture;
    int32_t sun_size;
    int32_t moons;
    int32_t sun_level;
};
// The row index is the outer planet number stored with a moon in the campaign, so the order of the
// rows must not change. The sun shrinks and dims from row to row.
constexpr PlanetRow planet_rows[] = {
    {"jupiter.sur", 128, 4, 255}, {"saturn.sur", 100, 4, 230}, {"uranus.sur", 60, 3, 205},
    {"neptune.sur", 40, 2, 180},  {"pluto.sur", 30, 0, 155},
};
constexpr int32_t planet_row_count = static_cast<int32_t>(sizeof planet_rows / sizeof planet_rows[0]);

// One planet or moon picture on the body ring.
struct backdrop_body {
    // Directions on the sky sphere, worked out once when the body is placed; drawing does no
    // rotation of its own.
    Vector3 corners[4];
    sSurface* texture;
};

// Everything the backdrop keeps from one mission to the next. A build replaces the bodies and the
// planet picture, while the sun, belt and moon pictures stay loaded until planets_backdrop_tidyup.
struct PlanetsState {
    RingNode* bodies = nullptr;
    sSurface* planet_picture = nullptr;
    sSurface* sun_texture = nullptr;
    sSurface* belt_texture = nullptr;
    sSurface* moon_textures[moon_texture_count] = {};
    // Set once loading has been tried, whether or not each picture was found, so a missing file is
    // not looked for again at every mission.
    int32_t moons_loaded = 0;
    int32_t belt_loaded = 0;
    StarPosition* stars = nullptr;
    int32_t star_count = 0;
    int32_t sun_size = sun_size_without_moon;
    int32_t surface = 0;
    Vector3 belt[belt_columns][belt_rows] = {};
    int32_t belt_shown = 0;
    MistGrid mist{};
    Vector3 mist_points[MIST_MAX_ROWS][MIST_MAX_COLUMNS] = {};
    // Makes the next planets_frame_update leave out one colour blend; create_clouds sets it and
    // that frame clears it.
    int32_t skip_blend = 0;
};
PlanetsState state;

// The angle's rotation of (a, b): the positive term and the negated negative term each rounded as
// (product ± 2048) / 4096.
int32_t rotated_sum(int32_t a, int32_t cos_or_sin_a, int32_t b, int32_t sin_b, bool subtract)
{
    // The products are formed in 64 bits and divided, not shifted, so the quotients are cut
    // towards zero. With a = 128 and a factor of 2048 (one half) this gives (262144 + 2048) / 4096
    // = 64.
    const int64_t first = (static_cast<int64_t>(a) * cos_or_sin_a + half_unit) / (1 << unit_shift);
    const int64_t product = static_cast<int64_t>(b) * sin_b;
    const int64_t second =
        subtract ? (-product - half_unit) / (1 << unit_shift) : (product + half_unit) / (1 << unit_shift);
    return static_cast<int32_t>(first + second);
}

// Turns v up by the elevation (about x), then about y by the azimuth; normalised and scaled to the
// sky sphere.
Vector3 to_sky(Vector3 v, int32_t elevation, int32_t azimuth)
{
    // Elevation has to come first, while the vector still lies near the z axis; after the azimuth
    // turn, a tilt about x would no longer lift it straight up. With both angles 0 the vector
    // keeps facing +z, and a positive elevation raises y.
    const int32_t se = angle_sine(elevation), ce = angle_cosine(elevation);
    const Vector3 up{v.x, rotated_sum(v.y, ce, v.z, se, false), rotated_sum(v.z, ce, v.y, se, true)};
    const int32_t sa = angle_sine(azimuth), ca = angle_cosine(azimuth);
    Vector3 out{rotated_sum(up.x, ca, up.z, sa, false), up.y, rotated_sum(up.z, ca, up.x, sa, true)};
    vector_normalise(&out);
    vector_renormalise(&out);
    // The scaling must follow the normalising, which would undo it: a unit length of 4096 times 10
    // gives the sphere's 40960.
    out.x *= sky_scale;
    out.y *= sky_scale;
    out.z *= sky_scale;
    return out;
}

// The mine's moon and that moon's planet, from the campaign's tables; -1 when out of range.
int32_t moon_of_mine(int32_t mine)
{
    // The range test comes before the table read, because the mine number can be negative for a
    // space location that has no mine.
    if (mine < 0 || mine >= mine_count)
        return -1;
    const int32_t moon = campaign_read_i16(mine_offset(mine) + MI_MOON);
    return moon >= 0 && moon < MOON_COUNT ? moon : -1;
}

// Returns a static buffer that the next call overwrites, so use or copy the name at once. The moon
// number is not tested here; pass one that moon_of_mine accepted. The last byte is always set to
// zero, so a name filling the whole field loses its final character.
const char* moon_name(int32_t moon)
{
    static char name[MN_NAME_SIZE];
    const uint8_t* const record = campaign_state + moon_offset(moon) + MN_NAME;
    for (size_t i = 0; i < MN_NAME_SIZE; ++i)
        name[i] = static_cast<char>(record[i]);
    name[MN_NAME_SIZE - 1] = '\0';
    return name;
}

// A folder below a root, made again when the root changes.
struct FolderPath {
    const char* name;
    fileio_path* path;
    fileio_root* made_for;
};
FolderPath ground_data{"data", nullptr, nullptr};
FolderPath game_data{"", nullptr, nullptr};

fileio_path* folder_path(FolderPath* folder, fileio_root* root)
{
    // The root is compared by pointer. When it differs, the old path is released before a new one
    // is defined, so each folder holds one path at most.
    if (!folder->path || folder->made_for != root) {
        if (folder->path)
            fileio_free_path(folder->path);
        folder->path = fileio_define_path(folder->name, root);
        folder->made_for = root;
    }
    return folder->path;
}

void free_folder_path(FolderPath* folder)
{
    if (folder->path)
        fileio_free_path(folder->path);
    folder->path = nullptr;
    folder->made_for = nullptr;
}

// The root global is read again at each call, so a change of root takes effect at the next file
// read.
fileio_path* ground_data_path() { return folder_path(&ground_data, ground_root); }
fileio_path* game_data_path() { return folder_path(&game_data, data_root); }

// Publishes the file's sky, cloud heights, fog and colours in the globals. The cloud texture is
// not copied, which is why the build also hands the file itself to create_clouds.
void apply_location(const LocationFile& file)
{
    location_has_sky = file.has_sky;
    location_cloud_bottom = file.lower_height;
    location_cloud_top = file.upper_height;
    location_has_fog = file.has_fog;
    location_fog_near = file.fog_near;
    location_fog_far = file.fog_far;
    for (int i = 0; i < 4; ++i) {
        location_fog_colour[i] = file.fog_colour[i];
        location_distance_colour[i] = file.distance_colour[i];
    }
}

void read_location(int16_t location, LocationFile* file)
{
    // The defaults go in first, so a location without a moon still leaves the caller with a
    // complete record.
    location_file_defaults(file);
    const int32_t moon = moon_of_mine(location);
    if (moon < 0)
        return;
    char name[LOCATION_FILE_NAME_SIZE];
    location_file_name(moon_name(moon), name);
    location_file_read(ground_data_path(), name, campaign_read_i16(CS_CAMPAIGN_TURN), file);
}

// A body's texture from the graphics folder, counted in the view's texture bytes; none when it cannot
// be loaded.
sSurface* load_picture(const char* name)
{
    graphics_folder_open();
    sSurface* const picture = load_sur_surface(graphics_path, name, sun_load_flags);
    view_account_texture(picture);
    return picture;
}

// Takes the owner's pointer by reference and clears it, so a second call on the same picture does
// nothing.
void free_picture(sSurface*& picture)
{
    if (picture)
        free_sur_surface(picture);
    picture = nullptr;
}

void read_star_positions()
{
    // Reading the table anew at each build also brings back fresh used marks, so positions taken
    // in the last mission are free again.
    star_positions_free(state.stars);
    state.stars = star_positions_read(game_data_path(), "starposn.dat", &state.star_count);
}

void drop_star_positions()
{
    star_positions_free(state.stars);
    state.stars = nullptr;
    state.star_count = 0;
}

// A free star position, marked used; none when every position is taken. A position refused by the
// caller is handed back with release_position so that the next body may stand there.
StarPosition* pick_position()
{
    if (state.star_count <= 0)
        return nullptr;
    int32_t index = random_in_range(0, state.star_count - 1);
    if (index < 0 || index >= state.star_count)
        index = 0;
    // Starts at a random entry and steps forward, wrapping at the end, for one full round. With 5
    // positions and a start at 3 the order is 3, 4, 0, 1, 2, so a free position is found whenever
    // there is one.
    for (int32_t step = 0; step < state.star_count; ++step) {
        StarPosition* const entry = &state.stars[index];
        if (!entry->used) {
            entry->used = 1;
            return entry;
        }
        index = index + 1 == state.star_count ? 0 : index + 1;
    }
    return nullptr;
}

void release_position(StarPosition* position) { position->used = 0; }

void push_body(int32_t size, const StarPosition* at, sSurface* texture)
{
    // The ring owns this block. empty_body_ring gives it back with the same size, so both places
    // must go on using sizeof(backdrop_body).
    auto* const body = static_cast<backdrop_body*>(block_alloc(sizeof(backdrop_body)));
    if (!body)
        stop("%s - can't block_alloc struct at line %d", source_name, __LINE__);
    planets_body_corners(size, at->elevation, at->azimuth, body->corners);
    body->texture = texture;
    ring_push_back(body, state.bodies);
}

void add_planet(const char* picture, int32_t size)
{
    // The old picture goes even if no new planet is placed. The body ring must already be empty
    // here, because a planet body left on it would still point at the freed picture.
    free_picture(state.planet_picture);
    StarPosition* const at = pick_position();
    if (!at)
        return;
    // On a surface a planet must stand at least 20 degrees up. There is one try only: a lower
    // position is handed back and the mission has no planet in its sky.
    if (state.surface && at->elevation < planet_min_elevation) {
        release_position(at);
        return;
    }
    state.planet_picture = load_picture(picture);
    push_body(size, at, state.planet_picture);
}

void add_moons(int32_t count)
{
    if (!state.moons_loaded) {
        for (int32_t i = 0; i < moon_texture_count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "moon%d.sur", static_cast<int>(i + 1));
            state.moon_textures[i] = load_picture(name);
        }
        state.moons_loaded = 1;
    }
    // The count is an upper limit, since a moon without a usable position is skipped and not tried
    // again. On a surface, positions at or below the horizon are refused and released, so a later
    // moon may draw the same one.
    for (int32_t i = 0; i < count; ++i) {
        StarPosition* const at = pick_position();
        if (!at)
            continue;
        if (state.surface && at->elevation <= 0) {
            release_position(at);
            continue;
        }
        const int32_t texture = random_in_range(1, moon_texture_count);
        const int32_t size = random_in_range(moon_min_size, moon_max_size);
        // The random number runs from 1 while the array runs from 0; a number out of range falls
        // back to the first texture.
        const int32_t slot = texture >= 1 && texture <= moon_texture_count ? texture - 1 : 0;
        push_body(size, at, state.moon_textures[slot]);
    }
}

void empty_body_ring()
{
    // The first call only makes the ring; later calls keep the ring and empty it. Either way the
    // build has an empty ring to fill afterwards.
    if (!state.bodies) {
        state.bodies = ring_new();
        if (!state.bodies)
            stop("%s - can't block_alloc struct at line %d", source_name, __LINE__);
        return;
    }
    // The bodies never own their pictures: the planet picture and the moon textures are kept apart.
    while (void* const body = ring_first(state.bodies)) {
        // The body leaves the ring before its memory is freed, and the loop asks for the first
        // body afresh each time, so it never steps on from a freed one.
        ring_remove_value(body, state.bodies);
        block_free(body, sizeof(backdrop_body));
    }
}

void build_belt()
{
    for (int32_t b = 0; b < belt_columns; ++b)
        for (int32_t a = 0; a < belt_rows; ++a) {
            // Row 0 gives -1274 (7 degrees down) and row 1 gives 2730 - 1274 = 1456 (8 degrees
            // up). The second column from each end takes half of that, -637 and 728, and the end
            // columns take 0 for both rows, so the belt narrows to a point at each end.
            const int32_t full = a * belt_step - belt_dip;
            const int32_t elevation = b == 0 || b == belt_columns - 1   ? 0
                                      : b == 1 || b == belt_columns - 2 ? full / 2
                                                                        : full;
            state.belt[b][a] = planets_sky_direction(elevation, (b + belt_first_azimuth) * belt_step);
        }
    if (!state.belt_loaded) {
        state.belt_texture = load_picture("ast_belt.sur");
        state.belt_loaded = 1;
    }
}

void read_mist()
{
    char name[16];
    // Picks one of seven mist grids, p_mist0.dat to p_mist6.dat. The grid holds whole degrees;
    // they are turned into sky directions once here, so that drawing only has to project them.
    std::snprintf(name, sizeof name, "p_mist%d.dat", random_in_range(0, 6));
    mist_grid_read(game_data_path(), name, &state.mist);
    for (int32_t r = 0; r < state.mist.rows; ++r)
        for (int32_t c = 0; c < state.mist.columns; ++c)
            state.mist_points[r][c] =
                planets_sky_direction(state.mist.elevation[r][c] * degree, state.mist.azimuth[r][c] * degree);
}

int32_t random_sun_elevation(bool surface)
{
    // On a surface the sun is always 20 to 80 degrees up. In space it is as likely to be the same
    // distance below, and it never comes within 20 degrees of the level plane.
    if (surface || random_in_range(0, 1))
        return random_in_range(20, 80) * degree;
    return random_in_range(-80, -20) * degree;
}

void set_sun_level(int32_t level, bool sky_over_surface)
{
    uint8_t colour[4] = {static_cast<uint8_t>(level), static_cast<uint8_t>(level), static_cast<uint8_t>(level), opaque};
    if (sky_over_surface)
        for (int i = 0; i < 3; ++i) {
            // Under a sky the given level is ignored and the light takes a tint from the fog: a
            // fog part of 200 gives 227, 0 gives 127 and 255 gives 254. Sunlight there is thus
            // never darker than about half.
            const int32_t lit = location_fog_colour[i] / 2 + 127;
            colour[i] = static_cast<uint8_t>(lit > full_level ? full_level : lit);
        }
    set_sun_colour(colour);
}

void setup_lens_flares()
{
    int32_t mode = 0;
    // Renderers not named in either test keep mode 0, and then lensflare_setup is not called at
    // all.
    if (renderer_id == 0 || renderer_id == 1 || renderer_id == 4)
        mode = (renderer_features & feature_translucent_fills) ? 3 : 2;
    else if (renderer_id == 6)
        mode = 2;
    if (mode)
        lensflare_setup(mode, -1, 0, flare_points);
}

bool renderer_has_fog() { return (driver_caps & CAPS_FOG_KINDS) != 0; }

void copy_colour(uint8_t to[4], const uint8_t from[4])
{
    for (int i = 0; i < 4; ++i)
        to[i] = from[i];
}

void setup_horizon()
{
    static const uint8_t black[4] = {0, 0, 0, opaque};
    if (location_has_sky) {
        // Thick fog, ending within 2500 metres, colours the whole horizon so that it meets the fog
        // without an edge. planets_request_fog splits at the same limit; change both together.
        const bool near_fog = location_fog_far <= clear_fog_limit_m;
        copy_colour(horizon_sky_colour, location_fog_colour);
        copy_colour(horizon_mid_colour, near_fog ? location_fog_colour : location_distance_colour);
        copy_colour(horizon_ground_colour, near_fog ? location_fog_colour : location_distance_colour);
    } else {
        copy_colour(horizon_sky_colour, black);
        copy_colour(horizon_mid_colour, black);
        // Without a sky planets_request_fog asks for black fog, so the ground fades to black where
        // the renderer can draw fog. Elsewhere the distance colour is used.
        copy_colour(horizon_ground_colour, renderer_has_fog() ? black : location_distance_colour);
    }
    copy_colour(sky_above_colour, black);
    sky_haze_constant = sky_haze_for_backdrop;
    horizon_setup(horizon_flags_for_backdrop, horizon_angle_for_backdrop);
}

void create_clouds(const LocationFile& file)
{
    static const uint8_t black[4] = {0, 0, 0, opaque};
    copy_colour(sky_deck_colour, location_fog_colour);
    sky_blend_range = cloud_blend_range;
    copy_colour(sky_above_colour, black);
    // sky_above_colour was just set to black; skipping one blend keeps it so through the first
    // frame update.
    state.skip_blend = 1;
    sky_create(location_cloud_bottom, location_cloud_top, cloud_tile, cloud_grid, cloud_repeat, file.cloud_texture,
               10 * random_in_range(50, 100), 10 * random_in_range(25, 50));
    // The fog distances are kept in metres, so they are turned into world units for the sky layers
    // here, as planets_request_fog does for the scene.
    if (!no_fog)
        sky_set_own_fog(location_fog_colour, location_fog_near * UNITS_PER_METRE, location_fog_far * UNITS_PER_METRE, 0,
                        1);
    sun_on_screen = 0;
    copy_colour(sky_cloud_colour, location_fog_colour);
    // The layers keep their own heights where the file gave none; the band follows the layers.
    location_cloud_bottom = sky_lower_height;
    location_cloud_top = sky_upper_height;
}

void prepare_ground_default()
{
    ground_alt_textures = 1;
    ground_load_textures(&view_viewer_position);
    owground_select_lod();
}

int32_t project_default(const int32_t point[3], int32_t* x, int32_t* y) { return vec_project_to_screen(point, x, y); }

void draw_sun()
{
    const int32_t direction[3] = {sun_light.direction.x, sun_light.direction.y, sun_light.direction.z};
    int32_t x = 0, y = 0;
    // Cleared before anything can return early, so a sun behind the viewer or outside the screen
    // is not reported as visible.
    sun_on_screen = 0;
    if (!backdrop_calls.project(direction, &x, &y))
        return;
    const int32_t width = static_cast<int32_t>(gfx_screen.width);
    const int32_t height = static_cast<int32_t>(gfx_screen.height);
    // Scales the size from a 640 pixel width, rounding to nearest: 128 on a screen 1024 wide gives
    // (131072 + 320) / 640 = 205. The product is taken in 64 bits.
    const int32_t size = static_cast<int32_t>((static_cast<int64_t>(state.sun_size) * width + sun_picture_scale / 2) /
                                              sun_picture_scale);
    const int32_t half = size / 2;
    // The position is stored before the screen test, so it follows the sun past the edges of the
    // screen; sun_on_screen tells whether the picture was drawn.
    sun_screen_x = x;
    sun_screen_y = y;
    // The margin of half a picture keeps a sun drawn while part of it still shows at an edge.
    if (x < -half || x > width + half || y < -half || y > height + half)
        return;
    backdrop_calls.sprite(x - half, y - half, size, size, state.sun_texture);
    sun_on_screen = 1;
}

void draw_bodies()
{
    for (void* item = ring_first(state.bodies); item;) {
        const auto* const body = static_cast<const backdrop_body*>(item);
        backdrop_calls.textured_quad(body->corners, body->texture);
        item = ring_next(item, state.bodies);
        // The ring has no end mark, so the walk stops on coming round to the first body again; an
        // empty ring gives null at the start. planets_build_backdrop must have made the ring
        // before this runs.
        if (item == ring_first(state.bodies))
            break;
    }
}

void draw_belt()
{
    for (int32_t i = 0; i < belt_columns - 1; ++i) {
        // Nine columns make eight quads. The corners run round the outline, up the next column and
        // back down this one; going row by row instead would cross the quad over itself.
        const Vector3 quad[4] = {state.belt[i + 1][0], state.belt[i + 1][1], state.belt[i][1], state.belt[i][0]};
        backdrop_calls.textured_quad(quad, state.belt_texture);
    }
}

// A mist triangle is see-through where a corner's alpha is below 255. The rasteriser fills a 2D polygon
// in one colour over whatever lies behind (it reads no vertex alpha and the backdrop draws in the opaque
// span mode), so such a triangle would come out as a flat patch hiding the stars. Only triangles whose
// corners are all opaque are drawn; through the others the stars stay visible.
void draw_mist_triangle(const int32_t* const points[3], const uint8_t* const colours[3])
{
    for (int i = 0; i < 3; ++i)
        if (colours[i][mist_alpha_byte] < full_level)
            return;
    backdrop_calls.gouraud_polygon(3, points, colours);
}

void draw_mist()
{
    int32_t screen[MIST_MAX_ROWS][MIST_MAX_COLUMNS][2] = {};
    bool shown[MIST_MAX_ROWS][MIST_MAX_COLUMNS] = {};
    const MistGrid& mist = state.mist;
    for (int32_t r = 0; r < mist.rows; ++r)
        for (int32_t c = 0; c < mist.columns; ++c) {
            const Vector3& p = state.mist_points[r][c];
            const int32_t point[3] = {p.x, p.y, p.z};
            // Each grid point is projected once, although up to six triangles share it. Points
            // behind the viewer are marked as not shown, and their screen words stay 0 or unused.
            shown[r][c] = backdrop_calls.project(point, &screen[r][c][0], &screen[r][c][1]) != 0;
        }
    for (int32_t r = 0; r + 1 < mist.rows; ++r)
        for (int32_t c = 0; c + 1 < mist.columns; ++c) {
            // Both triangles of a cell share the diagonal from (r, c) to (r + 1, c + 1), so losing
            // either end drops the whole cell. With both ends shown, each triangle depends only on
            // its own third corner.
            if (!shown[r][c] || !shown[r + 1][c + 1])
                continue;
            if (shown[r][c + 1]) {
                const int32_t* const points[3] = {screen[r][c], screen[r][c + 1], screen[r + 1][c + 1]};
                const uint8_t* const colours[3] = {mist.colour[r][c], mist.colour[r][c + 1], mist.colour[r + 1][c + 1]};
                draw_mist_triangle(points, colours);
            }
            if (shown[r + 1][c]) {
                const int32_t* const points[3] = {screen[r][c], screen[r + 1][c + 1], screen[r + 1][c]};
                const uint8_t* const colours[3] = {mist.colour[r][c], mist.colour[r + 1][c + 1], mist.colour[r + 1][c]};
                draw_mist_triangle(points, colours);
            }
        }
}

bool player_above_clouds()
{
    const world_instance* const ship = world_of(player_ship_id);
    // Without a sky there is nothing to hide the sun and the bodies, so the answer is yes. With a
    // sky, a missing player ship counts as being below the clouds.
    return !location_has_sky || (ship && ship->position.y > location_cloud_top);
}

// The octagonal length of a vector: the largest magnitude plus a quarter of each other one.
uint32_t fast_length(const int32_t v[3]) { return static_cast<uint32_t>(octagonal_length(v[0], v[1], v[2])); }
// The 2D primitives take a quad's corners as rows of three words.
void textured_quad_default(const Vector3 corners[4], sSurface* texture)
{
    int32_t points[4][3];
    for (int i = 0; i < 4; ++i) {
        points[i][0] = corners[i].x;
        points[i][1] = corners[i].y;
        points[i][2] = corners[i].z;
    }
    draw2d_textured_quad(points, texture);
}
}  // namespace

void backdrop_calls_reset()
{
    backdrop_calls.project = project_default;
    backdrop_calls.sprite = draw2d_sprite;
    backdrop_calls.textured_quad = textured_quad_default;
    backdrop_calls.gouraud_polygon = draw2d_gouraud_polygon;
    backdrop_calls.prepare_ground = prepare_ground_default;
}

void heading_pitch_to(const int32_t from[3], const int32_t to[3], int32_t angles[3])
{
    int32_t d[3];
    // Subtracting as unsigned lets far apart points wrap round, where a signed subtraction would
    // be undefined on overflow.
    for (int i = 0; i < 3; ++i)
        d[i] = static_cast<int32_t>(static_cast<uint32_t>(to[i]) - static_cast<uint32_t>(from[i]));
    const int32_t level[3] = {d[0], 0, d[2]};
    // The level distance is an estimate, so the pitch is one too: 3000 by 4000 gives 4000 + 750 =
    // 4750 where the true length is 5000.
    const uint32_t across = fast_length(level);
    // The atan2 takes signed lengths; a length past the signed range is held at its top.
    const int32_t run = across > INT32_MAX ? INT32_MAX : static_cast<int32_t>(across);
    angles[0] = angle_atan2(d[1], run);
    // The arctangent counts from +x; taking off a quarter turn makes +z heading 0, matching
    // azimuth 0 on the sky. An angle of -20000 becomes -36384, below the 16-bit range, and the
    // wrap brings it to 29152.
    int32_t heading = angle_atan2(d[2], d[0]) - 16384;
    if (heading < -32768)
        heading += 65536;
    else if (heading > 32768)
        heading -= 65536;
    angles[1] = heading;
    angles[2] = 0;
}

Vector3 planets_sky_direction(int32_t elevation, int32_t azimuth)
{
    return to_sky(Vector3{0, 0, sky_radius}, elevation, azimuth);
}

void planets_body_corners(int32_t size, int32_t elevation, int32_t azimuth, Vector3 corners[4])
{
    const int32_t h = size * corner_angle_step / 2;
    // The corners go round the square in order, as textured_quad needs its outline, not row by
    // row.
    const int32_t offsets[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int i = 0; i < 4; ++i) {
        // The 64-bit type matters: at full scale 4096 * 4096 * 128 is 2 to the power 31, one more
        // than a signed 32-bit number can hold. The picture is first laid out around +z and then
        // turned to its place by to_sky.
        const int64_t sx = angle_sine(offsets[i][0]), cx = angle_cosine(offsets[i][0]);
        const int64_t sy = angle_sine(offsets[i][1]), cy = angle_cosine(offsets[i][1]);
        const Vector3 flat{static_cast<int32_t>((sx * cy * sky_radius) >> corner_shift),
                           static_cast<int32_t>((sy * sky_radius) >> unit_shift),
                           static_cast<int32_t>((cx * cy * sky_radius) >> corner_shift)};
        corners[i] = to_sky(flat, elevation, azimuth);
    }
}

void planets_build_backdrop(const uint8_t* record)
{
    if (!backdrop_calls.project)
        backdrop_calls_reset();
    // Bytes 8 and 9 of the record hold the location as a signed 16-bit number, low byte first: 103
    // and 0 make 103.
    const int16_t location = static_cast<int16_t>(record[8] | record[9] << 8);
    state.surface = surface_mission != 0;
    int32_t sun_level = full_level;
    LocationFile file{};
    location_file_defaults(&file);
    if (location >= 0 && location <= surface_location_last)
        read_location(location, &file);
    apply_location(file);
    // Must come before add_planet and add_moons, which draw from this table; without it both would
    // place nothing. It is dropped again at the end of the build, as the used marks matter only
    // here.
    read_star_positions();
    gfx_set_near_limit(near_limit);
    gfx_set_far_limit(far_limit);
    view_set_range(far_limit);
    const int32_t azimuth = random_in_range(0, 359) * degree;
    set_sun_direction(random_sun_elevation(state.surface), azimuth);
    if (!state.sun_texture)
        state.sun_texture = load_picture("sun.sur");
    if (!state.surface && (detail_flags & DETAIL_SPACE_MIST))
        read_mist();
    state.belt_shown = location == location_belt;
    if (state.belt_shown)
        build_belt();
    // Empties the ring before add_planet frees the old planet picture that a body on it may still
    // use.
    empty_body_ring();
    // On a surface the location is the mine itself. The moon of that mine then gives the planet,
    // which sets the sun's size and level and the number of moons.
    const int32_t mine = state.surface ? location : location - space_location_first;
    const int32_t moon = moon_of_mine(mine);
    const int32_t planet = moon >= 0 ? campaign_read_i16(moon_offset(moon) + MN_OUTER_PLANET) : -1;
    int32_t moons = moons_without_moon;
    if (planet >= 0 && planet < planet_row_count) {
        const PlanetRow& row = planet_rows[planet];
        state.sun_size = row.sun_size;
        sun_level = row.sun_level;
        moons = row.moons;
        add_planet(row.picture, planet_size);
    } else if (location == location_plain_space) {
        state.sun_size = sun_size_plain_space;
        sun_level = sun_level_plain_space;
    } else {
        // Also a moon of a planet the table does not know: the sun of a place without a moon.
        state.sun_size = sun_size_without_moon;
    }
    // The planet has already taken its position, so it has first choice and the moons share what
    // is left.
    add_moons(moons);
    set_sun_level(sun_level, state.surface && location_has_sky);
    setup_lens_flares();
    if (!state.surface) {
        // In space the flags are cleared whatever the defaults held. That keeps
        // planets_frame_update idle, the sun and bodies in view, and the space fog chosen, so it
        // must come before planets_request_fog.
        location_has_sky = 0;
        location_has_fog = 0;
    }
    view_set_range(space_view_range);
    if (state.surface)
        setup_horizon();
    copy_colour(backdrop_clear_colour, state.surface ? location_fog_colour : opaque_black_colour);
    // A surface's background leaves the view's own clear on in its last fill colour: every mission
    // starts with it off and black again, so that space is not cleared in a moon's fog colour.
    gfx_set_clear_colour(0, opaque_black_colour);
    planets_request_fog();
    sky_jitter = 1;
    if (state.surface && location_has_sky)
        create_clouds(file);
    if (!state.surface)
        sim_class_link.scatter_stardust();
    starfield_on_surface = state.surface ? 1 : 0;
    starfield_twinkle = twinkle_chance;
    sky_show(location_has_sky);
    if (state.surface)
        backdrop_calls.prepare_ground();
    drop_star_positions();
}

void planets_frame_update()
{
    if (!location_has_sky)
        return;
    // The height above the cloud top is taken in 64 bits, so a large difference cannot overflow.
    const int64_t d = static_cast<int64_t>(view_viewer_position.y) - location_cloud_top;
    if (d < cloud_blend_range && !state.skip_blend) {
        // Below the upper layer the blend holds at the fog colour rather than running past it.
        const int64_t t = d < 0 ? 0 : d;
        for (int i = 0; i < 3; ++i) {
            const int64_t fog = location_fog_colour[i];
            // Fades from the fog colour at the cloud top to black at 102400 units above it. A fog
            // part of 200 at 51200 units gives 200 - 200 * 51200 / 102400 = 100. From the full
            // range upwards the colour is left as it stands.
            const int64_t value = fog + (0 - fog) * t / cloud_blend_range;
            sky_above_colour[i] = static_cast<uint8_t>(value < 0 ? 0 : value > full_level ? full_level : value);
        }
    } else {
        state.skip_blend = 0;
    }
    sky_frame(&view_viewer_position);
}

void planets_draw_backdrop()
{
    poly_alpha_code = 0;
    driver_slots.drv_span_mode();
    // The order of drawing is the depth order: the mist lies at the back, then the sun, the bodies
    // and the belt, each over the ones before.
    if (!state.surface && (detail_flags & DETAIL_SPACE_MIST))
        draw_mist();
    if (player_above_clouds()) {
        draw_sun();
        draw_bodies();
    }
    if (state.belt_shown)
        draw_belt();
}

void planets_request_fog()
{
    if (no_fog || !renderer_has_fog())
        return;
    if (state.surface && location_has_sky) {
        // A far distance of exactly 2500 metres still takes the fog colour, as in setup_horizon,
        // so the fogged ground and the horizon agree.
        const uint8_t* const colour =
            location_fog_far > clear_fog_limit_m ? location_distance_colour : location_fog_colour;
        gfx_set_fog(fog_type, colour, location_fog_near * UNITS_PER_METRE, location_fog_far * UNITS_PER_METRE, 0);
        return;
    }
    gfx_set_fog(fog_type, opaque_black_colour, space_fog_near, space_fog_far, 0);
}

int32_t planets_body_count()
{
    int32_t count = 0;
    for (void* item = state.bodies ? ring_first(state.bodies) : nullptr; item;) {
        ++count;
        item = ring_next(item, state.bodies);
        if (item == ring_first(state.bodies))
            break;
    }
    return count;
}

void planets_body_at(int32_t index, Vector3 corners[4], sSurface** texture)
{
    void* item = state.bodies ? ring_first(state.bodies) : nullptr;
    for (int32_t i = 0; i < index && item; ++i)
        item = ring_next(item, state.bodies);
    // With no body to return, corners and texture are left untouched, so the caller should check
    // planets_body_count first.
    if (!item)
        return;
    const auto* const body = static_cast<const backdrop_body*>(item);
    for (int i = 0; i < 4; ++i)
        corners[i] = body->corners[i];
    *texture = body->texture;
}

int32_t planets_belt_shown() { return state.belt_shown; }
// The indices are not tested: column must be 0 to 8 and row 0 or 1. The pointer leads into the
// shared state, so the next build with a belt or a tidy-up changes what it shows.
const Vector3* planets_belt_point(int32_t column, int32_t row) { return &state.belt[column][row]; }
int32_t planets_sun_size() { return state.sun_size; }
int32_t planets_mist_rows() { return state.mist.rows; }
int32_t planets_mist_columns() { return state.mist.columns; }

void planets_backdrop_tidyup()
{
    if (state.bodies) {
        // The bodies go before the ring that holds them, and the pictures only after the bodies
        // that point at them.
        empty_body_ring();
        ring_free(state.bodies);
    }
    free_picture(state.planet_picture);
    free_picture(state.sun_texture);
    free_picture(state.belt_texture);
    for (sSurface*& texture : state.moon_textures)
        free_picture(texture);
    drop_star_positions();
    free_folder_path(&ground_data);
    free_folder_path(&game_data);
    // Must follow all the freeing, since it overwrites the pointers. It also clears moons_loaded
    // and belt_loaded, so the next build loads those pictures again.
    state = PlanetsState{};
    backdrop_calls_reset();
    location_has_sky = location_has_fog = 0;
    location_cloud_bottom = location_cloud_top = 0;
    sun_on_screen = 0;
}
