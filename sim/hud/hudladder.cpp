// The HUD's pitch ladders: the common ladder drawing, the central pitch ladder (gauge type 104) and
// the attitude ball (gauge type 13), both shown on moon-surface missions.
#include "sim/hud/hudladder.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"

namespace {
// The flight-control system: while it is damaged no ladder shows.
constexpr int flight_control_system = 3;
// Bars: one label counter of 10, 15, 20 ... below 90 each; at most 10 shapes before the last pair.
constexpr int32_t first_label = 10, label_step = 5, label_limit = 90;
constexpr int32_t shape_limit = 10;
// Pitch bands: the pole bars show within 5 degrees of straight up or down.
constexpr int32_t pole_band = 15470;
constexpr int32_t pole_low = 16380, pole_high = 17290;
// The reference: 60 degrees of pitch, and the point 45 degrees up at 128 units ahead (times 4096).
constexpr int64_t sixty_degrees = 10920;
constexpr int64_t reference_distance = int64_t{128} << 12;
constexpr int quarter_shift = 2;
// The central ladder's clip half-sizes in design units.
constexpr int32_t central_half = 75;
// The attitude ball: its background on the picture sheet, its sky and ground colours (two thirds and
// a third of the primary colour).
constexpr int32_t ball_texels[4] = {0, 64, 63, 109};
constexpr int32_t sky_share = 2, ground_share = 1, shares = 3;
constexpr uint32_t feature_translucent_panels = 0x8000;
constexpr int32_t span_blended = 3, span_opaque = 0;
constexpr int16_t ball_hud_mode = 2;
constexpr uint8_t opaque = 255;
constexpr int colour_alpha = 3;

// A shape in design units: its segments' end points.
struct DesignShape {
    int32_t count;
    int32_t points[LADDER_SHAPE_POINTS][2];
};
using DesignShapes = DesignShape[LADDER_SHAPE_KINDS];
constexpr DesignShapes central_design = {
    {12, {{-40, 0}, {-15, 0}, {-10, 0}, {-5, 5}, {-5, 5}, {0, -5}, {0, -5}, {5, 5}, {5, 5}, {10, 0}, {15, 0}, {40, 0}}},
    {6, {{-25, 10}, {-25, 0}, {-25, 0}, {25, 0}, {25, 0}, {25, 10}}},
    {8, {{-25, -10}, {-25, 0}, {-25, 0}, {-10, 0}, {10, 0}, {25, 0}, {25, 0}, {25, -10}}},
    {4, {{-40, 0}, {-15, 0}, {15, 0}, {40, 0}}},
};
constexpr DesignShapes ball_design = {
    {12, {{-20, 0}, {-9, 0}, {-6, 0}, {-3, 3}, {-3, 3}, {0, -3}, {0, -3}, {3, 3}, {3, 3}, {6, 0}, {9, 0}, {20, 0}}},
    {6, {{-12, 4}, {-12, 0}, {-12, 0}, {12, 0}, {12, 0}, {12, 4}}},
    {8, {{-12, -4}, {-12, 0}, {-12, 0}, {-4, 0}, {4, 0}, {12, 0}, {12, 0}, {12, -4}}},
    {4, {{-20, 0}, {-9, 0}, {9, 0}, {20, 0}}},
};

LadderGaugeState ladders = {};

LadderShapes scaled(const DesignShapes& design)
{
    LadderShapes out{};
    for (int kind = 0; kind < LADDER_SHAPE_KINDS; ++kind) {
        out.shape[kind].count = design[kind].count;
        for (int i = 0; i < design[kind].count; ++i) {
            out.shape[kind].points[i][0] = hud_design_x(design[kind].points[i][0]);
            out.shape[kind].points[i][1] = hud_design_y(design[kind].points[i][1]);
        }
    }
    return out;
}

// The ship's pitch and roll (16-bit angles).
void ship_attitude(const upnship_instance* ship, int32_t* pitch, int32_t* roll)
{
    int32_t angles[3] = {};
    matrix_to_angles(ship->matrix ? ship->matrix : &ship->orientation, angles);
    *pitch = angles[0];
    *roll = angles[2];
}

// A point turned by -roll about the origin and moved to the centre.
void place(int32_t x, int32_t y, int32_t roll, int32_t cx, int32_t cy, int32_t* out)
{
    const int32_t source[2] = {x, y};
    int32_t turned[2] = {};
    vector_rotate_2d(source, turned, -roll);
    out[0] = turned[0] + cx;
    out[1] = turned[1] + cy;
}

// The bar above the first at k steps (k x 5 degrees).
LadderShapeKind upper_bar(int32_t pitch, int32_t k)
{
    if (-LADDER_STEP * k >= pitch && pitch > -LADDER_STEP * (k + 1))
        return LADDER_HORIZON;
    if (pitch > pole_low - LADDER_STEP * (k + 1) && pitch <= pole_high - LADDER_STEP * (k + 1))
        return LADDER_POLE;
    return pitch > -LADDER_STEP * k ? LADDER_POSITIVE : LADDER_NEGATIVE;
}

// The bar below the first at k steps.
LadderShapeKind lower_bar(int32_t pitch, int32_t k)
{
    if (pitch >= LADDER_STEP * k && pitch < LADDER_STEP * (k + 1))
        return LADDER_HORIZON;
    if (pitch >= LADDER_STEP * (k + 1) - pole_high && pitch < LADDER_STEP * (k + 1) - pole_low)
        return LADDER_POLE;
    return pitch < LADDER_STEP * (k + 1) ? LADDER_NEGATIVE : LADDER_POSITIVE;
}

ClipWindow set_clip(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const ClipWindow previous = clip_window;
    gfx_set_clip(x0, x1, y0, y1);
    return previous;
}

void restore_clip(const ClipWindow& previous) { gfx_set_clip(previous.x0, previous.x1, previous.y0, previous.y1); }

// A quad of the ball (pixel corners about its centre), turned by -roll, moved and filled.
void fill_quad(const int32_t corners[4][2], int32_t roll, int32_t cx, int32_t cy, const uint8_t* colour)
{
    int32_t points[8] = {};
    for (int i = 0; i < 4; ++i)
        place(corners[i][0], corners[i][1], roll, cx, cy, &points[2 * i]);
    hud_draw_context.polygon(4, points, colour);
}

void share_of(const uint8_t* colour, int32_t share, uint8_t* out)
{
    for (int k = 0; k < colour_alpha; ++k)
        out[k] = static_cast<uint8_t>(colour[k] * share / shares);
    out[colour_alpha] = opaque;
}

void set_span(int32_t code)
{
    poly_alpha_code = code;
    driver_slots.drv_span_mode();
}
}  // namespace

