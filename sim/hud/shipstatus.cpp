// The HUD's gauges of the player's own ship: the damage diagram, the sensor sweep, the power
// distribution, the cloak charge, the weapon panel and the ammunition ring around the screen centre.
#include "sim/hud/shipstatus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simclasslink.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/hudcore.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"

int32_t damage_diagram_count = 0;
int32_t power_gauge_count = 0;
int32_t weapon_panel_count = 0;

namespace {
constexpr int16_t panel_hud_mode = 2;
constexpr uint16_t ship_picture_kind = 5;
constexpr int32_t ship_picture_size = 64;
constexpr int32_t weapon_picture_size = 32;
constexpr int32_t clock_sheet_size = 128;
constexpr const char* clock_sheet_file = "powerclk.sur";
constexpr int32_t ship_types = 5;
constexpr const char* ship_pictures[2][ship_types] = {
    {"scout.sur", "gsr72.sur", "aldous.sur", "cyclone.sur", "sb68.sur"},
    {"psb68sco.sur", "pmistald.sur", "pmistald.sur", "pcyclone.sur", "psb68sco.sur"},
};
constexpr int32_t weapon_picture_count = 12;
constexpr const char* weapon_pictures[weapon_picture_count] = {
    "le550",    "lefl800", "glq414", "armac", "pw220",   "skybolt",
    "footfall", "mantis",  "torva",  "vip",   "harpoon", "captor",
};
// The sheet's panel background and the clock sheet's pieces.
constexpr int32_t panel_texels[4] = {0, 64, 63, 109};
// The panel sheet's frame: its two outer texel columns, drawn at m_x / 63 pixels a texel.
constexpr int32_t panel_frame_texels = 2;
constexpr int32_t clock_texels[4] = {0, 0, 100, 100};
constexpr int32_t charge_texel_top = 101, charge_texel_bottom = 127;
constexpr int32_t charge_texel_step = 3;
// The largest charge the clock sheet's bar can show: 3 texels a second within 128 texels.
constexpr int32_t charge_limit_s = (clock_sheet_size - 1) / charge_texel_step;
// Ship-type numbers 5 (shield quarter capacity) and 7 (energy capacity); weapon numbers 4 (rounds per
// hardpoint: -2 energy, -1 unlimited) and 7 (energy per shot).
constexpr int ship_shield_capacity = 4;
constexpr int ship_energy_capacity = 6;
constexpr int weapon_rounds = 3;
constexpr int weapon_energy_per_shot = 6;
constexpr int32_t rounds_energy = -2;
constexpr int32_t rounds_unlimited = -1;
constexpr int32_t weapon_system = 2;
// The ammunition ring's outer points, in percent of the panel size from the screen centre.
constexpr int32_t ring_outer_percent = 115;
// Items of the repair list: hardpoints are numbered from 10.
constexpr int32_t first_hardpoint_item = 10;
constexpr int32_t hull_colour_count = 5;
constexpr uint8_t hull_colours[hull_colour_count][4] = {
    {0, 0, 255, 255}, {0, 120, 255, 255}, {0, 255, 255, 255}, {0, 120, 0, 255}, {0, 255, 0, 255}};
constexpr uint8_t shield_alpha = 128;
constexpr uint32_t wide_screen = 500;
constexpr int32_t blink_period = 100;

// The shield quads of the first form: four groups of eight, corners in half panel percent.
constexpr int16_t shield_quads[4][8][8] = {
    {{122, 62, 140, 64, 136, 84, 120, 82},
     {144, 64, 160, 66, 154, 86, 140, 84},
     {162, 68, 176, 70, 170, 90, 156, 88},
     {178, 72, 188, 76, 180, 96, 172, 92},
     {120, 84, 136, 86, 134, 104, 118, 102},
     {138, 86, 154, 89, 150, 106, 136, 104},
     {156, 90, 168, 94, 162, 110, 152, 108},
     {170, 96, 178, 98, 172, 116, 164, 112}},
    {{8, 76, 18, 72, 26, 92, 16, 98},
     {20, 72, 34, 68, 40, 88, 28, 90},
     {36, 66, 50, 64, 56, 84, 42, 88},
     {56, 62, 74, 62, 76, 82, 60, 82},
     {18, 100, 26, 94, 34, 112, 24, 118},
     {28, 94, 40, 90, 46, 108, 34, 112},
     {44, 90, 58, 86, 60, 106, 48, 108},
     {60, 86, 76, 86, 78, 102, 62, 104}},
    {{132, 110, 152, 108, 148, 128, 128, 130},
     {156, 106, 172, 104, 166, 122, 152, 126},
     {176, 102, 188, 96, 180, 116, 170, 120},
     {190, 96, 198, 92, 190, 110, 182, 116},
     {128, 132, 144, 130, 140, 146, 126, 148},
     {150, 128, 162, 126, 158, 140, 146, 144},
     {168, 124, 176, 120, 170, 136, 164, 138},
     {182, 116, 184, 116, 178, 130, 176, 132}},
    {{2, 92, 12, 96, 18, 116, 10, 112},
     {12, 98, 26, 104, 32, 122, 22, 118},
     {28, 104, 46, 108, 50, 128, 34, 124},
     {50, 108, 72, 110, 72, 130, 54, 128},
     {12, 116, 20, 120, 26, 136, 18, 132},
     {22, 120, 34, 124, 38, 142, 28, 138},
     {36, 126, 52, 130, 56, 146, 42, 144},
     {56, 130, 74, 132, 76, 150, 60, 148}},
};
// The fans of the second form: 17 ticks (inner x, y, outer x, y in panel percent from the centre),
// the centre tick first, then pairs outwards, minus before plus.
constexpr int32_t fan_ticks = 17;
constexpr int8_t fan_half[9][4] = {{0, 36, 0, 46},   {3, 36, 4, 46},   {6, 36, 8, 46},
                                   {9, 36, 12, 45},  {12, 34, 16, 44}, {15, 33, 19, 42},
                                   {18, 31, 23, 40}, {21, 29, 26, 38}, {23, 28, 30, 36}};

struct StatusState {
    sSurface* ship_picture = nullptr;
    sSurface* clock_sheet = nullptr;
    sSurface* weapon_pictures[weapon_picture_count] = {};
    int32_t label_height = 0;
    int32_t cloak_font = SIMFONT_VECTOR;
    int32_t ring_count = 0;
    int32_t ring_outer[AMMO_RING_MAX_POINTS][2] = {};
    int32_t ring_inner[AMMO_RING_MAX_POINTS][2] = {};
};
StatusState status;

const HudDrawContext& ctx() { return hud_draw_context; }

void free_surface(sSurface*& surface)
{
    if (surface)
        game_image_calls.free_sur_surface(surface);
    surface = nullptr;
}

void load_clock_sheet()
{
    if (!status.clock_sheet)
        status.clock_sheet = load_image_file(clock_sheet_file, ship_picture_kind, clock_sheet_size, clock_sheet_size);
}

int32_t hardpoint_id(const ListNode* node) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)); }

