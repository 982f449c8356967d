// The HUD's central text panel: the wingman's status after an order, the ship's repair list while
// anything is damaged, otherwise the mission's objectives, status and score.
#include "sim/hud/hudpanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/list.h"
#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/objdesc.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "sim/ai/unitrecords.h"
#include "sim/control/power.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/hudtarget.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"

int16_t panel_state = PANEL_OBJECTIVES;
int32_t wingman_panel_ms = 0;
int32_t repair_hold_ms = 0;
HudTextOps hud_text_ops = {simfont_draw_text, simfont_text_size};

namespace {
// The size of a panel line: buffers the mission controller writes its status and progress into.
constexpr size_t text_size = 150;
constexpr uint8_t white[4] = {255, 255, 255, 255};

// sim_text lines.
constexpr int32_t line_nothing_damaged = 120;
constexpr int32_t line_score = 71;
constexpr int32_t line_hull = 74, line_shield = 75;
constexpr int32_t line_wingman_title = 121;
constexpr int32_t line_recon = 66, line_research_recon = 67;

// The objective line of each mission type; types 10 and 11 name the alien type to scan or capture.
constexpr int16_t type_recon = 10, type_research_recon = 11;
struct ObjectiveLine {
    int16_t type;
    int32_t line;
};
constexpr ObjectiveLine objective_lines[] = {{1, 63}, {2, 62}, {3, 60}, {4, 61}, {5, 64},
                                             {6, 65}, {7, 70}, {8, 69}, {9, 64}, {12, 68}};

// The wingman's orders and their lines; orders 100 and 106 name his target or say what he does
// without one.
struct OrderLine {
    int32_t order;
    int32_t line;
    int32_t untargeted_line;  // 0: the order names no target
};
constexpr OrderLine order_lines[] = {{0, 119, 0},   {100, 114, 89}, {101, 115, 0}, {103, 116, 0},
                                     {104, 117, 0}, {105, 118, 0},  {106, 114, 94}};

// Repair seconds: the priority item mends at half speed's time, the others in turn.
struct RepairRate {
    int64_t round;
    int64_t per_second;
};
constexpr RepairRate repair_alone = {500, 1000};
constexpr RepairRate repair_priority_item = {1000, 2000};
constexpr RepairRate repair_other_item = {250, 500};
// Hardpoint lines stop below this design y.
constexpr int32_t hardpoint_top = 180;

// The panel's layout: ten lines in the bottom quarter less two row gaps.
constexpr uint32_t panel_lines = 10;
constexpr uint32_t row_gap_divisor = 48;
constexpr uint32_t bottom_lines = 3, objective_lines_up = 11;

int32_t screen_w() { return static_cast<int32_t>(gfx_screen.width); }

bool object_exists(int32_t id) { return id && object_handle_of(id) != nullptr; }

// A centred line at y in a colour.
void centred_line(const char* text, int32_t y, const uint8_t* colour)
{
    hud_draw_text(text, screen_w() / 2 - hud_text_width(text) / 2, y, colour);
}

// Where the repair list and the wingman status start (going up), and where the objectives start
// (going down).
int32_t bottom_start()
{
    const auto h = gfx_screen.height;
    const auto l = static_cast<uint32_t>(hud_panel_line_height());
    return static_cast<int32_t>(h - (bottom_lines * l + 1) / 2 - h / row_gap_divisor);
}
int32_t objectives_start()
{
    const auto h = gfx_screen.height;
    const auto l = static_cast<uint32_t>(hud_panel_line_height());
    return static_cast<int32_t>(h - (objective_lines_up * l + 1) / 2 - h / row_gap_divisor);
}

// Seconds left of a damage (negative state or damage) by the repair priority.
int64_t repair_seconds(int64_t damage, int32_t item, int32_t priority)
{
    const RepairRate rate =
        priority == REPAIR_NONE ? repair_alone : (priority == item ? repair_priority_item : repair_other_item);
    return (rate.round - damage) / rate.per_second;
}

void repair_line(const char* name, int64_t seconds, bool priority, int32_t y)
{
    char text[text_size];
    std::snprintf(text, sizeof text, "%s %lld", name, static_cast<long long>(seconds));
    centred_line(text, y, priority ? white : hud_draw_context.primary);
}

const char* weapon_name(int32_t weapon)
{
    return weapon >= 0 && weapon < WEAPON_COUNT ? weapon_table[weapon].name : "";
}

void draw_repair_list()
{
    const upnship_instance* const ship = player_ship_id ? sim_class_link.ship_record(player_ship_id) : nullptr;
    const int32_t line = hud_panel_line_height();
    const int32_t top = hud_design_y(hardpoint_top);
    int32_t y = bottom_start();
    bool damaged = false;
    if (ship) {
        const int32_t priority = ship->repair_priority;
        for (int32_t k = 0; k < SHIP_SYSTEM_COUNT; ++k) {
            const int64_t s = ship->system_state[k];
            if (s >= 0)
                continue;
            damaged = true;
            const char* const name = k < SIM_SYSTEM_NAME_COUNT && sim_system_names[k] ? sim_system_names[k] : "";
            repair_line(name, repair_seconds(s, k, priority), k == priority, y);
            y -= line;
        }
        int32_t item = REPAIR_FIRST_HARDPOINT;
        const ListNode* const list = ship->hardpoints;
        for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next, ++item) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            const int64_t d = send_message0(id, getsym("get_damage"));
            if (d >= 0)
                continue;
            damaged = true;
            // Lines that would reach above the top are left out; the numbering still counts them.
            if (y < top)
                continue;
            repair_line(weapon_name(send_message0(id, getsym("get_weapon"))), repair_seconds(d, item, priority),
                        item == priority, y);
            y -= line;
        }
    }
    if (!damaged)
        centred_line(sim_text_line(line_nothing_damaged), bottom_start(), hud_draw_context.primary);
}

