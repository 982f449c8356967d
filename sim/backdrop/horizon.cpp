// The horizon background of a surface mission: sky, haze bands and ground filled before the 3D view.
#include "sim/backdrop/horizon.h"

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/surface/pixelformat.h"
#include "graphics/surface/surface.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "math/fixmath.h"
#include "sim/backdrop/sky.h"

// Paints the background behind the 3D view as a function of how far each pixel looks above or
// below the horizon. horizon_setup stores flags and offset and has horizon_build_colours turn the
// three colours into a table of pixel values. Once per frame sky_draw_background either fills the
// clip window with one colour or calls horizon_fill, which derives a linear elevation field from
// the view matrix and haze depths from the viewer's height, then draws plain rows as rectangles
// and the rest through the table. The table and the equality flags are derived data: after a
// change to a colour or to the target's pixel format, horizon_build_colours must run again.
int32_t horizon_flags = 0;
uint32_t horizon_colour_table[HORIZON_TABLE_SIZE] = {};
// The starting values of these colours and of sky_haze_constant are repeated in horizon_reset;
// change both together.
uint8_t horizon_sky_colour[4] = {255, 0, 0, 255};
uint8_t horizon_mid_colour[4] = {200, 200, 200, 255};
uint8_t horizon_ground_colour[4] = {0, 255, 0, 255};
int32_t sky_haze_constant = 8000;

namespace {
constexpr int32_t half_table = 128;
constexpr int32_t last_entry = HORIZON_TABLE_SIZE - 1;
constexpr int32_t offset_scale = 8096;
constexpr int32_t unit = 4096;
// In 16-bit angle units, where 65536 is a full turn: 9100 * 360 / 65536 is just under 50.
constexpr int32_t steep_pitch = 9100;  // 50 degrees
constexpr int32_t clear_word_filled = 2;
constexpr int32_t default_haze_depth = 16000;
constexpr int32_t default_ground_factor = 262;
constexpr int32_t ground_haze_constant = 11000;
constexpr int32_t min_haze_depth = 100;
constexpr int32_t lift_per_height = 512;
constexpr int32_t coarse = 8192;
constexpr int32_t haze_scale = 0x400000;
constexpr int32_t band_shift = 32768;
constexpr int32_t grid_unit = 16384;
constexpr uint32_t lock_write = 10;
constexpr uint32_t depth_16 = 16;

struct HorizonState {
    int32_t offset = 0;
    int32_t set_up = 0;
    // Both comparisons are made when the table is built, not per frame, so they describe the
    // colours as they were then.
    int32_t sky_is_mid = 0;
    int32_t ground_is_mid = 0;
};
HorizonState state;

// Packs the four bytes into one number so that two colours compare in one step, alpha included.
uint32_t whole(const uint8_t c[4])
{
    return static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]) << 16 |
           static_cast<uint32_t>(c[3]) << 24;
}

