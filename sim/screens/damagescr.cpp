// The damage report overlay: the player's ship's ten systems and its damaged hardpoints, a selection
// moved through them, and the request to repair the selected item first.
#include "sim/screens/damagescr.h"

#include <cstdio>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "engine/objects/object.h"
#include "game/shell/flightlink.h"
#include "game/utils/gameutil.h"
#include "graphics/surface/surface.h"
#include "sim/frame/simclasslink.h"
#include "sim/input/simacts.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"

// Shows the state of the player's ship afresh on each frame: draw_systems and draw_hardpoints
// paint bars, weapon pictures and the repair pointer, then damage_screen_texts supplies the names
// and numbers on top. One index, damage_selection, runs over the systems and on into the damaged
// hardpoints; the button actions move it or send priority_repair for it. A damaged hardpoint has
// two numbers that must not be mixed: its rank among the damaged ones, used for selection and
// screen place, and its place in the ship's whole list, used for repair requests. Entering swaps
// the input map, pauses the clock and loads the pictures, and leaving undoes this.
int32_t damage_selection = 0;

namespace {
constexpr const char* damage_map = "damage.iom";
constexpr const char* sim_map = "sim.iom";
constexpr int32_t system_count = 10;
constexpr int32_t first_hardpoint = 10;
constexpr int32_t hardpoint_places = 12;
constexpr int32_t weapon_pictures = 12;
// The previous selection on entry: no selection picture is loaded yet.
constexpr int32_t no_selection = 100;
constexpr int32_t page_font = SIMFONT_HUD;
constexpr int32_t line_working = 123;
// A status this far below 0 shows an empty bar.
constexpr int64_t bar_span = 70000;
// bar_full is both the width of the bar pictures and the largest result of damage_bar_width, so a
// partial copy never asks for more pixels than the picture was loaded with.
constexpr int32_t bar_full = 100, bar_height = 12;
constexpr int32_t pointer_width = 46, pointer_height = 34;
constexpr int32_t weapon_size = 66, weapon_half = 33;
constexpr int32_t value_rounding = 500, value_unit = -1000;

constexpr uint8_t red[4] = {0, 0, 255, 255};
constexpr uint8_t white[4] = {255, 255, 255, 255};

// System rows: name, bar and value centre at 39 pixels a row; the selection rectangle and pointer.
constexpr int32_t row_step = 39;
// These are the positions of row 0; row i lies 39 * i pixels lower, so the name of system 3 is
// drawn at y = 90 + 117 = 207.
constexpr int32_t name_x = 114, name_y = 90, bar_x = 253, bar_y = 94, value_x = 365, value_y = 99;
struct SystemRow {
    int32_t x, y, width, height;
    int32_t pointer_x, pointer_y;
};
// The rectangles are written out because they do not follow row_step exactly: the first two are 40
// pixels apart, the next two 39, and the widths vary between 298 and 304.
constexpr SystemRow system_rows[system_count] = {{93, 76, 298, 42, 400, 81},   {93, 116, 304, 44, 400, 121},
                                                 {93, 155, 298, 44, 400, 160}, {93, 195, 304, 44, 400, 200},
                                                 {93, 233, 304, 44, 400, 238}, {93, 272, 304, 44, 400, 277},
                                                 {93, 311, 304, 44, 400, 316}, {93, 350, 304, 44, 400, 355},
                                                 {93, 389, 304, 44, 400, 394}, {93, 428, 304, 44, 400, 438}};
// Hardpoint places: centre and repair pointer, left-hand pointer on the right-hand column.
struct HardpointPlace {
    int32_t x, y;
    int32_t pointer_x, pointer_y;
    bool left_pointer;
};
// The index is the rank among the damaged hardpoints, not a fixed position on the ship, so a
// repaired hardpoint makes the later ones move up. Places alternate between the columns at x = 493
// and x = 549.
constexpr HardpointPlace hardpoint_places_table[hardpoint_places] = {
    {493, 109, 410, 75, false},  {549, 141, 580, 120, true}, {493, 169, 410, 137, false}, {549, 199, 580, 177, true},
    {493, 229, 410, 196, false}, {549, 259, 580, 238, true}, {493, 289, 410, 257, false}, {549, 319, 580, 297, true},
    {493, 349, 410, 314, false}, {549, 379, 580, 358, true}, {493, 409, 410, 377, false}, {549, 439, 580, 416, true}};

struct DamagePictures {
    sSurface* background = nullptr;
    sSurface* damaged_bar = nullptr;
    sSurface* working_bar = nullptr;
    sSurface* pointer_left = nullptr;
    sSurface* pointer_right = nullptr;
    sSurface* selection = nullptr;
    sSurface* weapons[weapon_pictures] = {};
};
struct DamageState {
    DamagePictures pictures;
    // The selection as it was before the last move, brought level with damage_selection at the end
    // of each frame; a difference tells selection_picture to load.
    int32_t previous_selection = no_selection;
    // The selection that the loaded picture belongs to, or -1 when none is loaded.
    int32_t shown_selection = -1;
    int32_t hum = 0;
};
DamageState state;

struct Hardpoint {
    int32_t id;
    int32_t place;  // 10 for the first of the ship's list, counting every hardpoint
    int32_t damage;
};

// The ship's hardpoints that are damaged, in list order, with their places in the whole list.
std::vector<Hardpoint> damaged_hardpoints()
{
    // The list is a ring closed by a head node that carries no hardpoint: the walk starts behind
    // the head and ends on meeting it again. place also counts the undamaged ones, so if only the
    // second and fourth hardpoints are damaged they get places 11 and 13, while their ranks are 0
    // and 1.
    std::vector<Hardpoint> damaged;
    const ListNode* const list = sim_class_link.unit_hardpoints(player_ship_id);
    if (!list)
        return damaged;
    Symbol* const get_damage = getsym("get_damage");
    int32_t place = first_hardpoint;
    for (const ListNode* node = list->next; node != list; node = node->next, ++place) {
        // The item pointer holds the object's id itself, not an address, and must not be
        // dereferenced.
        const int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        const int32_t damage = send_message0(id, get_damage);
        if (damage < 0)
            damaged.push_back({id, place, damage});
    }
    return damaged;
}

int32_t system_status(int32_t system) { return sim_class_link.ship_system_status(player_ship_id, system); }

void leave_action(intptr_t, int) { sim_toggle_damage_screen(); }
void previous_action(intptr_t, int) { damage_previous_system(); }
void next_action(intptr_t, int) { damage_next_system(); }
void toggle_action(intptr_t, int) { damage_toggle_state(); }

// The selection picture is left out here, since its file depends on the selection;
// selection_picture loads it while drawing.
void load_pictures()
{
    DamagePictures& p = state.pictures;
    p.background = overlay_load_picture("damage.sur", OVERLAY_WIDTH, OVERLAY_HEIGHT);
    p.damaged_bar = overlay_load_picture("bara.sur", bar_full, bar_height);
    p.working_bar = overlay_load_picture("barb.sur", bar_full, bar_height);
    p.pointer_left = overlay_load_picture("pointl.sur", pointer_width, pointer_height);
    p.pointer_right = overlay_load_picture("pointr.sur", pointer_width, pointer_height);
    char name[16];
    for (int32_t i = 0; i < weapon_pictures; ++i) {
        // The number in the file name is the value a hardpoint answers to get_weapon, from w00.sur
        // to w11.sur.
        std::snprintf(name, sizeof name, "w%02d.sur", static_cast<int>(i));
        p.weapons[i] = overlay_load_picture(name, weapon_size, weapon_size);
    }
}

void free_pictures()
{
    DamagePictures& p = state.pictures;
    // The loop runs over the addresses of the fields, so that overlay_free_picture is given the
    // fields themselves and not copies of them.
    for (sSurface** picture :
         {&p.background, &p.damaged_bar, &p.working_bar, &p.pointer_left, &p.pointer_right, &p.selection})
        overlay_free_picture(*picture);
    for (sSurface*& picture : p.weapons)
        overlay_free_picture(picture);
    // -1 matches no selection, so the next selection_picture call loads again instead of taking
    // the freed picture for the current one.
    state.shown_selection = -1;
}

// The selection picture at a size, loaded again (the old one freed) when the selection changed.
void selection_picture(int32_t width, int32_t height)
{
    // Both tests are needed: the first fails after a move or on the first frame after entry, the
    // second when the loaded picture belongs to another selection, as when the selected item was
    // not drawn in the frame after the move.
    if (damage_selection == state.previous_selection && state.shown_selection == damage_selection)
        return;
    overlay_free_picture(state.pictures.selection);
    char name[16];
    std::snprintf(name, sizeof name, "sel%d.sur", static_cast<int>(damage_selection));
    state.pictures.selection = overlay_load_picture(name, width, height);
    // Set whatever the load returned, so a load is tried once for a change and not again on every
    // frame.
    state.shown_selection = damage_selection;
}

// The selection picture is painted first in a row so that the bar and the pointer lie over it.
void draw_systems(int32_t priority)
{
    for (int32_t i = 0; i < system_count; ++i) {
        const SystemRow& row = system_rows[i];
        if (i == damage_selection) {
            selection_picture(row.width, row.height);
            overlay_copy_picture(state.pictures.selection, row.x, row.y);
        }
        const int32_t status = system_status(i);
        const int32_t y = row_step * i;
        if (status < 0) {
            // The bar is cut from the right: a status of -35000 leaves the left 50 of its 100
            // pixels.
            const int32_t width = damage_bar_width(status);
            if (state.pictures.damaged_bar && width > 0)
                copy_surface_rect(state.pictures.damaged_bar, 0, 0, width, bar_height, nullptr, bar_x, bar_y + y, 0);
        } else {
            overlay_copy_picture(state.pictures.working_bar, bar_x, bar_y + y);
        }
        if (priority == i)
            overlay_copy_picture(state.pictures.pointer_left, row.pointer_x, row.pointer_y);
    }
}

void draw_hardpoints(int32_t priority)
{
    const std::vector<Hardpoint> damaged = damaged_hardpoints();
    for (size_t k = 0; k < damaged.size() && k < static_cast<size_t>(hardpoint_places); ++k) {
        const HardpointPlace& place = hardpoint_places_table[k];
        // The table holds centres and the copy takes a corner: place 0 at (493, 109) is drawn from
        // (460, 76).
        const int32_t left = place.x - weapon_half;
        const int32_t top = place.y - weapon_half;
        if (damage_selection == first_hardpoint + static_cast<int32_t>(k)) {
            selection_picture(weapon_size, weapon_size);
            overlay_copy_picture(state.pictures.selection, left, top);
        }
        // Only the weapons that have a picture are shown.
        const int32_t weapon = send_message0(damaged[k].id, getsym("get_weapon"));
        // A weapon number outside 0 to 11 skips only the picture; the selection and the pointer
        // are still drawn for that hardpoint.
        if (weapon >= 0 && weapon < weapon_pictures)
            overlay_copy_picture(state.pictures.weapons[weapon], left, top);
        // The ship reports its priority in whole-list numbering, hence the comparison with place
        // and not with the rank k used for the selection above.
        if (priority == damaged[k].place)
            overlay_copy_picture(place.left_pointer ? state.pictures.pointer_left : state.pictures.pointer_right,
                                 place.pointer_x, place.pointer_y);
    }
}
}  // namespace