// The alien type a recon mission is after (none before the alien table is read, or outside it).
const char* recon_alien_name()
{
    const upnship_instance* const ship = player_ship_id ? sim_class_link.ship_record(player_ship_id) : nullptr;
    if (!ship || ship->recon_type < 0 || ship->recon_type >= ALIEN_TYPE_COUNT)
        return "";
    load_alien_data();
    const object_description* const alien = unit_type(UNIT_ALIENS, ship->recon_type);
    return alien && alien->name ? alien->name : "";
}

// The objective line of a mission type; types outside the table have none (an empty line).
void objective_text(int16_t type, char* out, size_t size)
{
    out[0] = '\0';
    if (type == type_recon || type == type_research_recon) {
        std::snprintf(out, size, "%s %s", sim_text_line(type == type_recon ? line_recon : line_research_recon),
                      recon_alien_name());
        return;
    }
    for (const ObjectiveLine& entry : objective_lines)
        if (entry.type == type)
            std::snprintf(out, size, "%s", sim_text_line(entry.line));
}

void draw_objectives()
{
    uint8_t* mission = nullptr;
    if (!gamecon_id || !send_message1(gamecon_id, getsym("get_mission"), reinterpret_cast<intptr_t>(&mission)) ||
        !mission)
        return;
    const int32_t line = hud_panel_line_height();
    const uint8_t* const colour = hud_draw_context.primary;
    int32_t y = objectives_start();
    const auto type = static_cast<int16_t>(mission[MR_TYPE] | (mission[MR_TYPE + 1] << 8));
    const char* const type_name = type >= 0 && type < SIM_MISSION_TYPE_NAME_COUNT && sim_mission_type_names[type]
                                      ? sim_mission_type_names[type]
                                      : "";
    centred_line(type_name, y, colour);
    y += line;
    char text[text_size];
    objective_text(type, text, sizeof text);
    centred_line(text, y, colour);
    y += line;
    text[0] = '\0';
    send_message1(gamecon_id, getsym("get_status"), reinterpret_cast<intptr_t>(text));
    text[text_size - 1] = '\0';
    centred_line(text, y, colour);
    y += line;
    text[0] = '\0';
    if (send_message1(gamecon_id, getsym("get_progress"), reinterpret_cast<intptr_t>(text))) {
        text[text_size - 1] = '\0';
        centred_line(text, y, colour);
        y += line;
    }
    std::snprintf(text, sizeof text, "%s %d", sim_text_line(line_score),
                  send_message0(gamecon_id, getsym("get_score")));
    centred_line(text, y, colour);
}

// The class name of an object ("" when it gives none).
void class_name(int32_t id, char* out, size_t size)
{
    out[0] = '\0';
    send_message1(id, sim_selector(SEL_GET_CLASS_NAME), reinterpret_cast<intptr_t>(out));
    out[size - 1] = '\0';
}

void order_text(int32_t order, const ListNode* targets, char* out, size_t size)
{
    out[0] = '\0';
    for (const OrderLine& entry : order_lines) {
        if (entry.order != order)
            continue;
        if (!entry.untargeted_line) {
            std::snprintf(out, size, "%s", sim_text_line(entry.line));
            return;
        }
        const ListNode* const first = targets ? targets->next : nullptr;
        const auto target =
            first && first != targets ? static_cast<int32_t>(reinterpret_cast<intptr_t>(first->item)) : 0;
        char name[text_size] = "";
        if (object_exists(target))
            class_name(target, name, sizeof name);
        if (name[0])
            std::snprintf(out, size, "%s %s", sim_text_line(entry.line), name);
        else
            std::snprintf(out, size, "%s", sim_text_line(entry.untargeted_line));
        return;
    }
}