const player_ship_record* ship_type_record(const upnship_instance* ship)
{
    return ship->type_index >= 0 && ship->type_index < PLAYER_SHIP_COUNT ? &player_ships[ship->type_index] : nullptr;
}

int32_t shield_capacity(const upnship_instance* ship)
{
    const player_ship_record* const type = ship_type_record(ship);
    return type ? static_cast<int32_t>(type->param[ship_shield_capacity]) : 0;
}

void sheet_background(const HudAnchor& a)
{
    if (hud_texture)
        ctx().tinted_texels(a.x, a.y, ctx().m_x, ctx().m_y, panel_texels[0], panel_texels[1], panel_texels[2],
                            panel_texels[3], hud_texture, ctx().primary);
}

// A panel-percent line and rectangle from an anchor.
void panel_line(const HudAnchor& a, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    ctx().line(hud_panel_x(a, x0), hud_panel_y(a, y0), hud_panel_x(a, x1), hud_panel_y(a, y1), colour);
}

void fill_panel_rect(const HudAnchor& a, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    ctx().fill_rect(hud_panel_x(a, x0), hud_panel_y(a, y0), hud_panel_x(a, x1), hud_panel_y(a, y1), colour);
}

void outline_panel_rect(const HudAnchor& a, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    panel_line(a, x0, y0, x1, y0, colour);
    panel_line(a, x1, y0, x1, y1, colour);
    panel_line(a, x1, y1, x0, y1, colour);
    panel_line(a, x0, y1, x0, y0, colour);
}

// A text centred horizontally on a pixel column, its top at y.
void text_centred_on(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour)
{
    int32_t width = 0, height = 0;
    hud_text_extent(text, kind, &width, &height);
    hud_text_kind(text, x - width / 2, y, kind, colour);
}

// A text centred in the panel horizontally and on the percentage of its height vertically.
void text_centred_in_panel(const HudAnchor& a, const char* text, int32_t y_percent, int32_t kind, const uint8_t* colour)
{
    int32_t width = 0, height = 0;
    hud_text_extent(text, kind, &width, &height);
    hud_text_kind(text, a.x + (ctx().m_x - width) / 2, hud_panel_y(a, y_percent) - height / 2, kind, colour);
}

