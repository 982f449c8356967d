// The wingman orders overlay: the wingman's state, his crew record, his current order and the order
// keys.
#include "sim/screens/wingscr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "graphics/surface/surface.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/input/simacts.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"

// Draws the wingman page while the frame clock is paused and binds the keys that give him orders.
// Entering records his current order, then asks for his status; each frame rebuilds the texts from
// his live record and draws background, portrait and texts in that order; leaving gives back the
// pictures, the hum, the work surface and the flight's key map. The pictures and the hum's
// instance live in one shared state between those calls, so an enter must be matched by a leave.
// Without a wingman in the world, the page shrinks to a single message.
int32_t wingman_shown_order = 0;

namespace {
constexpr const char* wingman_map = "wingman.iom";
constexpr const char* sim_map = "sim.iom";
constexpr const char* background_name = "wingman.sur";
constexpr int32_t portrait_size = 64;
constexpr int32_t portrait_x = 551, portrait_y = 58;
constexpr const char* portrait_names[] = {"t_scout.sur", "t_mist.sur", "t_ald.sur", "t_cyc.sur", "t_sb68.sur"};
constexpr int32_t portrait_count = 5;
constexpr int32_t page_font = SIMFONT_SMALL;

// Colours: blue, green, red, alpha.
constexpr uint8_t red[4] = {0, 0, 255, 255};
// An OverlayText keeps only a pointer to its colour, and a text in a screen font is drawn later,
// at the present, so these arrays need static storage.
constexpr uint8_t green[4] = {0, 255, 0, 255};
constexpr uint8_t cyan[4] = {255, 255, 0, 255};
constexpr uint8_t white[4] = {255, 255, 255, 255};

// Lines of sim_text.
constexpr int32_t line_lost = 87, line_gone = 88, line_no_portrait = 96, line_other_order = 94;
// The menu takes six consecutive lines from here, 89 to 94, so its last entry is the same line as
// line_other_order.
constexpr int32_t line_first_order = 89;
struct OrderLine {
    int32_t order, line;
};
constexpr OrderLine order_lines[] = {{100, 89}, {101, 93}, {103, 90}, {104, 91}, {105, 92}};

// The page's layout on the 640 by 480 work surface.
constexpr int32_t message_x = 160, message_y = 40;
// The figures' column is the portrait's centre: 551 + 64 / 2 = 583, and name_y is 58 + 64 / 2 =
// 90, so the text shown in place of a portrait sits in the middle of its frame.
constexpr int32_t figure_x = 583, name_y = 90, shield_y = 160, hull_y = 230;
// Crew attributes by their index, at these rows.
constexpr int32_t attribute_rows[3] = {440, 300, 370};
constexpr int32_t first_name_x = 160, first_name_y = 10, second_name_x = 160, second_name_y = 40;
constexpr int32_t order_x = 155, order_y = 114;
constexpr int32_t menu_x = 130, menu_y = 190, menu_step = 35, menu_count = 6;
constexpr int32_t status_request = 102;

// The orders the screen's keys give.
struct OrderKey {
    const char* action;
    int32_t order;
};
constexpr OrderKey order_keys[] = {{"wingman_break", 100},    {"wingman_cover", 101},     {"wingman_help", 103},
                                   {"wingman_gate_out", 104}, {"wingman_my_target", 105}, {"wingman_default", 106}};

// portrait_tried is kept apart from the pointer because a null portrait can also mean that loading
// was tried and gave nothing.
struct WingmanState {
    sSurface* background = nullptr;
    sSurface* portrait = nullptr;
    bool portrait_tried = false;
    int32_t hum = 0;
};
WingmanState state;

void leave_action(intptr_t, int) { sim_toggle_wingman_screen(); }

int32_t unit_type(int32_t id) { return send_message0(id, getsym("get_type")); }

// Tries once per visit, marking the attempt before its result is known; otherwise a type without a
// portrait, or a missing file, would send every frame back to the graphics folder.
void load_portrait_once()
{
    if (state.portrait_tried)
        return;
    state.portrait_tried = true;
    const char* const name = wingman_portrait_name(unit_type(wingman_id));
    if (name)
        state.portrait = overlay_load_picture(name, portrait_size, portrait_size);
}

// The cast matches the %lld in the callers' formats. A 64-bit number takes at most 20 characters,
// so 32 bytes also hold a percent sign and the terminator.
std::string number_text(const char* format, int64_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<long long>(number));
    return text;
}

int32_t order_line(int32_t order)
{
    for (const OrderLine& entry : order_lines)
        if (entry.order == order)
            return entry.line;
    return line_other_order;
}