// Hull and shield percentages from strength against value: the shield is what lies above half the
// value. A value below 2 has no half to measure against: a unit with strength shows a whole hull.
void wingman_figures(int64_t strength, int64_t value, int64_t* hull, int64_t* shield)
{
    const int64_t half = value / 2;
    *shield = 0;
    if (half <= 0) {
        *hull = strength > 0 ? 100 : 0;
        return;
    }
    if (strength > half) {
        *hull = 100;
        *shield = (strength - half) * 100 / half;
    } else {
        *hull = strength * 100 / half;
    }
}

void draw_wingman_status()
{
    SimUnitFields fields{};
    if (!object_exists(wingman_id) || !sim_class_link.unit_fields || !sim_class_link.unit_fields(wingman_id, &fields))
        return;
    const auto* const wingman = static_cast<const world_instance*>(object_instance(wingman_id));
    const int32_t line = hud_panel_line_height();
    const uint8_t* const colour = hud_draw_context.primary;
    int32_t y = bottom_start();
    char text[text_size];
    order_text(fields.order ? *fields.order : 0, fields.targets ? *fields.targets : nullptr, text, sizeof text);
    centred_line(text, y, colour);
    y -= line;
    int64_t hull = 0, shield = 0;
    wingman_figures(wingman->strength, wingman->value, &hull, &shield);
    std::snprintf(text, sizeof text, "%s %lld%% %s %lld%%", sim_text_line(line_hull), static_cast<long long>(hull),
                  sim_text_line(line_shield), static_cast<long long>(shield));
    centred_line(text, y, colour);
    y -= line;
    centred_line(sim_text_line(line_wingman_title), y, colour);
}

// Counts a timer down by the frame; once it runs out the panel falls back to the objectives.
void count_down(int32_t* timer, int32_t ms)
{
    if (*timer <= 0)
        return;
    *timer -= ms;
    if (*timer <= 0)
        panel_state = PANEL_OBJECTIVES;
}
}  // namespace

void hud_draw_text(const char* text, int32_t x, int32_t y, const uint8_t* colour)
{
    hud_text_ops.draw(text, x, y, hud_draw_context.text_font_kind, colour);
}

int32_t hud_text_width(const char* text)
{
    int16_t w = 0, h = 0;
    hud_text_ops.size(hud_draw_context.text_font_kind, text, &w, &h);
    return w;
}

int32_t hud_text_height(const char* text)
{
    int16_t w = 0, h = 0;
    hud_text_ops.size(hud_draw_context.text_font_kind, text, &w, &h);
    return h;
}

int32_t hud_panel_line_height()
{
    const uint32_t h = gfx_screen.height;
    const auto pitch = static_cast<int32_t>(((h >> 2) - 2 * (h / row_gap_divisor)) / panel_lines);
    // On the smallest screens a tenth of the panel's height is less than the font's cell (4 pixels
    // for 5-pixel letters at 320 x 200, where the lines ran into one block): there the lines stand a
    // pixel apart, and the objectives, which end on the bottom line, start higher.
    return std::max(pitch, hud_text_height("0") + 1);
}

void hud_panel_update(int32_t ms)
{
    count_down(&wingman_panel_ms, ms);
    count_down(&repair_hold_ms, ms);
    // Targeting the wingman shows his status; without a wingman (id 0) nothing is targeted as him.
    if (wingman_panel_ms > 0 || (wingman_id && player_target_id == wingman_id)) {
        panel_state = PANEL_WINGMAN;
    } else if (repair_count > 0) {
        panel_state = PANEL_REPAIR_LIST;
    } else if (panel_state == PANEL_REPAIR_LIST) {
        // The last repair has just ended, or the hold runs: the list stays until the hold ends.
        if (repair_hold_ms <= 0)
            repair_hold_ms = REPAIR_HOLD_MS;
    } else {
        panel_state = PANEL_OBJECTIVES;
    }
}

void hud_text_panel()
{
    hud_panel_update(static_cast<int32_t>(frame_ms));
    switch (panel_state) {
    case PANEL_REPAIR_LIST: draw_repair_list(); break;
    case PANEL_OBJECTIVES: draw_objectives(); break;
    case PANEL_WINGMAN: draw_wingman_status(); break;
    default: break;
    }
}

void hud_panel_reset()
{
    panel_state = PANEL_OBJECTIVES;
    wingman_panel_ms = 0;
    repair_hold_ms = 0;
    hud_text_ops = {simfont_draw_text, simfont_text_size};
}