// ---- the damage diagram

void scale_keeping_alpha(const uint8_t* colour, int32_t percent, uint8_t* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(colour[k] * percent / 100);
    out[3] = colour[3];
}

int32_t partial_quad_percent(int32_t q, int64_t p)
{
    if (q > p * 20 / 100)
        return 80;
    if (q > p * 15 / 100)
        return 60;
    if (q > p * 10 / 100)
        return 40;
    return 20;
}

void ship_picture_full(const HudAnchor& a, const uint8_t* hull)
{
    if (status.ship_picture)
        ctx().tinted_texture(hud_panel_x(a, 18), hud_panel_y(a, 18), ctx().m_x * 64 / 100, ctx().m_y * 64 / 100,
                             status.ship_picture, hull);
}

void shield_quads_form(const upnship_instance* ship, const HudAnchor& a, const uint8_t* hull)
{
    const int64_t c = shield_capacity(ship);
    for (int k = 0; k < 4; ++k) {
        if (k == 2)
            ship_picture_full(a, hull);
        const int32_t q = ship->shield_quarter[k];
        uint8_t colour[4];
        const uint8_t* const base = q < c * 25 / 100                ? hud_red
                                    : ship->shield_hit_timer[k] < 1 ? ctx().primary
                                                                    : ctx().secondary;
        std::copy(base, base + 3, colour);
        colour[3] = shield_alpha;
        for (int j = 0; j < 8; ++j) {
            if (!(c * j * 25 / 100 < q))
                continue;
            uint8_t shade[4];
            const int32_t percent = q < c * (j + 1) * 25 / 100 ? partial_quad_percent(q, c * (j + 1)) : 100;
            scale_keeping_alpha(colour, percent, shade);
            int32_t points[8];
            for (int p = 0; p < 4; ++p) {
                points[2 * p] = hud_panel_x(a, shield_quads[k][j][2 * p] >> 1);
                points[2 * p + 1] = hud_panel_y(a, shield_quads[k][j][2 * p + 1] >> 1);
            }
            ctx().polygon(4, points, shade);
        }
    }
}

// Tick t of the fan (0 the centre, then minus and plus pairs) as inner x, y, outer x, y offsets.
void fan_tick(int32_t t, int32_t out[4])
{
    const int8_t* const half = fan_half[(t + 1) / 2];
    const int32_t sign = t == 0 || t % 2 == 0 ? 1 : -1;
    out[0] = sign * half[0];
    out[1] = half[1];
    out[2] = sign * half[2];
    out[3] = half[3];
}

// A fan point (x, y) of quarter k in panel percent.
void fan_point(int k, int32_t x, int32_t y, int32_t* px, int32_t* py)
{
    switch (k) {
    case 0:
        *px = 50 + x;
        *py = 50 - y;
        break;
    case 1:
        *px = 50 + y;
        *py = 50 + x;
        break;
    case 2:
        *px = 50 - y;
        *py = 50 + x;
        break;
    default:
        *px = 50 + x;
        *py = 50 + y;
        break;
    }
}

void shield_fans_form(const upnship_instance* ship, const HudAnchor& a, const uint8_t* hull)
{
    if (status.ship_picture) {
        const int32_t kind = ship->type_index;
        const int32_t narrow_w = ctx().m_x * 32 / 100, h = ctx().m_y * 64 / 100;
        if (kind == 1 || kind == 4)
            ctx().tinted_texels(hud_panel_x(a, 34), hud_panel_y(a, 18), narrow_w, h, 0, 0, 31, 63, status.ship_picture,
                                hull);
        else if (kind == 3)
            ship_picture_full(a, hull);
        else if (kind == 0 || kind == 2)
            ctx().tinted_texels(hud_panel_x(a, 34), hud_panel_y(a, 18), narrow_w, h, 32, 0, 63, 63, status.ship_picture,
                                hull);
    }
    const int64_t c = shield_capacity(ship);
    for (int i = 0; i < 4; ++i) {
        // No capacity shows no ticks.
        int64_t n = c > 0 ? (c / 2 + int64_t{ship->shield_quarter[i]} * 8) / c : 0;
        n = (n != 0 ? 1 : 0) + n / 2;
        const int64_t last = std::min<int64_t>(2 * n - 2, fan_ticks - 1);
        const uint8_t* const colour = ship->shield_hit_timer[i] > 0 ? ctx().secondary : ctx().primary;
        for (int32_t t = 0; t <= last; ++t) {
            int32_t tick[4], x0, y0, x1, y1;
            fan_tick(t, tick);
            fan_point(i, tick[0], tick[1], &x0, &y0);
            fan_point(i, tick[2], tick[3], &x1, &y1);
            panel_line(a, x0, y0, x1, y1, colour);
        }
    }
}