int32_t damage_hardpoint_count() { return static_cast<int32_t>(damaged_hardpoints().size()); }

// Statuses from 0 up give the working text. For damage the negative divisor turns the number
// positive: -4500 becomes -4000 / -1000 = 4.
std::string damage_value_text(int32_t status)
{
    if (status >= 0)
        return sim_text_line(line_working);
    return std::to_string((static_cast<int64_t>(status) + value_rounding) / value_unit);
}

// A status of -70000 gives -100 + 100 = 0 pixels, and anything lower is held at 0. The product is
// taken in 64 bits because status * 100 leaves the 32-bit range beyond about 21 million.
int32_t damage_bar_width(int32_t status)
{
    const int64_t width = static_cast<int64_t>(status) * bar_full / bar_span + bar_full;
    return width < 0 ? 0 : width > bar_full ? bar_full : static_cast<int32_t>(width);
}

void damage_previous_system()
{
    state.previous_selection = damage_selection;
    // The last index depends on the hardpoints damaged at this moment: with three of them,
    // stepping back from 0 leads to 3 + 10 - 1 = 12, with none to 9.
    damage_selection = damage_selection == 0 ? damage_hardpoint_count() + system_count - 1 : damage_selection - 1;
}

void damage_next_system()
{
    state.previous_selection = damage_selection;
    // The test is "less than the last", not "unequal", so a selection left past the end by a
    // finished repair also returns to 0.
    damage_selection = damage_selection < damage_hardpoint_count() + system_count - 1 ? damage_selection + 1 : 0;
}

