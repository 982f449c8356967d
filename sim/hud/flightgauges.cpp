// The HUD's flight gauges about the screen centre: the speed bars (gauge type 106) and the readout of
// shields, power, target and decoys (gauge type 108).
#include "sim/hud/flightgauges.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/readdata.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/hudpanel.h"
#include "sim/hud/shipstatus.h"
#include "sim/hud/targetview.h"
#include "sim/text/simtext.h"

namespace {
constexpr size_t text_size = 150;
// Colour bytes run blue, green, red, alpha, so the third byte is the one that makes this red.
constexpr uint8_t red[4] = {0, 0, 255, 255};
constexpr int colour_alpha = 3;
// In this HUD mode the target text, the shield triangles and the power rows each give way to their
// panel gauge when its count is above zero.
constexpr int16_t full_hud_mode = 2;

// The ship type's record numbers: 1 the top speed, 5 a shield quarter's capacity.
constexpr int type_top_speed = 0;
constexpr int type_shield_capacity = 4;

// ---- Speed bars (design units): the bar is 35 steps for the top speed, at most 60 steps, two design
// units a step, rising from y 300; above 49 steps its top is red.
constexpr int64_t bar_steps = 35;
constexpr int64_t bar_limit = 60;
constexpr int32_t bar_red_from = 49;
// bar_base is counted in steps, not design units: a top edge at n steps lies at y 2 x (150 - n),
// so 0 steps is y 300 and 49 steps is y 202.
constexpr int32_t bar_x = 110, bar_width = 13, bar_base = 150;
constexpr int32_t bar_texel_x0 = 118, bar_texel_x1 = 127, bar_texel_bottom = 59;
constexpr int32_t boost_x = 127, boost_y = 200;
constexpr int32_t stop_x = 108, stop_y = 290;
constexpr int32_t text_gap = 2;
constexpr int32_t line_boost = 49, line_stopped = 50;
// The demand chevrons at a demand of 0 steps: each rises two design units a step.
constexpr int32_t chevrons[4][4] = {
    {132, 302, 125, 300}, {132, 297, 125, 300}, {101, 302, 108, 300}, {101, 297, 108, 300}};

// ---- Shields: four triangles about the design offset (-192, 92) from the centre.
constexpr int32_t shield_triangles[SHIELD_QUARTER_COUNT][3][2] = {{{-204, 76}, {-180, 76}, {-192, 88}},     // fore
                                                                  {{-208, 80}, {-196, 92}, {-208, 104}},    // port
                                                                  {{-176, 80}, {-176, 104}, {-188, 92}},    // starboard
                                                                  {{-204, 108}, {-192, 96}, {-180, 108}}};  // aft
// The two weights, share and 100 - share, add up to 100; dividing by 400 instead of 100 is what
// brings the blend down to a quarter of full intensity.
constexpr int32_t shield_blend = 400;
constexpr int32_t full_share = 100;
constexpr uint8_t shield_alpha = 192;

// ---- Power rows: weapon energy, shields, engines and the free units; rows 0 and 1 on the left, 2 and
// 3 on the right.
constexpr int power_rows = 4;
constexpr int32_t left_row_x = -192, right_row_x = 170, row_y = -112;
// This offset is in pixels and is added after scaling, unlike row_y, which goes through
// hud_design_y first.
constexpr int32_t row_below = 32;
// The gap and the foot are pixels, while mark_height is a design height that readout_init scales.
// The foot stays put at 24 pixels below the row and the mark's upper end moves with the scale.
constexpr int32_t mark_gap = 5, marks_per_row = 8, mark_height = 16, mark_foot = 24;
constexpr int32_t label_left = 16, label_down = 4;
constexpr int32_t line_first_row_label = 51;

// ---- Target and decoys (design positions).
constexpr int32_t target_x = 448, target_team_y = 304, target_class_y = 314, target_range_y = 324,
                  target_figures_y = 334;
constexpr int32_t line_shield = 52, line_hull = 55;
// A negative state of this system hides the target text, the same test that hud_sensors_damaged
// makes.
constexpr int32_t sensor_system = 5;
constexpr int32_t decoy_x = 112, decoy_y = 352;
constexpr int32_t line_decoys = 32;

// Pixel positions worked out once by readout_init and reused by each draw. The triangles are flat
// x, y pairs in the order the polygon call takes them. A change of centre or scale shows up here
// only after another readout_init.
struct ReadoutShapes {
    int32_t triangles[SHIELD_QUARTER_COUNT][6];
    int32_t rows[power_rows][2];
    int32_t mark_height;
};
// All zero until readout_init runs, which would put the triangles and rows at pixel (0, 0), so the
// init has to come before the first draw.
ReadoutShapes shapes = {};

// A type index outside the table gives null. Callers then use 0 for the top speed or the capacity,
// which leads to no bar steps and to the colour of an empty shield.
const player_ship_record* ship_type(const upnship_instance* ship)
{
    return ship->type_index >= 0 && ship->type_index < PLAYER_SHIP_COUNT ? &player_ships[ship->type_index] : nullptr;
}

// |35 x value / top speed| in steps, at most 60 (no steps without a top speed).
int32_t bar_steps_of(int64_t value, int64_t top)
{
    // Keeps the division below from a zero divisor, which an unknown ship type produces.
    if (top <= 0)
        return 0;
    // Multiplying before dividing keeps the fraction: a speed of 150 with a top speed of 200 gives
    // 35 x 150 / 200 = 26 steps. The absolute value makes a backward speed fill the bar like a
    // forward one.
    return static_cast<int32_t>(std::min<int64_t>(bar_limit, std::llabs(bar_steps * value / top)));
}

// Draws one stretch of the bar with its top edge at the given step count and its height, in design
// units, measured downwards. ty0 and ty1 pick the texture rows, so the caller must keep them in
// line with the height at one row per step, or the picture is stretched.
void bar_piece(int32_t steps, int32_t height, int32_t ty0, int32_t ty1, const uint8_t* colour)
{
    const HudDrawContext& c = hud_draw_context;
    c.tinted_texels(hud_design_x(bar_x), hud_design_y(2 * (bar_base - steps)), hud_design_x(bar_width),
                    hud_design_y(height), bar_texel_x0, ty0, bar_texel_x1, ty1, hud_texture, colour);
}

void draw_chevrons(int32_t steps)
{
    const HudDrawContext& c = hud_draw_context;
    for (const auto& chevron : chevrons) {
        // Both ends of a line get the same lift, so the slant stays. At 35 steps the tips move
        // from y 300 to y 230, exactly where a bar of 35 steps ends.
        const int32_t lift = 2 * steps;
        c.line(hud_design_x(chevron[0]), hud_design_y(chevron[1] - lift), hud_design_x(chevron[2]),
               hud_design_y(chevron[3] - lift), c.primary);
    }
}

void draw_shields(const upnship_instance* ship)
{
    const HudDrawContext& c = hud_draw_context;
    const player_ship_record* const type = ship_type(ship);
    const int64_t capacity = type ? type->param[type_shield_capacity] : 0;
    for (int q = 0; q < SHIELD_QUARTER_COUNT; ++q) {
        uint8_t fill[4];
        // While a quarter's hit timer runs, it shows the plain secondary colour with that colour's
        // own alpha, whatever its charge.
        if (ship->shield_hit_timer[q] > 0) {
            std::copy(c.secondary, c.secondary + 4, fill);
        } else {
            // The product is taken in 64 bits before the division. A quarter of 30 with a capacity
            // of 40 gives a share of 75; without a capacity the share is 0.
            const int64_t share = capacity > 0 ? ship->shield_quarter[q] * int64_t{full_share} / capacity : 0;
            // The clamp holds the share to the 0 to 100 that the blend needs: a larger one would
            // make the secondary weight negative.
            readout_shield_colour(static_cast<int32_t>(std::clamp<int64_t>(share, 0, full_share)), c.primary,
                                  c.secondary, fill);
        }
        const int32_t* const t = shapes.triangles[q];
        c.polygon(3, t, fill);
        for (int i = 0; i < 3; ++i) {
            // The modulo joins the third corner back to the first, closing the outline. It is
            // drawn after the fill so that it stays visible on top.
            const int j = (i + 1) % 3;
            c.line(t[2 * i], t[2 * i + 1], t[2 * j], t[2 * j + 1], c.primary);
        }
    }
}

void draw_power(const upnship_instance* ship)
{
    const HudDrawContext& c = hud_draw_context;
    // The free units have no lock of their own: their lock word is always 0.
    const int32_t levels[power_rows] = {ship->power_level[0], ship->power_level[1], ship->power_level[2],
                                        ship->power_free};
    const int32_t locks[power_rows] = {ship->power_lock[0], ship->power_lock[1], ship->power_lock[2], 0};
    for (int row = 0; row < power_rows; ++row) {
        const int32_t x = shapes.rows[row][0], y = shapes.rows[row][1];
        // power_selected is compared with the row number, so 3 highlights the free units and a
        // value outside 0 to 3 highlights no row.
        const uint8_t* const colour = row == ship->power_selected ? c.secondary : c.primary;
        // A negative level draws no marks, and a level above 8 stops at 8, the width the lock line
        // is made for.
        const int32_t marks = std::clamp(levels[row], 0, marks_per_row);
        for (int32_t m = 0; m < marks; ++m)
            c.line(x + mark_gap * m, y + mark_foot - shapes.mark_height, x + mark_gap * m, y + mark_foot, colour);
        // The lock line runs along the feet from the first to the eighth mark, 5 x 7 = 35 pixels,
        // however many marks are drawn.
        if (locks[row] == 1)
            c.line(x, y + mark_foot, x + mark_gap * (marks_per_row - 1), y + mark_foot, c.primary);
        // The four labels are consecutive text lines, 51 to 54, in row order; reordering the rows
        // means reordering those lines too.
        hud_draw_text(sim_text_line(line_first_row_label + row), x - label_left, y + label_down, colour);
    }
}

// The target's shield (what lies above half its value, doubled) and hull (its strength against half
// its value, at most 100) as percentages; both 0 without a value.
void target_figures(int64_t strength, int64_t value, int64_t* shield, int64_t* hull)
{
    *shield = *hull = 0;
    // Guards both divisions. With a value of 200, a strength of 150 gives shield (150 - 100) x 200
    // / 200 = 50 and hull 100 (150 capped); a strength of 60 gives shield 0 and hull 60. The hull
    // figure thus starts to fall once the shield figure has reached 0.
    if (value < 1)
        return;
    *shield = std::max<int64_t>(0, (strength - value / 2) * 200 / value);
    *hull = std::min<int64_t>(100, strength * 200 / value);
}

void draw_target(const upnship_instance* ship)
{
    // The handle test must come before object_instance is used further down, since the target's
    // strength and value are read from that instance without another check.
    if (!player_target_id || !target_contact || !object_handle_of(player_target_id) ||
        ship->system_state[sensor_system] < 0)
        return;
    // In the full HUD mode the target view panel takes over, so this text stays away when the
    // layout has one.
    if (target_view_count > 0 && hud_mode == full_hud_mode)
        return;
    const uint8_t* const colour = hud_draw_context.primary;
    const int32_t x = hud_design_x(target_x);
    const int32_t team = target_contact->team;
    // A team outside the name table, or one without a name, leaves its row blank and the rows
    // below keep their places.
    hud_draw_text(team >= 0 && team < SIM_TEAM_NAME_COUNT && sim_team_names[team] ? sim_team_names[team] : "", x,
                  hud_design_y(target_team_y), colour);
    // Starting with an empty string means a target that writes no class name gives a blank row
    // instead of leftover bytes.
    char text[text_size] = "";
    send_message1(player_target_id, sim_selector(SEL_GET_CLASS_NAME), reinterpret_cast<intptr_t>(text));
    // Ends the string at the last byte, so a name that fills the buffer without a terminator still
    // stops there.
    text[text_size - 1] = '\0';
    hud_draw_text(text, x, hud_design_y(target_class_y), colour);
    std::snprintf(text, sizeof text, "%dm", target_contact->distance_m);
    hud_draw_text(text, x, hud_design_y(target_range_y), colour);
    const auto* const target = static_cast<const world_instance*>(object_instance(player_target_id));
    int64_t shield = 0, hull = 0;
    target_figures(target->strength, target->value, &shield, &hull);
    // Both figures are padded to three digits, so 50 reads 050% and the line holds its width as
    // the numbers change.
    std::snprintf(text, sizeof text, "%s %03lld%% %s %03lld%%", sim_text_line(line_shield),
                  static_cast<long long>(shield), sim_text_line(line_hull), static_cast<long long>(hull));
    hud_draw_text(text, x, hud_design_y(target_figures_y), colour);
}

void draw_decoys(const upnship_instance* ship)
{
    // With no decoys left the line disappears instead of showing (0).
    if (!ship->decoys_left)
        return;
    char text[text_size];
    std::snprintf(text, sizeof text, "%s (%d)", sim_text_line(line_decoys), ship->decoys_left);
    hud_draw_text(text, hud_design_x(decoy_x), hud_design_y(decoy_y), hud_draw_context.primary);
}
}  // namespace