void shield_bars_form(const upnship_instance* ship, const HudAnchor& a, const uint8_t* hull)
{
    const int32_t triangle[6] = {hud_panel_x(a, 50), hud_panel_y(a, 35), hud_panel_x(a, 60),
                                 hud_panel_y(a, 65), hud_panel_x(a, 40), hud_panel_y(a, 65)};
    ctx().polygon(3, triangle, hull);
    const int64_t c = shield_capacity(ship);
    for (int i = 0; i < 4; ++i) {
        const int64_t n = c > 0 ? (c / 2 + int64_t{ship->shield_quarter[i]} * 4) / c : 0;
        const uint8_t* const colour = ship->shield_hit_timer[i] > 0 ? ctx().secondary : ctx().primary;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t near = 24 - 3 * k, far = 76 + 3 * k, from = 30 - 3 * k, to = 70 + 3 * k;
            if (i == 0)
                panel_line(a, from, near, to, near, colour);
            else if (i == 3)
                panel_line(a, from, far, to, far, colour);
            else if (i == 1)
                panel_line(a, near, from, near, to, colour);
            else
                panel_line(a, far, from, far, to, colour);
        }
    }
}

// ---- the weapon panel and the ring

struct CarriedWeapon {
    int32_t hardpoints;  // how many carry it
    int64_t ammo;        // the sum of their get_ammo answers
};

CarriedWeapon carried(const upnship_instance* ship, int32_t weapon)
{
    CarriedWeapon out{0, 0};
    const ListNode* const list = ship->hardpoints;
    if (!list)
        return out;
    Symbol* const get_weapon = getsym("get_weapon");
    Symbol* const get_ammo = getsym("get_ammo");
    for (const ListNode* node = list->next; node != list; node = node->next) {
        const int32_t id = hardpoint_id(node);
        if (send_message0(id, get_weapon) != weapon)
            continue;
        ++out.hardpoints;
        out.ammo += send_message0(id, get_ammo);
    }
    return out;
}

int32_t rounds_of(int32_t weapon) { return static_cast<int32_t>(weapon_table[weapon].value[weapon_rounds]); }

// Column and row (panel percent) of a hardpoint's label from its mounting offset (units).
void hardpoint_place(int32_t mx, int32_t my, int32_t* column, int32_t* row)
{
    int32_t k = mx >> 10;
    if (std::abs(mx) >= 1024 && std::abs(mx) <= 2047)
        k *= 2;
    *column = 15 * k + 50;
    if (my >= 1024 && my <= 2047)
        *row = 20;
    else if (my >= -1024 && my <= -1)
        *row = 72;
    else
        *row = 50 - 15 * (my >> 10);
}

// The hardpoints' labels (their state in its colour: "OK", or the damaged word in red) stand at every
// panel size; the rounds or repair seconds under them from this panel width up (in the narrower panels
// of the 320 and 400 pixel wide screens a number under an upper label runs over the weapon's picture).
constexpr int32_t hardpoint_numbers_least_width = 80;

void hardpoint_labels(const upnship_instance* ship, const HudAnchor& a, int32_t weapon)
{
    const ListNode* const list = ship->hardpoints;
    if (!list)
        return;
    Symbol* const get_weapon = getsym("get_weapon");
    Symbol* const get_ammo = getsym("get_ammo");
    Symbol* const get_damage = getsym("get_damage");
    const int32_t kind = ctx().text_font_kind;
    const bool energy = rounds_of(weapon) == rounds_energy;
    const bool energy_ready =
        ship->weapon_energy >= static_cast<int32_t>(weapon_table[weapon].value[weapon_energy_per_shot]) &&
        ship->system_state[weapon_system] >= 0;
    int32_t item = first_hardpoint_item;
    for (const ListNode* node = list->next; node != list; node = node->next, ++item) {
        const int32_t id = hardpoint_id(node);
        if (send_message0(id, get_weapon) != weapon)
            continue;
        int32_t offset[3] = {0, 0, 0};
        if (sim_class_link.appendage_offset)
            sim_class_link.appendage_offset(id, offset);
        int32_t column = 0, row = 0;
        hardpoint_place(offset[0], offset[1], &column, &row);
        const int32_t damage = send_message0(id, get_damage);
        const int32_t ammo = send_message0(id, get_ammo);
        const bool damaged = damage < 0;
        const uint8_t* const colour = damaged                                  ? hud_red
                                      : ammo != 0 && (!energy || energy_ready) ? ctx().primary
                                                                               : hud_yellow;
        const int32_t x = hud_panel_x(a, column);
        const int32_t y = hud_panel_y(a, row);
        const char* const label = sim_text_line(damaged ? 122 : 123);
        text_centred_on(label, x, y, kind, colour);
        if (ctx().m_x < hardpoint_numbers_least_width)
            continue;
        int32_t width = 0, height = 0;
        hud_text_extent(label, kind, &width, &height);
        char number[16];
        if (damaged)
            std::snprintf(number, sizeof number, "%d", repair_seconds(damage, item, ship->repair_priority));
        else if (!energy)
            std::snprintf(number, sizeof number, "%d", ammo);
        else
            continue;
        text_centred_on(number, x, y + height + 2, kind, colour);
    }
}

