// The HUD's ground gauges of surface missions: the altimeter panel (a dial that becomes a bar with a
// climb indicator when the ship descends low) and the altitude tape right of the screen centre.
#include "sim/hud/groundgauge.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/frameclock.h"
#include "graphics/terrain/terrain.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/ground/owground.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/hudcore.h"

// Both gauges look up the ground through this table, so replacing its entries changes the ground
// they see.
GroundGaugeOps groundgauge_ops = {ground_height_at, ground_height_normal_at};
AltimeterState altimeter_state = {0, 1, 0, {}, 0};

namespace {
constexpr int16_t panel_hud_mode = 2;
constexpr uint16_t stuff_variant = 1;
// Heights count 1024 units to the metre, so this shift and the division by metre below use the
// same scale.
constexpr int metre_shift = 10;
constexpr int32_t metre = 1024;
// Altitudes (metres) of the colours, the blink and the forms.
constexpr int32_t safe_altitude = 100;
constexpr int32_t blink_altitude = 70;
constexpr int32_t blink_restart = 100;
// The bar is hidden while the blink timer is at 80 or more. With 10 ticks a frame the timer runs
// 100, 90, 80 hidden, then 70 down to 0 shown.
constexpr int32_t blink_hidden_from = 80;
constexpr int32_t dial_above = 250;
// The gap between 200 and 250 keeps the gauge from flipping between dial and bar when the ship
// hovers near one limit.
constexpr int32_t bar_below = 200;
constexpr int32_t bar_full = 250;
constexpr int32_t climb_limit = 100;
// The dial: 100 ticks, a long one every tenth; one turn of the needle per 1000 m.
constexpr int32_t tick_count = 100;
constexpr int32_t long_tick_every = 10;
// Sine table steps in one turn, a different unit from angle_turn, which counts the angles
// vector_rotate_2d takes.
constexpr int32_t sine_turn = 16384;
constexpr int32_t quarter_sine_turn = 4096;
constexpr int32_t dial_turn_m = 1000;
constexpr int32_t angle_turn = 65536;
constexpr int32_t quarter_turn = 0x4000;
constexpr uint8_t magenta[4] = {255, 0, 255, 255};
// The tape, in design coordinates.
constexpr int32_t tape_range_m = 75;
constexpr int32_t tape_left = 492, tape_right = 500, tape_bottom = 290, tape_base = 240;
constexpr int32_t tape_text_x = 502, tape_text_base = 236;
constexpr int32_t tape_top_limit = 190;
constexpr int32_t tape_step_m = 25;
// 25 m take 20 design units on the number scale, so one metre moves the numbers by 0.8 units.
constexpr int32_t tape_step_units = 20;

// Offsets from the panel's corner, so the same ticks serve wherever the anchor lies.
struct TickPoint {
    int32_t outer_x, outer_y, inner_x, inner_y;
};
struct GroundState {
    TickPoint ticks[tick_count] = {};
    int32_t tape_range = tape_range_m;
};
GroundState ground;

const HudDrawContext& ctx() { return hud_draw_context; }

void build_ticks()
{
    const int32_t mx = ctx().m_x, my = ctx().m_y;
    // Each axis has its own radius, a third of the panel's size, so a panel that isn't square gets
    // an oval dial.
    const int32_t rx = mx / 3, ry = my / 3;
    const int32_t ix = rx * 4 / 5, iy = ry * 4 / 5;
    for (int32_t i = 0; i < tick_count; ++i) {
        // The cosine is read a quarter turn further on, so the table must reach beyond a full
        // turn: tick 99 uses index 16220 for the sine and 20316 for the cosine. The values are
        // scaled by 4096.
        const int32_t index = i * sine_turn / tick_count;
        const int64_t sine = sine_table[index];
        const int64_t cosine = sine_table[index + quarter_sine_turn];
        ground.ticks[i] = TickPoint{
            static_cast<int32_t>(mx / 2 + rx * sine / 4096), static_cast<int32_t>(my / 2 + ry * cosine / 4096),
            static_cast<int32_t>(mx / 2 + ix * sine / 4096), static_cast<int32_t>(my / 2 + iy * cosine / 4096)};
    }
}

// The colour of the altitude, and the low-altitude blink timer.
const uint8_t* altitude_colour(int32_t c)
{
    // Advances the blink timer as well as choosing the colour, so it must run once a frame; a
    // second call would speed the blink up.
    AltimeterState& s = altimeter_state;
    if (c >= safe_altitude) {
        s.blink_timer = 0;
        return ctx().primary;
    }
    // From 70 to 99 m the colour is a steady red. Below 70 m the timer counts down by the frame's
    // ticks and starts again at 100 once it is used up.
    if (c >= blink_altitude)
        s.blink_timer = 0;
    else if (s.blink_timer > 0)
        s.blink_timer -= static_cast<int32_t>(tick_step);
    else
        s.blink_timer = blink_restart;
    return hud_red;
}

void choose_form(int32_t c)
{
    AltimeterState& s = altimeter_state;
    // Going above 250 m brings the dial. The bar needs a descent below 200 m with an earlier
    // altitude to compare with, so a ship that starts low keeps its dial while it climbs. A bar
    // taken at 199 m stays at 230 m and goes at 251 m.
    if (c > dial_above)
        s.dial = 1;
    else if (s.last_altitude != 0 && c < s.last_altitude && c < bar_below)
        s.dial = 0;
}

void draw_dial(const HudAnchor& a, int32_t c, const uint8_t* k)
{
    for (int32_t i = 0; i < tick_count; ++i) {
        const TickPoint& t = ground.ticks[i];
        if (i % long_tick_every == 0)
            ctx().line(a.x + t.outer_x, a.y + t.outer_y, a.x + t.inner_x, a.y + t.inner_y, ctx().primary);
        else
            ctx().point(a.x + t.outer_x, a.y + t.outer_y, ctx().primary);
    }
    // The negative divisor makes the unturned needle point to the left; the quarter turn added to
    // the angle starts from there.
    const int32_t f = ctx().m_x / -3;
    // A thin triangle between 3/5 and 4/5 of the radius. With a panel width of 120, f is -40, the
    // base lies at x -24 and the tip at -32, level with the inner ends of the long ticks.
    const int32_t needle[3][2] = {{f * 3 / 5, ctx().m_y / -30}, {f * 3 / 5, ctx().m_y / 30}, {4 * f / 5, 0}};
    // The remainder is taken first, which also keeps the product within 32 bits at great
    // altitudes. At 250 m it is 250 x 65536 / 1000 = 16384, a quarter turn past the start.
    const int32_t angle = (c % dial_turn_m) * angle_turn / dial_turn_m + quarter_turn;
    const int32_t cx = a.x + ctx().m_x / 2, cy = a.y + ctx().m_y / 2;
    int32_t turned[3][2];
    // The corners are turned about (0, 0) and moved to the panel's centre only when drawn; the
    // other order would swing the needle about the screen's origin.
    for (int i = 0; i < 3; ++i)
        vector_rotate_2d(needle[i], turned[i], angle);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        ctx().line(cx + turned[i][0], cy + turned[i][1], cx + turned[j][0], cy + turned[j][1], k);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", c);
    hud_text(text, hud_panel_x(a, 40), hud_panel_y(a, 43), k);
}

void draw_bar(const HudAnchor& a, int32_t c, const uint8_t* k)
{
    // The number blinks along with the bar, while the climb indicator is drawn separately and
    // stays visible.
    if (altimeter_state.blink_timer >= blink_hidden_from)
        return;
    const int32_t my = ctx().m_y;
    // The fill stops at 100 percent from 250 m up; 125 m gives 50, so the top edge lies halfway up
    // the panel.
    const int32_t p = c > bar_full ? 100 : c * 100 / bar_full;
    const int32_t top = a.y + my - p * my / 100;
    const int32_t bottom = a.y + my;
    ctx().line(hud_panel_x(a, 6), top, hud_panel_x(a, 34), top, magenta);
    ctx().line(hud_panel_x(a, 5), top, hud_panel_x(a, 5), bottom, k);
    ctx().line(hud_panel_x(a, 6), top, hud_panel_x(a, 6), bottom, k);
    char text[16];
    std::snprintf(text, sizeof text, "%dm", c);
    hud_text(text, hud_panel_x(a, 8), top, k);
    ctx().line(hud_panel_x(a, 34), top, hud_panel_x(a, 34), bottom, k);
    ctx().line(hud_panel_x(a, 35), top, hud_panel_x(a, 35), bottom, k);
}

void draw_climb(upnship_instance* ship, const HudAnchor& a, int32_t c, const uint8_t* k)
{
    AltimeterState& s = altimeter_state;
    int32_t e = 0;
    // Without an earlier altitude of at least 1 m the sample is 0 and the ship's climb_rate keeps
    // its old value.
    if (s.last_altitude >= 1) {
        // Metres per 100 ticks: 3 m in 5 ticks gives 60. The lower limit of 1 avoids a division by
        // zero on a frame without ticks.
        e = static_cast<int32_t>((int64_t{c} - s.last_altitude) * 100 / std::max<uint32_t>(tick_step, 1));
        ship->climb_rate = e;
        // The ship's record has already received the full rate; the limit of 100 applies to the
        // indicator alone.
        e = std::clamp(e, -climb_limit, climb_limit);
    }
    s.climb[s.climb_index] = e;
    // The samples form a ring in which the newest replaces the oldest, and their average steadies
    // the indicator against whole-metre jumps.
    s.climb_index = (s.climb_index + 1) % ALTIMETER_CLIMB_SAMPLES;
    int32_t sum = 0;
    for (const int32_t sample : s.climb)
        sum += sample;
    const int32_t v = sum / ALTIMETER_CLIMB_SAMPLES;
    const int32_t my = ctx().m_y;
    const int32_t mid = a.y + my / 2;
    // An average of 100 moves the mark up by half the panel's height, from the middle to the top
    // edge, and -100 moves it to the bottom edge.
    const int32_t level = mid - v * my / 200;
    const int32_t head = my * 3 / 100;
    ctx().line(hud_panel_x(a, 50), mid, hud_panel_x(a, 55), mid, k);
    ctx().line(hud_panel_x(a, 55), mid, hud_panel_x(a, 55), level, k);
    ctx().line(hud_panel_x(a, 55), level, hud_panel_x(a, 70), level, k);
    ctx().line(hud_panel_x(a, 70), level, hud_panel_x(a, 75), level + head, k);
    ctx().line(hud_panel_x(a, 70), level, hud_panel_x(a, 75), level - head, k);
}

void tape_number(int32_t n, int32_t design_y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", n);
    hud_text(text, hud_design_x(tape_text_x), hud_design_y(design_y), ctx().primary);
}
}  // namespace

