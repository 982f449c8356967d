// weap_grp: the hardpoint frame of the weapon load-out screen: it rebuilds the ship's slots from its
// load-out list, checks hardpoints and per-weapon limits on a drop, lays the slots on a ring, and keeps
// the weapon descriptions of "wpndesc.txt" while it is on screen.
#include "game/screens/weapgrp.h"

#include <cstdio>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/arcade/optionset.h"
#include "game/screens/drag.h"
#include "game/screens/weapdrp.h"
#include "game/shell/controller.h"
#include "game/shell/guiport.h"
#include "game/utils/campstate.h"
#include "game/utils/loadout.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "gui/core/guiref.h"
#include "gui/core/guisel.h"
#include "gui/widgets/animation.h"

// Runs the frame on which the weapon slots sit. On enter it sets the ship's free hardpoints and
// plays the ship's load-out list back through the same placing routine that serves a player's
// drop, so both obey one set of checks. Placing finds a slot, lowers the free total and sends the
// slot a drop message; the slots later write their weapons back to the list. The free total is
// kept by a hardpoint group object on the screen and is read and set by messages. Whenever a
// member goes on or off, the slots that are on are laid out again.
weapon_description_table weapon_descriptions = {};
class_record* weap_grp_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding weap_grp_bindings[] = {
    {"create", 1, weap_grp_create},     {"fd_read", 2, weap_grp_fd_read},     {"GUI_enter", 1, weap_grp_enter},
    {"GUI_exit", 1, weap_grp_exit},     {"GUI_im_on", 2, weap_grp_im_on},     {"GUI_im_off", 2, weap_grp_im_off},
    {"can_drop", 1, weap_grp_can_drop}, {"lost_drop", 1, weap_grp_lost_drop}, {"drop", 2, weap_grp_drop},
};

constexpr char DESCRIPTION_FILE[] = "wpndesc.txt";
constexpr char ARCADE_PREFIX[] = "arcade_";
constexpr int16_t ARCADE_OPTION_SET = 0;
constexpr int32_t BASE_NAME_SIZE = 32;
constexpr int32_t NAME_SIZE = 64;
constexpr int32_t MAX_HARDPOINTS_PER_WEAPON = 3;
constexpr int32_t WEAPON_LIMIT = 4;
// Compared with the count already in the slot, so the limit is the highest number a slot can
// reach.
constexpr int32_t SMALL_WEAPON_LIMIT = 3;  // weapon 3 on ship type 0, weapon 0 on every other
constexpr int32_t RING_PLACES = 12;
constexpr int32_t FIRST_LIGHT = 1;

struct WeapGrpSelectors {
    Symbol* store_weapons_list = nullptr;
    Symbol* get_count = nullptr;
};
WeapGrpSelectors grps;

// Sends a selector to a load-out object by its campaign name.
int32_t send_loadout(const char* name, const char* selector, intptr_t value, bool with_value)
{
    char full[NAME_SIZE];
    // The campaign name gets its arcade prefix here, so callers pass the plain name; value is
    // ignored when with_value is false.
    loadout_object_name(name, full, sizeof full);
    return with_value ? gui_send2(full, selector, value) : gui_send(full, selector);
}

// The light of a number, when the screen has one.
void light_on(int32_t number)
{
    char base[BASE_NAME_SIZE];
    std::snprintf(base, sizeof base, "hard_hp%d_onoff", number);
    char full[NAME_SIZE];
    loadout_object_name(base, full, sizeof full);
    if (gui_find(full))
        gui_send(full, "GUI_on");
}

void light_off_first()
{
    char full[NAME_SIZE];
    char base[BASE_NAME_SIZE];
    std::snprintf(base, sizeof base, "hard_hp%d_onoff", FIRST_LIGHT);
    loadout_object_name(base, full, sizeof full);
    if (gui_find(full))
        gui_send(full, "GUI_off");
}