// Steps run from 0 to 127, so the far colour is not quite reached: 255 towards 200 at step 127
// gives 255 - 54 = 201. The next table half then starts exactly at 200.
uint8_t lerp_channel(int32_t from, int32_t to, int32_t step)
{
    const int32_t value = from + (to - from) * step / half_table;
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The pixel value of a colour in the render target's format, repeated to fill 32 bits.
uint32_t repeated_pixel(const uint8_t colour[4])
{
    // Without a target or its pack function the value is 0, so a table built that early is all
    // zero until it is rebuilt.
    if (!render_target || !render_target->format.pack)
        return 0;
    const uint32_t pixel = render_target->format.pack(render_target, colour);
    const uint32_t depth = render_target->format.format_word & FORMAT_DEPTH_MASK;
    // A 16-bit pixel 0x1234 becomes 0x12341234, so either half holds a whole pixel.
    if (depth == depth_16)
        return (pixel & 0xFFFF) | (pixel & 0xFFFF) << 16;
    if (depth == 8)
        return (pixel & 0xFF) * 0x01010101u;
    return pixel;
}

// The haze depths and factors of one fill.
struct Haze {
    int32_t lift;           // H
    int32_t ground_depth;   // G
    int32_t ground_factor;  // K1
    int32_t sky_depth;      // D
    int32_t sky_factor;     // K2
    // Elevations grow downwards, so sky values are negative; at or above this edge the sky is
    // plain.
    int32_t sky_edge;       // -(D + 2H)
};

// The terrain's reach: the last non-zero ring width times the tile size, times 4 / 8192.
int64_t terrain_reach()
{
    // Keeps overwriting, so zero widths after or between the used rings do not matter; with no
    // ring in use the reach is 0.
    int32_t last = 0;
    for (const int32_t ring : ground_rings)
        if (ring)
            last = ring;
    return static_cast<int64_t>(last) * tile_size * 4 / coarse;
}

// Works out one frame's haze from the viewer's height. Without the two flags both depths stay at
// 16000 and the lift at 0.
Haze haze_for(int32_t height)
{
    Haze haze{0, default_haze_depth, default_ground_factor, default_haze_depth, 0, 0};
    if (horizon_flags & HORIZON_GROUND_HAZE_FROM_TERRAIN) {
        const int32_t lift = state.offset - height / lift_per_height;
        // Negative lifts count as 0; others are cut to a multiple of 16 and scaled by 8, so 100
        // becomes 6 * 128 = 768.
        haze.lift = (lift > 0 ? lift : 0) / 16 * 128;
        const int64_t far = gfx_far_limit / coarse;
        // The ground cannot be seen past the far limit, so the nearer of the two distances counts.
        const int64_t reach = terrain_reach() < far ? terrain_reach() : far;
        // Without a terrain reach the ground haze keeps its plain depth.
        if (reach > 0) {
            // With reach 1000 and height 819200 the depth is (11000 - 1000) * 100 / 1000 * 8 =
            // 8000. A reach beyond 11000 turns it negative above ground, and the clamp then makes
            // it 100.
            const int64_t depth = (ground_haze_constant - reach) * (height / coarse) / reach * 8;
            haze.ground_depth = static_cast<int32_t>(depth < min_haze_depth  ? min_haze_depth
                                                     : depth > INT32_MAX / 4 ? INT32_MAX / 4
                                                                             : depth);
        }
        // The divisor is at least 100, thanks to the clamp and a lift that is never negative.
        // Depth 8000 without lift gives 4194304 / 8000 = 524.
        haze.ground_factor = static_cast<int32_t>(haze_scale / (static_cast<int64_t>(haze.ground_depth) + haze.lift));
    }
    if (horizon_flags & HORIZON_SKY_HAZE_FROM_CLOUDS) {
        const int64_t span = static_cast<int64_t>(sky_grid_count) * sky_tile_size / grid_unit;
        // A span of 0 means no cloud grid: the division is skipped and the sky keeps its plain
        // depth.
        if (span > 0) {
            // Clouds at 1024000, viewer at 204800, span 2000 and constant 8000 give 100 * 6000 /
            // 2000 * 8 = 2400. A viewer well above the clouds gets a negative value, clamped to
            // 100.
            const int64_t depth =
                (static_cast<int64_t>(sky_lower_height) - height) / coarse * (sky_haze_constant - span) / span * 8;
            haze.sky_depth = static_cast<int32_t>(depth < min_haze_depth  ? min_haze_depth
                                                  : depth > INT32_MAX / 4 ? INT32_MAX / 4
                                                                          : depth);
        }
    }
    // Comes after both flag branches because it needs the final depth and the lift that the ground
    // branch may have set.
    haze.sky_factor = static_cast<int32_t>(haze_scale / (static_cast<int64_t>(haze.sky_depth) + haze.lift));
    haze.sky_edge = -(haze.sky_depth + 2 * haze.lift);
    return haze;
}

// The colour table entry for an elevation; -1 when the flags leave that part undrawn.
int32_t entry_for(int64_t e, const Haze& haze)
{
    // The factors are scaled so that a haze band spans half the table: factor times depth plus
    // lift is about 0x400000, and dividing by 32768 leaves 128.
    int64_t entry;
    if (horizon_flags == 0) {
        if (e <= haze.sky_edge)
            entry = 0;
        else if (e > haze.ground_depth)
            entry = last_entry;
        else
            entry = half_table + (haze.lift + e) / 128;
    } else if (e <= haze.sky_edge) {
        if (horizon_flags & HORIZON_NO_SKY)
            return -1;
        entry = 0;
    } else if (e <= -haze.lift) {
        if (horizon_flags & HORIZON_NO_SKY_HAZE)
            return -1;
        // With lift 0 and factor 262, e = -8000 gives 128 - 63 = 65, about halfway between sky and
        // horizon colour.
        entry = half_table + haze.sky_factor * (haze.lift + e) / band_shift;
    } else if (e <= haze.ground_depth) {
        if (horizon_flags & HORIZON_NO_GROUND_HAZE)
            return -1;
        entry = half_table + haze.ground_factor * (haze.lift + e) / band_shift;
    } else {
        if (horizon_flags & HORIZON_NO_GROUND)
            return -1;
        entry = last_entry;
    }
    // The ground ramp can come out at 256 at its far edge, one past the table, so the clamp is
    // needed.
    return static_cast<int32_t>(entry < 0 ? 0 : entry > last_entry ? last_entry : entry);
}

// The elevation field over the screen: e(x, y) = E0 - (x - cx) Sx - (y - cy) Sy.
struct Field {
    int64_t e0, sx, sy;
    int32_t cx, cy;
    int64_t at(int32_t x, int32_t y) const { return e0 - (x - cx) * sx - (y - cy) * sy; }
};

Field field_of_view()
{
    const Matrix& m = view_viewer_matrix;
    // A zoom that is not positive is replaced by 1, which keeps the divisions below defined.
    const double zoom = view_zoom() > 0 ? view_zoom() : 1.0;
    Field f{};
    f.sy = static_cast<int64_t>(static_cast<double>(-m.m[1][1] / 16) / zoom);
    f.sx = static_cast<int64_t>(static_cast<double>(m.m[0][1] / 16) / zoom);
    // Widened to 64 bits before the shift, since the zoom level can push the product past 32 bits.
    f.e0 = static_cast<int64_t>(static_cast<double>(-static_cast<int64_t>(m.m[2][1]) << (view_zoom_level + 4)) / zoom);
    f.cx = clip_window.x0 + (clip_window.x1 - clip_window.x0 + 1) / 2;
    f.cy = clip_window.y0 + (clip_window.y1 - clip_window.y0 + 1) / 2;
    return f;
}

// The field is linear along a row, so its extremes lie at the two ends and two samples are enough.
void row_range(const Field& f, int32_t y, int64_t* low, int64_t* high)
{
    const int64_t a = f.at(clip_window.x0, y), b = f.at(clip_window.x1, y);
    *low = a < b ? a : b;
    *high = a < b ? b : a;
}

// Writes one band row: the entry is taken per pixel pair and both pixels of the pair inside the clip
// window get it, so the window's first and last columns are written whatever their parity.
void write_band_row(const LockDescriptor& lock, const Field& f, const Haze& haze, int32_t y)
{
    // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
    auto* const row = reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
    const int32_t first_pair = clip_window.x0 / 2;
    const int32_t last_pair = clip_window.x1 / 2;
    // Starts at the pair's even column even when that lies left of the window: with x0 = 5 the
    // first pair is 4 and 5, and only 5 is written.
    int64_t e = f.at(2 * first_pair, y);
    // The step sits in the loop header so that a pair skipped by continue still advances the
    // elevation.
    for (int32_t pair = first_pair; pair <= last_pair; ++pair, e -= 2 * f.sx) {
        const int32_t entry = entry_for(e, haze);
        if (entry < 0)
            continue;
        const auto pixel = static_cast<uint16_t>(horizon_colour_table[entry] & 0xFFFF);
        const int32_t x = 2 * pair;
        if (x >= clip_window.x0)
            row[x] = pixel;
        if (x + 1 <= clip_window.x1)
            row[x + 1] = pixel;
    }
}

void fill_band_rows(const Field& f, const Haze& haze, int32_t top, int32_t bottom)
{
    // The rows are written as 16-bit pixels, so targets of another depth get no band.
    if (!render_target || (render_target->format.format_word & FORMAT_DEPTH_MASK) != depth_16)
        return;
    LockDescriptor lock{};
    lock.flags = lock_write;
    // A non-zero result means the lock failed, so there is nothing to unlock.
    if (!driver_slots.drv_lock(render_target, &lock))
        return;
    const int32_t last_row = clip_window.y1 < lock.height ? clip_window.y1 : lock.height - 1;
    const int32_t first_row = top > clip_window.y0 ? top : clip_window.y0;
    const int32_t end_row = bottom < last_row ? bottom : last_row;
    // Columns are not trimmed to the target as the last row is: a window reaching past its left or
    // right side gets no band at all.
    if (clip_window.x0 >= 0 && clip_window.x1 < lock.width)
        for (int32_t y = first_row; y <= end_row; ++y)
            write_band_row(lock, f, haze, y);
    driver_slots.drv_unlock(&lock);
}
}  // namespace