// A label of the ammunition ring: the box its text covers from its corner at a point of the ring.
struct RingLabel {
    int32_t x0, y0, x1, y1;
};

RingLabel ring_label(const char* text, const int32_t (&corner)[2])
{
    int32_t width = 0, height = 0;
    hud_text_extent(text, ctx().text_font_kind, &width, &height);
    return {corner[0], corner[1], corner[0] + width, corner[1] + height};
}

// Whether two labels' boxes overlap or touch.
bool labels_meet(const RingLabel& a, const RingLabel& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Labels beyond the ring stand this many pixels below its outer points; the weapon's name as many above
// the label of the scale's start.
constexpr int32_t ring_label_gap = 2;

// A label beyond the ring: from the outer point of its scale point down (the ring lies below the
// screen's middle row).
RingLabel label_beyond(const char* text, const int32_t (&outer)[2])
{
    const int32_t corner[2] = {outer[0], outer[1] + ring_label_gap};
    return ring_label(text, corner);
}

bool meets_any(const RingLabel& label, const std::vector<RingLabel>& drawn)
{
    return std::any_of(drawn.begin(), drawn.end(), [&](const RingLabel& other) { return labels_meet(label, other); });
}

// The selected weapon's name where no weapon panel shows it: a line above the scale's start (the
// ring's lowest inner point, below the screen centre, whose label "0" reaches to the right) and right of
// it, clear of the ring, which runs from there to the left and up.
void ring_weapon_name(const char* name)
{
    int32_t width = 0, height = 0;
    hud_text_extent(name, ctx().text_font_kind, &width, &height);
    hud_text(name, ctx().centre_x + 2 * ring_label_gap, ctx().centre_y + ctx().m_y - height - ring_label_gap,
             ctx().primary);
}
}  // namespace

int32_t hull_colour_index(int32_t strength, int32_t value)
{
    // A value below 5 would divide by zero: a fifth of it counts as 1.
    const int64_t fifth = std::max(value / 5, 1);
    return static_cast<int32_t>(
        std::clamp<int64_t>((int64_t{strength} + value / 10) / fifth, 0, hull_colour_count - 1));
}

int32_t repair_seconds(int32_t damage, int32_t item, int32_t priority)
{
    const int64_t d = damage;
    if (priority == -1)
        return static_cast<int32_t>((500 - d) / 1000);
    if (priority == item)
        return static_cast<int32_t>((1000 - d) / 2000);
    return static_cast<int32_t>((250 - d) / 500);
}

void damage_diagram_init(uint16_t variant)
{
    ++damage_diagram_count;
    hud_texture_load(HUD_SHEET_KIND_PANEL);
    const int32_t type = campaign_read_i16(CS_PLAYER_SHIP_TYPE);
    if (variant < 2 && type >= 0 && type < ship_types && !status.ship_picture)
        status.ship_picture =
            load_image_file(ship_pictures[variant][type], ship_picture_kind, ship_picture_size, ship_picture_size);
}

void damage_diagram_release(uint16_t)
{
    free_surface(status.ship_picture);
    hud_texture_free();
    --damage_diagram_count;
}

void damage_diagram_draw(void* ship, const HudAnchor& anchor, uint16_t variant)
{
    if (hud_mode != panel_hud_mode || !ship)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    sheet_background(anchor);
    const uint8_t* const hull = hull_colours[hull_colour_index(s->strength, s->value)];
    if (variant == 0)
        shield_quads_form(s, anchor, hull);
    else if (variant == 1)
        shield_fans_form(s, anchor, hull);
    else
        shield_bars_form(s, anchor, hull);
}