int32_t hud_ladder_bars(int32_t pitch, int32_t spacing, int32_t dy, LadderBar bars[LADDER_MAX_BARS])
{
    const int32_t size = std::abs(pitch);
    int32_t offset = (size % LADDER_STEP) * spacing / LADDER_STEP;
    if (pitch < 0)
        offset = -offset;
    LadderShapeKind first = LADDER_POSITIVE;
    if (size < LADDER_STEP)
        first = LADDER_HORIZON;
    else if (size > pole_band)
        first = LADDER_POLE;
    else if (pitch <= LADDER_STEP)
        first = LADDER_NEGATIVE;
    int32_t count = 0;
    bars[count++] = {first, offset};
    for (int32_t k = 1, label = first_label; label < label_limit && count < shape_limit && int64_t{k} * spacing < dy;
         ++k, label += label_step) {
        bars[count++] = {upper_bar(pitch, k), offset - k * spacing};
        bars[count++] = {lower_bar(pitch, k), offset + k * spacing};
    }
    return count;
}

void hud_draw_ladder(const upnship_instance* ship, const LadderShapes& shapes, int32_t spacing, int32_t cx, int32_t cy,
                     int32_t dx, int32_t dy)
{
    if (!ship || ship->system_state[flight_control_system] < 0)
        return;
    int32_t pitch = 0, roll = 0;
    ship_attitude(ship, &pitch, &roll);
    LadderBar bars[LADDER_MAX_BARS];
    const int32_t count = hud_ladder_bars(pitch, spacing, dy, bars);
    const ClipWindow previous = set_clip(cx - dx, cx + dx, cy - dy, cy + dy);
    for (int32_t b = 0; b < count; ++b) {
        const LadderShape& shape = shapes.shape[bars[b].kind];
        for (int i = 0; i + 1 < shape.count; i += 2) {
            int32_t from[2], to[2];
            place(shape.points[i][0], shape.points[i][1] + bars[b].offset, roll, cx, cy, from);
            place(shape.points[i + 1][0], shape.points[i + 1][1] + bars[b].offset, roll, cx, cy, to);
            hud_draw_context.line(from[0], from[1], to[0], to[1], hud_draw_context.primary);
        }
    }
    restore_clip(previous);
}