void horizon_setup(int32_t flags, int32_t angle)
{
    horizon_flags = flags;
    // The product is formed in 64 bits; a tangent value of 4096 gives an offset of 8096.
    state.offset = static_cast<int32_t>(static_cast<int64_t>(angle_tangent(angle)) * offset_scale / unit);
    state.set_up = 1;
    horizon_build_colours();
}

void horizon_build_colours()
{
    state.sky_is_mid = whole(horizon_sky_colour) == whole(horizon_mid_colour);
    state.ground_is_mid = whole(horizon_ground_colour) == whole(horizon_mid_colour);
    for (int32_t i = 0; i < HORIZON_TABLE_SIZE; ++i) {
        const uint8_t* const from = i < half_table ? horizon_sky_colour : horizon_mid_colour;
        const uint8_t* const to = i < half_table ? horizon_mid_colour : horizon_ground_colour;
        const int32_t step = i < half_table ? i : i - half_table;
        // Alpha is fixed at 255, so the alphas of the three colours affect the equality flags but
        // not the table.
        const uint8_t colour[4] = {lerp_channel(from[0], to[0], step), lerp_channel(from[1], to[1], step),
                                   lerp_channel(from[2], to[2], step), 255};
        horizon_colour_table[i] = repeated_pixel(colour);
    }
}