std::vector<int32_t> members_of(const group_instance* g)
{
    std::vector<int32_t> members = gui_ref_list_ids(g->on_list);
    const std::vector<int32_t> off = gui_ref_list_ids(g->off_list);
    members.insert(members.end(), off.begin(), off.end());
    return members;
}

// Gives -1 for an object that is not a region, the same value that marks an empty slot, so callers
// need only one test.
int32_t dummy_of(int32_t id)
{
    const region_instance* const r = region_of(id);
    return r ? r->dummy : -1;
}

// The palette item of a weapon: the member of the palette group whose dummy is the weapon.
int32_t palette_item(int32_t weapon)
{
    char name[NAME_SIZE];
    loadout_object_name("weapon_list_group", name, sizeof name);
    const group_instance* const palette = group_of(gui_find(name));
    if (!palette)
        return 0;
    // Members that are switched off count as well, so a weapon is found even if its palette item
    // is not showing.
    for (const int32_t member : members_of(palette))
        if (dummy_of(member) == weapon)
            return member;
    return 0;
}

// The slot on the frame that holds the weapon, or 0. A slot that the group's limit switched off still
// holds its weapons, so both lists are searched.
int32_t slot_holding(int32_t id, int32_t weapon)
{
    const weap_grp_instance* const g = weap_grp_of(id);
    if (!g)
        return 0;
    for (const int32_t member : members_of(g))
        if (dummy_of(member) == weapon)
            return member;
    return 0;
}

// The first empty slot of the off list (the most recently emptied), or 0.
int32_t empty_slot(int32_t id)
{
    const weap_grp_instance* const g = weap_grp_of(id);
    if (!g)
        return 0;
    for (const int32_t member : gui_ref_list_ids(g->off_list))
        if (dummy_of(member) < 0)
            return member;
    return 0;
}

int32_t slot_count(int32_t slot)
{
    const weap_drp_instance* const s = weap_drp_of(slot);
    return s ? s->count : 0;
}

// One weapon of the item onto the frame; with pop-ups, refusals are shown to the player.
LoadoutRefusal place(int32_t id, int32_t item, bool with_popups)
{
    const int32_t weapon = dummy_of(item);
    const int32_t holder = slot_holding(id, weapon);
    // A slot that already holds this weapon is preferred, so one kind never spreads over two
    // slots; an empty one is looked for only when there is none.
    const int32_t target = holder ? holder : empty_slot(id);
    const int32_t free = loadout_free_hardpoints();
    // Without a holder the count passed is 0. A target of 0 is reported as a missing slot, so the
    // drop below is sent only to a slot that was found.
    const LoadoutRefusal refusal = loadout_check(loadout_ship_type(), weapon, slot_count(holder), free, target != 0);
    if (refusal == LoadoutRefusal::none) {
        // The hardpoints are taken before the drop is sent: with 5 free, a weapon of 2 leaves 3.
        // The slot adds the same number back when the weapon is taken off.
        loadout_set_free_hardpoints(free - weapon_hardpoints(weapon));
        send_message1(target, drag_sel.drop, item);
    } else if (with_popups && refusal == LoadoutRefusal::no_hardpoints) {
        gui_start("no_hps_popup");
    } else if (with_popups && refusal == LoadoutRefusal::too_many) {
        gui_start("max_weaps_popup");
    } else if (with_popups && refusal == LoadoutRefusal::no_slot && gui_find("no_slot_popup")) {
        // A new kind of weapon on a frame whose slots all hold others.
        gui_start("no_slot_popup");
    }
    return refusal;
}