void sensor_sweep_draw(void* ship, const HudAnchor& a, uint16_t)
{
    if (hud_mode != panel_hud_mode || !ship)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    if (s->recon_type < 0 || s->sweep_target == 0)
        return;
    const int32_t t = s->sweep_timer;
    hud_span_translucent();
    fill_panel_rect(a, 10, 50, static_cast<int32_t>(10 + int64_t{t} * 80 / 40000), 70, hud_green);
    hud_span_opaque();
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int32_t>((int64_t{t} + 500) / 1000));
    hud_text(text, hud_panel_x(a, 12), hud_panel_y(a, 55), hud_yellow);
    if (game_ticks % blink_period < 50)
        hud_text(sim_text_line(35), hud_panel_x(a, 30), hud_panel_y(a, 80), hud_yellow);
}

void power_gauge_init(uint16_t)
{
    ++power_gauge_count;
    int32_t width = 0;
    hud_text_extent(sim_text_line(45), ctx().text_font_kind, &width, &status.label_height);
    load_clock_sheet();
}

void power_gauge_release(uint16_t)
{
    --power_gauge_count;
    free_surface(status.clock_sheet);
}

void power_gauge_draw(void* ship, const HudAnchor& a, uint16_t variant)
{
    if (hud_mode != panel_hud_mode || !ship)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    constexpr int rows = 4;
    if (variant == 1) {
        if (status.clock_sheet)
            ctx().tinted_texels(a.x, a.y, ctx().m_x, ctx().m_y, clock_texels[0], clock_texels[1], clock_texels[2],
                                clock_texels[3], status.clock_sheet, ctx().primary);
    } else {
        ctx().fill_rect(a.x, a.y, a.x + ctx().m_x, a.y + ctx().m_y, ctx().dim);
        outline_panel_rect(a, 0, 0, 100, 100, ctx().primary);
        for (int i = 0; i < rows; ++i) {
            const int32_t y0 = 24 * i + 5, y1 = y0 + 16;
            char label[2] = {0, 0};
            const char* text = sim_text_line(45 + i);
            if (gfx_screen.width <= wide_screen) {
                label[0] = text[0];
                text = label;
            }
            hud_text(text, hud_panel_x(a, 4), (hud_panel_y(a, y0) + hud_panel_y(a, y1) - status.label_height) / 2,
                     ctx().primary);
            for (int j = 0; j < 8; ++j) {
                const int32_t x = j <= 3 ? 7 * j + 38 : 7 * j + 42;
                outline_panel_rect(a, x, y0, x + 5, y1, ctx().primary);
            }
        }
    }
    for (int i = 0; i < rows; ++i) {
        const int32_t level = i < POWERED_SYSTEM_COUNT ? s->power_level[i] : s->power_free;
        // The free units have no lock.
        const int32_t lock = i < POWERED_SYSTEM_COUNT ? s->power_lock[i] : 0;
        const uint8_t* const colour = lock != 0 ? hud_red : i == s->power_selected ? hud_white : hud_green;
        const int32_t y0 = 24 * i + 6;
        for (int j = 0; j < std::min(level, 8); ++j) {
            const int32_t x = j <= 3 ? 7 * j + 39 : 7 * j + 43;
            fill_panel_rect(a, x, y0, x + 4, y0 + 15, colour);
        }
        if (i == s->power_selected)
            panel_line(a, 2, y0 + 15 - 1, 36, y0 + 15 - 1, hud_white);
    }
}

void cloak_gauge_init(uint16_t variant)
{
    if (variant == 1) {
        load_clock_sheet();
        status.cloak_font = SIMFONT_HUD;
    } else if (variant == 0) {
        status.cloak_font = SIMFONT_VECTOR;
    }
}

void cloak_gauge_release(uint16_t) { free_surface(status.clock_sheet); }