void sky_draw_background()
{
    // The first frame without a set-up gets flags 0 and angle 0, which also overwrites flags
    // written directly to horizon_flags.
    if (!state.set_up)
        horizon_setup(0, 0);
    int32_t angles[3] = {};
    matrix_to_angles(&view_viewer_matrix, angles);
    const int32_t pitch = angles[0];
    // When the three colours are equal, one rectangle replaces the fill, unless the ground must
    // stay undrawn.
    const bool one_colour = !(horizon_flags & HORIZON_NO_GROUND) && state.sky_is_mid && state.ground_is_mid;
    // The view clears the whole target with its clear colour whenever its clear word is set, after
    // this fill: the fill colour goes with the word, so that the clear repaints the fill rather than
    // wiping it to the previous (black) clear colour.
    if (one_colour || pitch > steep_pitch) {
        if (!(horizon_flags & HORIZON_NO_SKY)) {
            draw_rect(clip_window.x0, clip_window.y0, clip_window.x1, clip_window.y1, horizon_sky_colour);
            gfx_set_clear_colour(clear_word_filled, horizon_sky_colour);
        }
    } else if (pitch < -steep_pitch) {
        if (!(horizon_flags & HORIZON_NO_GROUND)) {
            draw_rect(clip_window.x0, clip_window.y0, clip_window.x1, clip_window.y1, horizon_ground_colour);
            gfx_set_clear_colour(clear_word_filled, horizon_ground_colour);
        }
    } else {
        // The clear word goes to 0 here because a clear in a single colour would wipe out the
        // bands.
        gfx_set_clear_colour(0, nullptr);
        horizon_fill();
    }
}

void horizon_fill()
{
    const Field f = field_of_view();
    const Haze haze = haze_for(view_viewer_position.y);
    // Rows wholly beyond the sky band's edge, rows wholly below the ground haze, and the band between.
    int32_t sky_first = -1, sky_last = -1, ground_first = -1, ground_last = -1, band_first = -1, band_last = -1;
    // Elevation changes by the same amount from row to row, so each group is one unbroken run and
    // its first and last row describe it fully; -1 marks a group without rows.
    for (int32_t y = clip_window.y0; y <= clip_window.y1; ++y) {
        int64_t low = 0, high = 0;
        row_range(f, y, &low, &high);
        int32_t* first = &band_first;
        int32_t* last = &band_last;
        // The test uses the row's highest value, so a tilted row with even one pixel past the edge
        // goes to the band, where entry_for decides pixel by pixel.
        if (high <= haze.sky_edge) {
            first = &sky_first;
            last = &sky_last;
        } else if (low > haze.ground_depth) {
            first = &ground_first;
            last = &ground_last;
        }
        if (*first < 0)
            *first = y;
        *last = y;
    }
    if (sky_first >= 0 && !(horizon_flags & HORIZON_NO_SKY))
        draw_rect(clip_window.x0, sky_first, clip_window.x1, sky_last, horizon_sky_colour);
    if (ground_first >= 0 && !(horizon_flags & HORIZON_NO_GROUND))
        draw_rect(clip_window.x0, ground_first, clip_window.x1, ground_last, horizon_ground_colour);
    // With no band rows the target need not be locked.
    if (band_first < 0)
        return;
    fill_band_rows(f, haze, band_first, band_last);
}

int32_t horizon_offset() { return state.offset; }
int32_t horizon_is_set_up() { return state.set_up; }

void horizon_reset()
{
    // Clearing set_up makes the next sky_draw_background run horizon_setup again, which refills
    // the table zeroed below.
    state = HorizonState{};
    horizon_flags = 0;
    const uint8_t sky[4] = {255, 0, 0, 255}, mid[4] = {200, 200, 200, 255}, ground[4] = {0, 255, 0, 255};
    for (int i = 0; i < 4; ++i) {
        horizon_sky_colour[i] = sky[i];
        horizon_mid_colour[i] = mid[i];
        horizon_ground_colour[i] = ground[i];
    }
    sky_haze_constant = 8000;
    for (uint32_t& entry : horizon_colour_table)
        entry = 0;
}