// Adds nothing when the campaign's crew index lies outside wso_table; the rest of the page is
// still drawn.
void add_crew_texts(std::vector<OverlayText>& texts)
{
    const int32_t font = overlay_font_kind(page_font);
    const int16_t crew = campaign_read_i16(CS_WINGMAN_INDEX);
    if (crew < 0 || crew >= WSO_COUNT)
        return;
    const wso_record& record = wso_table[crew];
    // Attribute 1 stands highest at 300, attribute 2 at 370 and attribute 0 lowest at 440.
    for (int i = 0; i < 3; ++i)
        texts.push_back(
            overlay_centred_text(number_text("%lld", record.attribute[i]), figure_x, attribute_rows[i], font, white));
    // strnlen stops at the field's end, so a name that fills its field without a terminator is not
    // read past it.
    const std::string first(record.name, strnlen(record.name, sizeof record.name));
    const std::string second(record.second_name, strnlen(record.second_name, sizeof record.second_name));
    texts.push_back({"(" + first + ")", first_name_x, first_name_y, font, cyan});
    texts.push_back({second, second_name_x, second_name_y, font, cyan});
}
}  // namespace

// Types 0 to 4 index the table directly; portrait_count must stay equal to its number of names.
const char* wingman_portrait_name(int32_t type)
{
    return type >= 0 && type < portrait_count ? portrait_names[type] : nullptr;
}

std::vector<OverlayText> wingman_screen_texts(bool portrait)
{
    const int32_t font = overlay_font_kind(page_font);
    std::vector<OverlayText> texts;
    const world_instance* const wingman = world_of(wingman_id);
    // Returning here keeps the code below from reading value and strength through a null pointer.
    if (!wingman) {
        const int32_t line = sim_class_link.wingman_fate(gamecon_id) != 0 ? line_lost : line_gone;
        texts.push_back({sim_text_line(line), message_x, message_y, font, red});
        return texts;
    }
    if (!portrait)
        texts.push_back(
            overlay_centred_text(std::string(sim_text_line(line_no_portrait)) + " " + overlay_class_name(wingman_id),
                                 figure_x, name_y, font, white));
    // With value 200 and strength 150 the shield is (150 - 100) * 2 * 100 / 200 = 50%, in red, and
    // the hull is capped at 100%, in green. At strength 50 they are 0% and 50%, both red.
    const UnitFigures figures = overlay_unit_figures(wingman->value, wingman->strength);
    texts.push_back(overlay_centred_text(number_text("%lld%%", figures.shield), figure_x, shield_y, font,
                                         figures.shield_full ? green : red));
    texts.push_back(overlay_centred_text(number_text("%lld%%", figures.hull), figure_x, hull_y, font,
                                         figures.hull_full ? green : red));
    add_crew_texts(texts);
    texts.push_back({sim_text_line(order_line(wingman_shown_order)), order_x, order_y, font, white});
    for (int32_t i = 0; i < menu_count; ++i)
        texts.push_back({"F" + std::to_string(i + 1) + " " + sim_text_line(line_first_order + i), menu_x,
                         menu_y + menu_step * i, font, white});
    return texts;
}

void wingman_screen_enter(int32_t previous_state)
{
    pause_frame_clock(1);
    overlay_silence_flight();
    overlay_create_work_surface();
    state.hum = overlay_hum_start();
    if (previous_state == 0)
        iomap_swap(sim_map, wingman_map);
    map_button(VBUTTON_PRESS, "sim_screen", leave_action, 0);
    // Each binding carries its order number as the argument handed to sim_wingman_order, so one
    // handler serves all six keys.
    for (const OrderKey& key : order_keys)
        map_button(VBUTTON_PRESS, key.action, sim_wingman_order, key.order);
    simacts_bind_grab();
    // The status request replaces the wingman's order: the page shows the one he held before.
    wingman_shown_order = send_message1(wingman_id, getsym("get_orders"), 0);
    send_message2(wingman_id, getsym("new_orders"), status_request, 0);
    state.background = overlay_load_picture(background_name, OVERLAY_WIDTH, OVERLAY_HEIGHT);
}

void wingman_screen_frame()
{
    sSurface* const previous = overlay_draw_begin();
    // Without a work surface nothing is drawn and overlay_draw_end presents nothing, but the begin
    // and end calls still pair up.
    if (overlay_work_surface) {
        overlay_copy_picture(state.background, 0, 0);
        if (world_of(wingman_id))
            load_portrait_once();
        // The wingman is checked again because a portrait loaded earlier in the visit stays in the
        // state after he is gone; it must then give way to the message.
        const bool portrait = world_of(wingman_id) && state.portrait;
        if (portrait)
            overlay_copy_picture(state.portrait, portrait_x, portrait_y);
        overlay_draw_texts(wingman_screen_texts(portrait));
    }
    overlay_draw_end(previous);
}

void wingman_screen_leave()
{
    pause_frame_clock(0);
    overlay_hum_stop(state.hum);
    iomap_swap(wingman_map, sim_map);
    simacts_register();
    overlay_free_work_surface();
    overlay_free_picture(state.background);
    overlay_free_picture(state.portrait);
    // Lets the next visit load a portrait afresh, for whatever unit type the wingman has then.
    state.portrait_tried = false;
}

void wingman_screen_reset()
{
    // The pictures are freed before the state is overwritten, as the assignment would lose their
    // pointers.
    overlay_free_picture(state.background);
    overlay_free_picture(state.portrait);
    state = WingmanState{};
    wingman_shown_order = 0;
}