void cloak_gauge_draw(void* ship, const HudAnchor& a, uint16_t variant)
{
    if (hud_mode != panel_hud_mode || !ship)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    if (s->cloak_device == 0 || !object_instance(s->cloak_device))
        return;
    hud_span_translucent();
    fill_panel_rect(a, 10, 20, 90, 80, ctx().dim);
    hud_span_opaque();
    outline_panel_rect(a, 11, 21, 89, 79, ctx().primary);
    const int32_t font = status.cloak_font;
    text_centred_in_panel(a, sim_text_line(36), 25, font, ctx().primary);
    const int32_t charge = send_message0(s->cloak_device, getsym("get_ammo"));
    if (charge <= 0) {
        text_centred_in_panel(a, sim_text_line(43), 44, font, ctx().primary);
        text_centred_in_panel(a, sim_text_line(44), 56, font, ctx().primary);
        return;
    }
    if (s->cloak_on && game_ticks % blink_period < 60)
        text_centred_in_panel(a, sim_text_line(38), 44, font, ctx().primary);
    const int32_t n = static_cast<int32_t>((int64_t{charge} + 500) / 1000);
    const uint8_t* const colour = n <= 5 ? hud_red : n <= 10 ? hud_yellow : ctx().primary;
    if (variant == 1) {
        // The clock sheet's bar holds 42 seconds.
        const int32_t shown = std::min(n, charge_limit_s);
        if (status.clock_sheet)
            ctx().tinted_texels(hud_panel_x(a, 20), hud_panel_y(a, 60), ctx().m_x * 3 * shown / 100,
                                ctx().m_y * 15 / 100, 0, charge_texel_top, charge_texel_step * shown,
                                charge_texel_bottom, status.clock_sheet, colour);
    } else if (variant == 0) {
        for (int32_t i = 0; i < n; ++i)
            panel_line(a, 3 * i + 20, 60, 3 * i + 20, 75, colour);
    }
}

void weapon_panel_init(uint16_t)
{
    ++weapon_panel_count;
    const upnship_instance* const ship =
        sim_class_link.ship_record ? sim_class_link.ship_record(player_ship_id) : nullptr;
    const ListNode* const list = ship ? ship->weapon_list : nullptr;
    for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next) {
        const auto weapon = reinterpret_cast<intptr_t>(node->item);
        // Weapons beyond the picture table have no picture.
        if (weapon < 0 || weapon >= weapon_picture_count || status.weapon_pictures[weapon])
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "%s.sur", weapon_pictures[weapon]);
        status.weapon_pictures[weapon] =
            load_image_file(name, ship_picture_kind, weapon_picture_size, weapon_picture_size);
    }
    hud_texture_load(HUD_SHEET_KIND_PANEL);
}

void weapon_panel_release(uint16_t)
{
    --weapon_panel_count;
    for (sSurface*& picture : status.weapon_pictures)
        free_surface(picture);
    hud_texture_free();
}

void weapon_panel_draw(void* ship, const HudAnchor& a, uint16_t)
{
    if (hud_mode != panel_hud_mode || !ship)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    sheet_background(a);
    const int32_t weapon = hud_selected_weapon(s);
    if (weapon < 0)
        return;
    if (weapon < weapon_picture_count && status.weapon_pictures[weapon])
        ctx().texture_full(hud_panel_x(a, 18), hud_panel_y(a, 18), ctx().m_x * 64 / 100, ctx().m_y * 64 / 100,
                           status.weapon_pictures[weapon]);
    hardpoint_labels(s, a, weapon);
    // The name stays inside the sheet's frame: where it is wider (320 pixels wide screens), its last
    // words are left out ("LE-550 LASER" shows "LE-550").
    const int32_t texels = panel_texels[2] - panel_texels[0];
    const int32_t frame = (panel_frame_texels * ctx().m_x + texels - 1) / texels;
    const std::string name =
        hud_text_fitted(weapon_table[weapon].name, ctx().text_font_kind, ctx().m_x - 2 * frame, true);
    int32_t width = 0, height = 0;
    hud_text_extent(name.c_str(), ctx().text_font_kind, &width, &height);
    const int32_t y = carried(s, weapon).hardpoints == 2 ? hud_panel_y(a, 95) - height : hud_panel_y(a, 5);
    hud_text(name.c_str(), a.x + (ctx().m_x - width) / 2, y, ctx().primary);
}

int32_t ammo_ring_points()
{
    const uint32_t w = gfx_screen.width;
    return w >= 1001 ? 101 : w >= 601 ? 51 : w >= 501 ? 41 : w >= 400 ? 31 : 21;
}

int32_t ammo_ring_label_step(int32_t e)
{
    if (e <= 0)
        return 1;
    if (e <= 4)
        return (e / 2 + 50) / e;
    return 1000 / e > 9 ? 1000 / e : 10;
}

void ammo_ring_init(uint16_t)
{
    const int32_t n = ammo_ring_points();
    const int64_t cx = ctx().centre_x, cy = ctx().centre_y;
    const int64_t outer_x = int64_t{ring_outer_percent} * ctx().m_x / 100,
                  outer_y = int64_t{ring_outer_percent} * ctx().m_y / 100;
    status.ring_count = n;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t angle = i * 4096 / n;
        const int64_t sine = sine_table[angle], cosine = sine_table[angle + 4096];
        status.ring_outer[i][0] = static_cast<int32_t>(cx - outer_x * sine / 4096);
        status.ring_outer[i][1] = static_cast<int32_t>(cy + outer_y * cosine / 4096);
        status.ring_inner[i][0] = static_cast<int32_t>(cx - ctx().m_x * sine / 4096);
        status.ring_inner[i][1] = static_cast<int32_t>(cy + ctx().m_y * cosine / 4096);
    }
}