// Nothing is switched here: the method only sends the ship a request, and a selected system that
// works is passed over.
void damage_toggle_state()
{
    Symbol* const priority_repair = getsym("priority_repair");
    if (damage_selection >= 0 && damage_selection < system_count) {
        if (system_status(damage_selection) < 0)
            send_message1(player_ship_id, priority_repair, damage_selection);
        return;
    }
    const std::vector<Hardpoint> damaged = damaged_hardpoints();
    // For a selection below 10 this would wrap to a huge number, so k counts only together with
    // the lower-bound test in the next condition. The k < size test drops a selection whose
    // hardpoint has been repaired since.
    const size_t k = static_cast<size_t>(damage_selection - first_hardpoint);
    if (damage_selection >= first_hardpoint && k < damaged.size())
        send_message1(player_ship_id, priority_repair, damaged[k].place);
}

std::vector<OverlayText> damage_screen_texts()
{
    const int32_t font = overlay_font_kind(page_font);
    std::vector<OverlayText> texts;
    for (int32_t i = 0; i < system_count; ++i) {
        const int32_t status = system_status(i);
        const uint8_t* const colour = status < 0 ? red : white;
        texts.push_back({sim_system_names[i] ? sim_system_names[i] : "", name_x, name_y + row_step * i, font, colour});
        texts.push_back(overlay_centred_text(damage_value_text(status), value_x, value_y + row_step * i, font, colour));
    }
    const std::vector<Hardpoint> damaged = damaged_hardpoints();
    // Same order and same limit of twelve as in draw_hardpoints, so that number k lands on picture
    // k. These texts are always red because the list holds damaged hardpoints only.
    for (size_t k = 0; k < damaged.size() && k < static_cast<size_t>(hardpoint_places); ++k)
        texts.push_back(overlay_centred_text(damage_value_text(damaged[k].damage), hardpoint_places_table[k].x,
                                             hardpoint_places_table[k].y, font, red));
    return texts;
}