// The ship's list is played back onto the frame: each weapon goes to its slot as many times as the list
// holds it. Weapons that are placed leave the list (the slots write them back when they are stored);
// those that cannot be placed (not on the palette, or beyond the hardpoints or the limits) stay in it.
void replay(int32_t id, int32_t ship)
{
    ListNode* const list = loadout_list[ship];
    std::vector<int32_t> weapons;
    // The list is circular with its head as the end mark. The weapons are copied out first because
    // entries are removed below, which would break a walk over the live nodes.
    for (const ListNode* node = list->next; node != list; node = node->next)
        weapons.push_back(loadout_weapon(node->item));
    for (const int32_t weapon : weapons) {
        const int32_t item = palette_item(weapon);
        if (!item || !weap_grp_of(id) || place(id, item, false) != LoadoutRefusal::none)
            continue;
        list_remove(loadout_item(weapon), list);
    }
}

void lay_out(int32_t id)
{
    const weap_grp_instance* const g = weap_grp_of(id);
    if (!g)
        return;
    std::vector<int32_t> members = gui_ref_list_ids(g->on_list);
    // The on list has its newest member first. Laying out in reverse keeps the older slots at the
    // start of the ring, and a newly filled slot takes the next place.
    std::vector<int32_t> oldest_first(members.rbegin(), members.rend());
    const auto count = static_cast<int32_t>(oldest_first.size());
    std::vector<int32_t> widths(count), heights(count), xs(count), ys(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t area[4] = {};
        // The area comes back as x, y, width and height; only the size is kept, because the ring
        // works out the position.
        send_message1(oldest_first[i], gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(area));
        widths[i] = area[2];
        heights[i] = area[3];
    }
    weap_grp_ring(g->origin_x, g->origin_y, widths.data(), heights.data(), count, xs.data(), ys.data());
    for (int32_t i = 0; i < count; ++i) {
        int32_t area[4] = {xs[i], ys[i], widths[i], heights[i]};
        send_message1(oldest_first[i], gui_sel.GUI_move, reinterpret_cast<intptr_t>(area));
    }
}

void play_graphic(int32_t id, int32_t from, int32_t to)
{
    const region_instance* const r = region_of(id);
    if (const int32_t graphic = r ? gui_ref_id(r->graphic) : 0)
        send_message2(graphic, drag_sel.graphic_play, from, to);
}
}  // namespace

void weapon_descriptions_load()
{
    // The loaded flag makes repeated enters cheap: the file is read again only after the
    // descriptions have been freed.
    if (weapon_descriptions.loaded)
        return;
    screen_texts_load(language_path, DESCRIPTION_FILE, weapon_descriptions.weapon, WEAPON_DESCRIPTION_COUNT, __FILE__,
                      __LINE__);
    weapon_descriptions.loaded = 1;
}

// Assigning an empty table also clears the loaded flag, so the next load reads the file again.
void weapon_descriptions_free() { weapon_descriptions = {}; }

void loadout_object_name(const char* name, char* out, int size)
{
    // In option set 0, "weapon_list_group" becomes "arcade_weapon_list_group"; in any other set
    // the name is copied as it is. A name too long for the buffer is cut and still terminated.
    std::snprintf(out, static_cast<size_t>(size), "%s%s", option_set == ARCADE_OPTION_SET ? ARCADE_PREFIX : "", name);
}

int32_t loadout_ship_type()
{
    const int32_t ship = campaign_read_i16(CS_PLAYER_SHIP_TYPE);
    // Callers use the result as an index into per-ship tables, so a campaign value out of range
    // becomes -1, which they test for.
    return ship >= 0 && ship < LOADOUT_SHIP_COUNT ? ship : -1;
}

int32_t weapon_hardpoints(int32_t weapon)
{
    if (weapon < 0 || weapon >= WEAPON_COUNT)
        return 0;
    const uint32_t need = weapon_table[weapon].value[1];
    // A table value outside 1 to 3 is turned into 0, which the callers read as a weapon that
    // cannot be loaded. The upper bound matches the three hardpoint pictures of a slot.
    return need >= 1 && need <= MAX_HARDPOINTS_PER_WEAPON ? static_cast<int32_t>(need) : 0;
}