int32_t groundgauge_height(int32_t ship_y, int32_t radius, int32_t ground_y)
{
    // A place without a ground height counts as height 0, so the marker value itself never enters
    // the subtraction.
    const int64_t below = ground_y == GROUND_NO_HEIGHT ? 0 : ground_y;
    // Subtracting the radius measures from the ship's underside. The sum is made in 64 bits and
    // limited, so extreme positions can't wrap to the opposite sign.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{ship_y} - radius - below, INT32_MIN, INT32_MAX));
}

void altimeter_init(uint16_t variant)
{
    // The second form draws as the dial does, so it needs the ticks as well.
    build_ticks();
    if (variant == stuff_variant)
        hud_stuff_texture_load();
    // A new mission starts without a remembered altitude, so its first frame neither takes the bar
    // form nor measures a climb from the last mission's height.
    altimeter_state.last_altitude = 0;
}

void altimeter_release(uint16_t variant)
{
    // Must see the same variant as altimeter_init, so that the texture is freed exactly when it
    // was loaded.
    if (variant == stuff_variant)
        hud_stuff_texture_free();
}

void altimeter_draw(void* ship, const HudAnchor& anchor, uint16_t)
{
    if (hud_mode != panel_hud_mode || !ship || !surface_mission)
        return;
    auto* const s = static_cast<upnship_instance*>(ship);
    const int32_t height =
        groundgauge_height(s->position.y, s->radius, groundgauge_ops.height_at(s->position.x, s->position.z));
    // The shift rounds down, so a height just below the ground reads -1 m, where the tape's
    // division would give 0.
    const int32_t c = height >> metre_shift;
    s->altitude_m = c;
    // The colour comes first because it also sets the blink timer that draw_bar reads.
    const uint8_t* const k = altitude_colour(c);
    choose_form(c);
    if (altimeter_state.dial) {
        draw_dial(anchor, c, k);
    } else {
        draw_bar(anchor, c, k);
        draw_climb(s, anchor, c, k);
    }
    // Stored last, because the choice of form and the climb rate both compare c with the previous
    // frame's altitude; storing it earlier would make both see no change.
    altimeter_state.last_altitude = c;
}