// The surface stays owned by this overlay and is freed when the selection picture changes or the
// screen is left. The argument may be null.
sSurface* damage_selection_picture(int32_t* selection)
{
    if (selection)
        *selection = state.shown_selection;
    return state.pictures.selection;
}

void damage_screen_enter()
{
    pause_frame_clock(1);
    overlay_silence_flight();
    // The swap comes before the map_button calls, so the actions are bound with damage.iom in
    // force. damage_screen_leave swaps back with the two names reversed.
    iomap_swap(sim_map, damage_map);
    map_button(VBUTTON_PRESS, "sim_screen", leave_action, 0);
    map_button(VBUTTON_PRESS, "previous_system", previous_action, 0);
    map_button(VBUTTON_PRESS, "next_system", next_action, 0);
    map_button(VBUTTON_PRESS, "toggle_state", toggle_action, 0);
    simacts_bind_grab();
    overlay_create_work_surface();
    load_pictures();
    state.hum = overlay_hum_start();
    // 100 forces a load on the first frame. damage_selection itself is not touched, so the overlay
    // reopens on the item last selected.
    state.previous_selection = no_selection;
}

void damage_screen_frame()
{
    sSurface* const previous = overlay_draw_begin();
    if (overlay_work_surface) {
        const int32_t priority = sim_class_link.ship_repair_priority(player_ship_id);
        overlay_copy_picture(state.pictures.background, 0, 0);
        draw_systems(priority);
        draw_hardpoints(priority);
        overlay_draw_texts(damage_screen_texts());
    }
    // This must follow the drawing: set any earlier, it would hide a move from selection_picture.
    state.previous_selection = damage_selection;
    // Stands outside the surface test because overlay_draw_begin has run in either case and its
    // result must be handed back.
    overlay_draw_end(previous);
}

void damage_screen_leave()
{
    pause_frame_clock(0);
    overlay_hum_stop(state.hum);
    overlay_free_work_surface();
    iomap_swap(damage_map, sim_map);
    // The flight's own actions are registered only after sim.iom is back in place.
    simacts_register();
    free_pictures();
}

void damage_screen_reset()
{
    // The pictures go first, as the assignment below overwrites the only pointers to them.
    free_pictures();
    state = DamageState{};
    damage_selection = 0;
}