// Sending -1 asks for the current number, while loadout_set_free_hardpoints sends the new number
// with the same selector. A negative number must therefore never be set as the free total.
int32_t loadout_free_hardpoints() { return send_loadout("shipload_hardpoints_group", "GUI_max_on", -1, true); }

void loadout_set_free_hardpoints(int32_t free)
{
    // Light 1 goes off before the new light goes on, so with 1 hardpoint free it ends up lit; the
    // other order would put it out again. With none free no light is switched on.
    light_off_first();
    send_loadout("shipload_hardpoints_group", "GUI_max_on", free, true);
    if (free > 0)
        light_on(free);
}

// Tests run from the ship to the weapon, the slot, the hardpoints and the limit, and the first
// failure is the reason given. A new kind on a full frame is thus reported as no_slot even if
// hardpoints are short too.
LoadoutRefusal loadout_check(int32_t ship, int32_t weapon, int32_t count, int32_t free, bool slot_found)
{
    if (ship < 0 || ship >= LOADOUT_SHIP_COUNT)
        return LoadoutRefusal::no_ship;
    if (weapon < 0 || weapon >= WEAPON_DESCRIPTION_COUNT || weapon_hardpoints(weapon) == 0)
        return LoadoutRefusal::bad_weapon;
    if (!slot_found)
        return LoadoutRefusal::no_slot;
    if (weapon_hardpoints(weapon) > free)
        return LoadoutRefusal::no_hardpoints;
    const bool small = (ship == 0 && weapon == 3) || (ship != 0 && weapon == 0);
    // The count is what the slot holds before the drop. Weapon 0 on ship 2 is refused at a count
    // of 3, while a weapon with the usual limit is still accepted at 3 and refused at 4.
    if (count >= (small ? SMALL_WEAPON_LIMIT : WEAPON_LIMIT))
        return LoadoutRefusal::too_many;
    return LoadoutRefusal::none;
}

void loadout_clear()
{
    // The exit comes before the clearing because slots write their weapons to the list on their
    // own exit; a list cleared earlier would be filled again. The enter then starts from an empty
    // list with the ship's full hardpoints.
    send_loadout("load_out_group", "GUI_exit", 0, false);
    const int32_t ship = loadout_ship_type();
    if (ship >= 0 && loadout_list[ship])
        list_clear(loadout_list[ship]);
    send_loadout("load_out_group", "GUI_enter", 0, false);
}

// Walks four places along the top, two on each of the middle rows and four along the bottom,
// leaving the centre free. With slots of 10 by 5 from the origin 0,0 the places are 0, 10, 20 and
// 30 at y 0, then 0 and 30 at y 5, 0 and 30 at y 10, and 0 to 30 again at y 15.
void weap_grp_ring(int32_t origin_x, int32_t origin_y, const int32_t* widths, const int32_t* heights, int32_t count,
                   int32_t* xs, int32_t* ys)
{
    int32_t x = origin_x, y = origin_y;
    for (int32_t k = 1; k <= count; ++k) {
        xs[k - 1] = x;
        ys[k - 1] = y;
        // The step to the next place uses the size of the slot just placed, so the rows line up
        // evenly only when the slots are of equal size.
        const int32_t w = widths[k - 1], h = heights[k - 1];
        switch (k) {
        case 1:
        case 2:
        case 3:
        case 9:
        case 10:
        case 11: x += w; break;
        case 4:
        case 6:
        case 8:
            x = origin_x;
            y += h;
            break;
        case 5:
        // Three widths skip the two free places in the middle of the row, so this slot's partner
        // stands under the fourth place of the top row.
        case 7: x += 3 * w; break;
        default: break;
        }
        static_assert(RING_PLACES == 12, "the ring's moves are written for twelve places");
    }
}