void ammo_ring_release(uint16_t) { status.ring_count = 0; }

void ammo_ring_draw(void* ship, const HudAnchor&, uint16_t)
{
    if (hud_mode == 0 || !ship)
        return;
    const auto* const s = static_cast<const upnship_instance*>(ship);
    const int32_t weapon = hud_selected_weapon(s);
    const int32_t n = status.ring_count;
    if (weapon < 0 || n < 2)
        return;
    if (!(weapon_panel_count > 0 && hud_mode == panel_hud_mode))
        ring_weapon_name(weapon_table[weapon].name);
    constexpr int32_t no_ring_weapon = 13;
    if (weapon == no_ring_weapon)
        return;
    const int32_t k = rounds_of(weapon);
    int64_t e = 0, c = 0, d = 0;
    if (k == rounds_energy) {
        const player_ship_record* const type = ship_type_record(s);
        const int64_t capacity = type ? type->param[ship_energy_capacity] : 0;
        e = 100;
        c = rounds_energy;
        d = capacity > 0 ? std::clamp<int64_t>((int64_t{s->weapon_energy} * n + capacity / 2) / capacity, 0, n) : 0;
    } else if (k == rounds_unlimited) {
        e = 100;
        c = rounds_unlimited;
        d = n;
    } else {
        const CarriedWeapon carry = carried(s, weapon);
        e = int64_t{k} * carry.hardpoints;
        c = carry.ammo;
        // No hardpoint carries the weapon (or it holds no rounds): there is no scale to draw.
        if (e <= 0)
            return;
        d = std::clamp<int64_t>(c * n / e, 0, n);
    }
    const int32_t f = ammo_ring_label_step(static_cast<int32_t>(e));
    // Where the labels stand closer than their width (ten of the 101 points of 1001 pixels and wider are
    // 25 pixels apart near the ring's bottom, a 3-digit label 32 wide), a label that would run into one
    // drawn, or into the count's label at the scale's end, stands beyond the ring under its outer point;
    // one that meets another there too is left out for its point.
    char text[16];
    int64_t h = -1;
    RingLabel count_label{};
    {
        // Whether the count's label follows: the scale ends short of the ring, or on a point.
        const bool ends_short = d < n;
        const bool ends_on_point = d > 0 && (d - 1) % f != 0;
        if (ends_short || (ends_on_point && c > 0)) {
            h = (e / 2 + (n - 1) * c) / e;
            h = (h + f - 1) / f * f;
            // A negative count (the energy and unlimited markers) labels the ring's start.
            h = std::clamp<int64_t>(h, 0, n - 1);
            std::snprintf(text, sizeof text, "%d", static_cast<int32_t>((e * h + (n - 1) / 2) / (n - 1)));
            count_label = ring_label(text, status.ring_inner[h]);
        }
    }
    std::vector<RingLabel> drawn;
    int64_t sum = 0;
    for (int32_t i = 0; i < d; ++i, sum += e) {
        if (i % f == 0) {
            std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(((n - 1) / 2 + sum) / (n - 1)));
            // (The count's label at this very point draws the same text again.)
            const bool count_here = h == i;
            const auto free = [&](const RingLabel& label) {
                return !meets_any(label, drawn) && (h < 0 || count_here || !labels_meet(label, count_label));
            };
            const RingLabel at_point = ring_label(text, status.ring_inner[i]);
            const RingLabel beyond = label_beyond(text, status.ring_outer[i]);
            const RingLabel* const place = free(at_point) ? &at_point : !count_here && free(beyond) ? &beyond : nullptr;
            if (place) {
                hud_text(text, place->x0, place->y0, ctx().primary);
                drawn.push_back(*place);
                continue;
            }
        }
        ctx().point(status.ring_outer[i][0], status.ring_outer[i][1], ctx().primary);
    }
    if (h >= 0) {
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>((e * h + (n - 1) / 2) / (n - 1)));
        hud_text(text, count_label.x0, count_label.y0, ctx().primary);
    }
}

void shipstatus_reset()
{
    status = StatusState{};
    damage_diagram_count = 0;
    power_gauge_count = 0;
    weapon_panel_count = 0;
}