void readout_shield_colour(int32_t share, const uint8_t* primary, const uint8_t* secondary, uint8_t* out)
{
    // Blends blue, green and red separately. At share 75 a channel with secondary 255 and primary
    // 0 becomes 255 x 25 / 400 = 15, and the reverse case becomes 255 x 75 / 400 = 47. The share
    // must lie in 0 to 100; the alpha of both inputs is ignored.
    for (int k = 0; k < colour_alpha; ++k)
        out[k] = static_cast<uint8_t>(secondary[k] * (full_share - share) / shield_blend +
                                      primary[k] * share / shield_blend);
    out[colour_alpha] = shield_alpha;
}

void speed_bars_draw(void* ship_data, const HudAnchor&, uint16_t)
{
    const auto* const ship = static_cast<const upnship_instance*>(ship_data);
    if (hud_mode == 0 || !ship)
        return;
    const player_ship_record* const type = ship_type(ship);
    const int64_t top = type ? type->param[type_top_speed] : 0;
    int32_t steps = bar_steps_of(ship->speed, top);
    // Splits a tall bar in two. At 55 steps the red piece has its top at y 190, is 12 units high
    // and uses texture rows 0 to 6; steps then drops to 49 and the lower piece fills y 202 to 300
    // from rows 10 to 59.
    if (steps > bar_red_from) {
        bar_piece(steps, 2 * (steps - bar_red_from), 0, steps - bar_red_from, red);
        steps = bar_red_from;
    }
    // The rows are counted up from row 59, so a growing bar uncovers more of the texture from the
    // bottom instead of squeezing it.
    if (steps > 0)
        bar_piece(steps, 2 * steps, bar_texel_bottom - steps, bar_texel_bottom, hud_draw_context.primary);
    // One of three things is shown, with the boost text first. The speed test comes next, so a
    // ship at rest shows its text even while a speed is demanded, and the chevrons wait until it
    // moves.
    if (ship->boost_request) {
        const char* const text = sim_text_line(line_boost);
        // Subtracting the text's height makes it end 2 pixels above the design position, whatever
        // the font's size.
        hud_draw_text(text, hud_design_x(boost_x), hud_design_y(boost_y) - hud_text_height(text) - text_gap, red);
    } else if (ship->speed == 0) {
        const char* const text = sim_text_line(line_stopped);
        // Subtracting the width sets the text flush right against x 108, left of the bar.
        hud_draw_text(text, hud_design_x(stop_x) - hud_text_width(text), hud_design_y(stop_y) + text_gap,
                      hud_draw_context.primary);
    } else {
        // The demand uses the same scale and limit as the speed, so the tips meet the bar's top
        // when the ship has reached the demanded speed.
        draw_chevrons(bar_steps_of(ship->demanded_speed, top));
    }
}