class_record* weap_grp_declare_class()
{
    gui_selectors_lookup();
    drag_selectors_lookup();
    // The enter handler sends this selector to the slots, so it has to be looked up before any
    // frame is entered.
    grps.store_weapons_list = getsym("store_weapons_list");
    weap_grp_class = new_class(sizeof(class_record), "weap_grp", sizeof(weap_grp_instance), group_class);
    if (!weap_grp_class)
        STOP_HERE();
    for (const Binding& binding : weap_grp_bindings)
        declare_method(weap_grp_class, binding.selector, binding.arity, binding.handler);
    return weap_grp_class;
}

weap_grp_instance* weap_grp_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, weap_grp_class))
        return nullptr;
    return static_cast<weap_grp_instance*>(handle->instance);
}

int32_t weap_grp_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(group_class, id);
    // The ring starts at 0,0 unless the object description gives a :weap_xy.
    if (weap_grp_instance* const g = weap_grp_of(id))
        g->origin_x = g->origin_y = 0;
    return result;
}

int32_t weap_grp_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(group_class, id, block_word);
    weap_grp_instance* const g = weap_grp_of(id);
    if (g && block && param_find_keyword(block, ":weap_xy")) {
        param_read_int(block, &g->origin_x);
        param_read_int(block, &g->origin_y);
    }
    return result;
}

int32_t weap_grp_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    weapon_descriptions_load();
    const weap_grp_instance* g = weap_grp_of(id);
    if (!g)
        return 0;
    int32_t result = id;
    // A second enter without an exit means that the ship may have changed. The slots first store
    // their weapons under the previous ship and empty themselves, and the inherited enter is not
    // run again.
    if (g->gui_flags & GF_ENTERED) {
        const std::vector<int32_t> children = gui_ref_list_ids(g->children);
        // The screen controller's ship choice keeps the ship type the slots were filled for.
        for (const int32_t child : children)
            send_message1(child, grps.store_weapons_list, previous_ship_type);
    } else {
        result = call_inherited0(group_class, id);
    }
    const int32_t ship = loadout_ship_type();
    // The total must be set before the replay, because each placing checks against it and lowers
    // it. Without a valid ship it is 0, so nothing can be placed.
    loadout_set_free_hardpoints(ship >= 0 ? static_cast<int32_t>(player_ships[ship].param[2]) : 0);
    if (ship < 0 || !weap_grp_of(id))
        return result;
    // A ship without a list gets an empty one here, and there is nothing to play back.
    if (!loadout_list[ship]) {
        loadout_list[ship] = list_create();
        return result;
    }
    replay(id, ship);
    return result;
}

int32_t weap_grp_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    weapon_descriptions_free();
    return call_inherited0(group_class, id);
}

int32_t weap_grp_im_on(int32_t id, intptr_t member, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(group_class, id, member);
    // The layout follows the inherited handler, so it works from the on list as that handler left
    // it.
    lay_out(id);
    return result;
}

int32_t weap_grp_im_off(int32_t id, intptr_t member, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(group_class, id, member);
    lay_out(id);
    return result;
}

// Accepts any drag and plays the frame's graphic forwards as a sign to the player; lost_drop plays
// it backwards. Whether the weapon really fits is decided in the drop handler.
int32_t weap_grp_can_drop(int32_t id, intptr_t, intptr_t, intptr_t)
{
    play_graphic(id, 0, ANIMATION_LAST_FRAME);
    return 1;
}

int32_t weap_grp_lost_drop(int32_t id, intptr_t, intptr_t, intptr_t)
{
    play_graphic(id, ANIMATION_LAST_FRAME, 0);
    return 1;
}

int32_t weap_grp_drop(int32_t id, intptr_t item_word, intptr_t, intptr_t)
{
    const auto item = drag_live(static_cast<int32_t>(item_word));
    if (!item || !region_of(item))
        return 0;
    // A player's drop shows pop-ups for the refusals that have one, unlike the silent replay. The
    // sender gets the frame's id if the weapon was placed and 0 if it was refused.
    return place(id, item, true) == LoadoutRefusal::none ? id : 0;
}