// The spacing follows from the projection alone, not from whatever matrix the stack holds at the
// mission start: the pixels from the view's centre to a point 45 degrees up (the projection works in
// quarter pixels), so the ladder matches the view whatever the view's matrix holds.
int32_t hud_ladder_reference()
{
    const int64_t divisor = std::max(view_zoom_1024, 1);
    const int64_t b = std::max<int64_t>(1, reference_distance / divisor);
    const int64_t pixels = std::max<int64_t>(1, (reference_distance / b) >> quarter_shift);
    const int64_t r = sixty_degrees * gfx_screen.height / pixels;
    return static_cast<int32_t>(std::clamp<int64_t>(r, 1, INT32_MAX));
}

void central_ladder_init(uint16_t)
{
    ladders.central = scaled(central_design);
    ladders.central_spacing = static_cast<int32_t>(int64_t{LADDER_STEP} * gfx_screen.height / hud_ladder_reference());
}

void central_ladder_draw(void* ship, const HudAnchor&, uint16_t)
{
    if (hud_mode == 0 || !surface_mission)
        return;
    const int32_t dx = static_cast<int32_t>((central_half * int64_t{gfx_screen.width} + 320) / 640);
    const int32_t dy = static_cast<int32_t>((central_half * int64_t{gfx_screen.height} + 240) / 480);
    hud_draw_ladder(static_cast<const upnship_instance*>(ship), ladders.central, ladders.central_spacing,
                    hud_draw_context.centre_x, hud_draw_context.centre_y, dx, dy);
}

void attitude_ball_init(uint16_t)
{
    hud_texture_load(HUD_SHEET_KIND_PANEL);
    share_of(hud_draw_context.primary, sky_share, ladders.sky);
    share_of(hud_draw_context.primary, ground_share, ladders.ground);
    ladders.ball = scaled(ball_design);
    ladders.ball_spacing = static_cast<int32_t>(int64_t{hud_draw_context.m_y} * LADDER_STEP / hud_ladder_reference());
}

void attitude_ball_draw(void* ship_data, const HudAnchor& anchor, uint16_t)
{
    const auto* const ship = static_cast<const upnship_instance*>(ship_data);
    if (hud_mode != ball_hud_mode || !surface_mission || !ship)
        return;
    const HudDrawContext& c = hud_draw_context;
    const int32_t ax = anchor.x, ay = anchor.y, mx = c.m_x, my = c.m_y;
    const bool translucent = (renderer_features & feature_translucent_panels) != 0;
    if (translucent)
        set_span(span_blended);
    c.tinted_texels(ax, ay, mx, my, ball_texels[0], ball_texels[1], ball_texels[2], ball_texels[3], hud_texture,
                    c.primary);
    if (translucent)
        set_span(span_opaque);
    const int32_t cx = ax + mx / 2, cy = ay + my / 2;
    const ClipWindow previous = set_clip(ax + mx / 6, ax + 5 * mx / 6, ay + my / 6, ay + 5 * my / 6);
    int32_t pitch = 0, roll = 0;
    ship_attitude(ship, &pitch, &roll);
    const auto o = static_cast<int32_t>(int64_t{ladders.ball_spacing} * pitch / LADDER_STEP);
    const int32_t half = mx / 2;
    const int32_t ground[4][2] = {{-half, o}, {half, o}, {half, o + 2 * my}, {-half, o + 2 * my}};
    const int32_t sky[4][2] = {{-half, o - 2 * my}, {half, o - 2 * my}, {half, o}, {-half, o}};
    fill_quad(ground, roll, cx, cy, ladders.ground);
    fill_quad(sky, roll, cx, cy, ladders.sky);
    hud_draw_ladder(ship, ladders.ball, ladders.ball_spacing, cx, cy, mx / 4, my / 4);
    restore_clip(previous);
}

void attitude_ball_release(uint16_t) { hud_texture_free(); }

const LadderGaugeState& hud_ladder_state() { return ladders; }

void hud_ladder_reset() { ladders = {}; }