void readout_init(uint16_t)
{
    // The centre and the design scale must already be set in the drawing context, as the pixel
    // positions below are built from them.
    const int32_t cx = hud_draw_context.centre_x, cy = hud_draw_context.centre_y;
    for (int q = 0; q < SHIELD_QUARTER_COUNT; ++q)
        for (int i = 0; i < 3; ++i) {
            shapes.triangles[q][2 * i] = cx + hud_design_x(shield_triangles[q][i][0]);
            shapes.triangles[q][2 * i + 1] = cy + hud_design_y(shield_triangles[q][i][1]);
        }
    const int32_t top = cy + hud_design_y(row_y);
    const int32_t left = cx + hud_design_x(left_row_x), right = cx + hud_design_x(right_row_x);
    shapes.rows[0][0] = shapes.rows[1][0] = left;
    shapes.rows[2][0] = shapes.rows[3][0] = right;
    shapes.rows[0][1] = shapes.rows[2][1] = top;
    shapes.rows[1][1] = shapes.rows[3][1] = top + row_below;
    shapes.mark_height = hud_design_y(mark_height);
}

void readout_draw(void* ship_data, const HudAnchor&, uint16_t)
{
    const auto* const ship = static_cast<const upnship_instance*>(ship_data);
    if (hud_mode == 0 || !ship)
        return;
    // In the full HUD mode the triangles give way to the damage diagram, and the rows below to the
    // power gauge, each judged by its own count. A layout with one of the two panels still gets
    // the other part from here.
    if (!(damage_diagram_count > 0 && hud_mode == full_hud_mode))
        draw_shields(ship);
    if (!(power_gauge_count > 0 && hud_mode == full_hud_mode))
        draw_power(ship);
    draw_target(ship);
    draw_decoys(ship);
}

// Drawing again after this needs a new readout_init.
void readout_reset() { shapes = {}; }