void altitude_tape_init(uint16_t) { ground.tape_range = tape_range_m; }

void altitude_tape_draw(void* ship, const HudAnchor&, uint16_t)
{
    if (hud_mode == 0 || !ship || !surface_mission)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    Vector3 normal{};
    const int32_t h = groundgauge_height(s->position.y, s->radius,
                                         groundgauge_ops.height_normal_at(s->position.x, s->position.z, 1, &normal));
    const int32_t c = h / metre;
    // The strip shows from 1 to 74 m. Its top edge sinks as the ship rises: 30 m gives 240 + 20 =
    // 260, so it is tallest near the ground.
    if (c > 0 && c < ground.tape_range) {
        const int32_t t = hud_design_y(tape_base + c * 100 / 150);
        const int32_t l = hud_design_x(tape_left), r = hud_design_x(tape_right), b = hud_design_y(tape_bottom);
        const int32_t quad[8] = {l, t, r, t, r, b, l, b};
        const uint8_t* const colour = c < tape_step_m ? hud_red : c < 2 * tape_step_m ? hud_yellow : hud_green;
        ctx().polygon(4, quad, colour);
    }
    // Rounds to the nearest multiple of 25: 40 m gives 50, and o = (40 - 50) x 20 / 25 = -8 moves
    // that number 8 units up, as 50 m lies above the ship.
    const int32_t n = ((c + 12) / tape_step_m) * tape_step_m;
    const int32_t o = (c - n) * tape_step_units / tape_step_m;
    tape_number(n, o + tape_text_base);
    // Higher numbers upwards until the limit. At 40 m the heights 212 and 192 pass and 172
    // doesn't, so 75 and 100 are drawn.
    for (int32_t k = 1; o + tape_base - tape_step_units * k > tape_top_limit; ++k)
        tape_number(n + tape_step_m * k, o + tape_text_base - tape_step_units * k);
    // Lower numbers downwards, ending at the tape's foot or at 0 m so that no negative altitude
    // appears. At 40 m these are 25 and 0.
    for (int32_t k = 1; o + tape_base + tape_step_units * k < tape_bottom && n - tape_step_m * k >= 0; ++k)
        tape_number(n - tape_step_m * k, o + tape_text_base + tape_step_units * k);
}

// Also clears the ticks, so altimeter_init must run again before the dial is drawn.
void groundgauge_reset()
{
    groundgauge_ops = GroundGaugeOps{ground_height_at, ground_height_normal_at};
    altimeter_state = AltimeterState{0, 1, 0, {}, 0};
    ground = GroundState{};
}
