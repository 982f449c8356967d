// The player's ship's weapons and equipment.
#include "simclass/player/upnweapons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/view/view.h"
#include "sim/control/backchat.h"
#include "sim/control/forcefb.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudcore.h"
#include "sim/input/simacts.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/owshape.h"
#include "simclass/player/decoy.h"
#include "simclass/player/upnship.h"
#include "simclass/sound/owsound.h"

namespace {
// The ship's own gun, put in front of every load-out: the cannon on ship type 0, the laser on the others.
constexpr int32_t SCOUT_TYPE = 0;
// These are numbers in the weapon table, so the gun goes through the load-out like an item the
// player picked. If the given list names the same number, the two are counted together and get one
// hardpoint each.
constexpr int32_t SCOUT_GUN = 3;
constexpr int32_t STANDARD_GUN = 0;
// Lies outside the range is_player_weapon accepts, so fire and linked_fire do nothing while it is
// the current weapon.
constexpr int32_t NO_WEAPON_SELECTED = -1;
constexpr int32_t DECOYS_PER_ITEM = 3;
constexpr int32_t SENSORS_PER_ITEM = 2;
// Weapons from this number on fire at the locked target and have their own fire chatter.
constexpr int32_t FIRST_GUIDED_WEAPON = 7;
constexpr int32_t LAST_GUIDED_WEAPON = 11;
// Mounting offsets in metres by the number of hardpoints of one weapon (1, 2, 3, 4 or more); the k-th
// hardpoint takes entry k modulo 4.
constexpr int32_t MOUNT_PATTERNS = 4;
// The row is chosen by count and the column by k. Two hardpoints of one weapon use the second row
// and sit at (1, 1) and (-1, 1). Six use the last row, where the fifth (k = 4) is back at entry 0,
// (-2, -2).
constexpr int16_t MOUNT_OFFSETS[MOUNT_PATTERNS][MOUNT_PATTERNS][2] = {
    {{0, -2}, {0, -2}, {0, -2}, {0, -2}},
    {{1, 1}, {-1, 1}, {1, 1}, {-1, 1}},
    {{2, 2}, {0, -2}, {-2, 2}, {2, 2}},
    {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}},
};
// Force-feedback jolts on firing, by weapon, and on launching a decoy.
constexpr int32_t FIRE_JOLTS[PLAYER_WEAPON_COUNT] = {17, 17, 29, 16, 28, 29, 30, 11, 17, 11, 11, 11};
constexpr int32_t DECOY_JOLT = 8;
// Chatter lines (a pair: the line or the next one).
constexpr int32_t CHATTER_MISSILE_WARNING = 14;
// Cued directly by launch_decoy and not through cue_pair, so the line after it is not drawn for a
// decoy.
constexpr int32_t CHATTER_DECOY = 16;
constexpr int32_t CHATTER_GUN_SELECTED = 18;
constexpr int32_t CHATTER_LAUNCHER_SELECTED = 20;
constexpr int32_t CHATTER_GUIDED_FIRED = 32;
// Weapons 0 to 4 count as guns for the chatter and 5 to 9 as launchers; 10 and 11 have no
// selection line.
constexpr int32_t LAST_GUN = 4;
constexpr int32_t LAST_LAUNCHER = 9;
// Weapon chatter waits this long after the last (game ticks, hundredths of a second).
constexpr uint32_t WEAPON_CUE_INTERVAL = 2000;
// Sim text lines of the messages.
constexpr int32_t TEXT_LINKED = 19;
constexpr int32_t TEXT_UNLINKED = 20;
constexpr int32_t TEXT_SWEEP_BROKEN = 21;
constexpr int32_t TEXT_DECOY = 22;
constexpr int32_t TEXT_RECON_HELD = 24;
constexpr int32_t TEXT_NOT_RECON = 25;
constexpr int32_t TEXT_SWEEP_STARTED = 26;
constexpr int32_t TEXT_SWEEP_TOO_FAR = 27;
constexpr int32_t TEXT_SWEEP_OUT_OF_RANGE = 28;
constexpr int32_t TEXT_SWEEP_LOST = 29;
constexpr int32_t TEXT_SWEEP_COMPLETE = 34;
constexpr int32_t TEXT_CLASS_NAME = 131;
constexpr int32_t SHORT_MESSAGE_MS = 1000;
constexpr int32_t MESSAGE_MS = 2000;
constexpr int32_t CAPTURE_MESSAGE_MS = 3000;
constexpr int32_t BLINK = 1;
constexpr int32_t STEADY = 0;
// Message colours (blue, green, red, alpha).
constexpr uint8_t YELLOW[4] = {0, 255, 255, 255};
constexpr uint8_t CYAN[4] = {255, 255, 0, 255};
constexpr uint8_t GREEN[4] = {0, 255, 0, 255};
constexpr size_t MESSAGE_SIZE = 160;
constexpr size_t CLASS_NAME_BUFFER = 64;
// The sweep: (base - WSO attribute - 4 x sensor rating) seconds, at least the floor.
constexpr int32_t SWEEP_BASE_SECONDS = 70;
constexpr int32_t SWEEP_SENSOR_FACTOR = 4;
constexpr int32_t SWEEP_FLOOR_MS = 20000;
constexpr int32_t MS_PER_SECOND = 1000;
// The sensors are system 5; a negative state is damage.
constexpr int32_t SENSOR_SYSTEM = 5;
// Draw flags that make the cloaked ship see-through.
constexpr uint32_t CLOAK_DRAW_FLAGS = 0xc0;
// The material of living things, held at the harpoon's rate.
constexpr int32_t MATERIAL_FLESH = 2;
// Weapon values by their number in the weapon table, counted from 1: the energy rate of a hold.
constexpr int32_t WEAPON_ENERGY_RATE = 7 - 1;
// Bounds the slot in get_preset and set_preset, so it must not exceed the size of the ship's
// preset array.
constexpr int32_t PRESET_COUNT = 3;
// Sounds played at the ship: heard at the listener, priority 8, once.
constexpr int32_t SHIP_SOUND_PRIORITY = 8;
constexpr int32_t PLAY_ONCE = 0;
constexpr char SENSORS_EFFECT[] = "sensors";
constexpr char ALARM_EFFECT[] = "alarm";

// A missile warned about, kept with the serial of its id so that a recycled id is not mistaken for it.
struct WarnedMissile {
    int32_t id;
    uint32_t serial;
};

// State of the one player's ship, kept in the module and not in the instance. The arrays are
// indexed by weapon number, so check a number with is_player_weapon before using it here.
struct WeaponsState {
    // One list per mounted weapon holding hardpoint ids, null for a weapon not carried. The module
    // owns the lists: mount_weapon creates them and clear_tables destroys them.
    ListNode* hardpoints[PLAYER_WEAPON_COUNT] = {};
    // Id of the hardpoint that unlinked fire tries first, 0 when the weapon has none.
    int32_t cursor[PLAYER_WEAPON_COUNT] = {};
    // 1 when all hardpoints of the weapon fire together. Kept per weapon, so it survives switching
    // to another weapon and back, until the next load-out.
    int32_t linked[PLAYER_WEAPON_COUNT] = {};
    std::vector<WarnedMissile> warned;
    // Tells "no chatter yet" apart from a cue at tick 0, so the first cue of a flight need not
    // wait out the interval.
    bool weapon_cued = false;
    uint32_t weapon_cue_ticks = 0;
    // The message names are looked up once in upnweapons_declare. They are null before that, so no
    // method here may run earlier.
    Symbol* fire = nullptr;
    Symbol* set_fire_delay = nullptr;
    Symbol* get_ammo = nullptr;
    Symbol* toggle_cloak = nullptr;
    Symbol* get_material = nullptr;
    Symbol* free = nullptr;
    Symbol* get_type = nullptr;
    Symbol* get_target = nullptr;
    Symbol* is_missile = nullptr;
    Symbol* set_allegience = nullptr;
};
WeaponsState weapons;

// Lists store the number itself in the item pointer, not the address of anything. Weapon 0 is
// therefore a null item, which is why emptiness is tested with list_empty and not by looking for a
// null item.
void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Gives null when the id no longer names an object or names one of another class. A message can
// run code that ends the ship, so methods here fetch the pointer again after sending one instead
// of keeping the old pointer.
upnship_instance* ship_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && upnship_class && handle->klass == upnship_class ? static_cast<upnship_instance*>(handle->instance)
                                                                     : nullptr;
}

bool is_player_weapon(int32_t weapon) { return weapon >= 0 && weapon < PLAYER_WEAPON_COUNT; }
bool is_guided(int32_t weapon) { return weapon >= FIRST_GUIDED_WEAPON && weapon <= LAST_GUIDED_WEAPON; }

// Copies the ids out of a ring whose head node carries no item. Callers loop over the copy because
// the messages they send may add or remove nodes in the list itself. A null list gives an empty
// result.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> out;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            out.push_back(item_id(node->item));
    return out;
}

// In an empty ring the head points to itself; a list never created counts as empty too.
bool list_empty(const ListNode* list) { return !list || list->next == list; }

void show_line(int32_t line, int32_t duration, int32_t blink, const uint8_t* colour)
{
    simtext_add_message(sim_text_line(line), duration, blink, colour);
}

void show_line_with(int32_t line, const char* text, int32_t duration, int32_t blink, const uint8_t* colour)
{
    char message[MESSAGE_SIZE];
    simtext_fill_line(sim_text_line(line), "sd", text, message, sizeof message);
    simtext_add_message(message, duration, blink, colour);
}

void play_at_ship(int32_t ship, const char* effect)
{
    // An effect name without a sample gives 0, and then nothing is played.
    const int32_t sample = ow_sound_named_effect(effect);
    if (sample)
        sstage_make_inst(sample, SOUND_NON_POSITIONAL, ship, effects_volume, nullptr, SHIP_SOUND_PRIORITY, PLAY_ONCE);
}

void cue_pair(int32_t first_line) { backchat_cue(first_line + random_in_range(0, 1)); }

// Destroys the lists and sets the entries to null, so a second call finds nothing to destroy. The
// hardpoint objects named in the lists get no message here.
void clear_tables()
{
    for (int32_t w = 0; w < PLAYER_WEAPON_COUNT; ++w) {
        if (weapons.hardpoints[w])
            list_destroy(weapons.hardpoints[w]);
        weapons.hardpoints[w] = nullptr;
        weapons.cursor[w] = 0;
        weapons.linked[w] = 0;
    }
}

// ---- The load-out.

// Takes every occurrence of the list's first item off the list: the item and its count.
int32_t take_first_item(ListNode* list, int32_t* count)
{
    // The list must not be empty, or this would read the head's own item; loadout checks before
    // each call.
    void* const item = list->next->item;
    *count = 0;
    for (ListNode* node = list->next; node != list;) {
        // Read before the node may be removed, since a removed node can no longer be followed.
        ListNode* const next = node->next;
        if (node->item == item) {
            list_remove_node(node);
            ++*count;
        }
        node = next;
    }
    return item_id(item);
}

// Needs a live ship, which fit_item has checked, and a count of at least 1. It is called once per
// weapon number, because take_first_item has already gathered the duplicates, so the ship's weapon
// list holds each weapon once.
void mount_weapon(int32_t id, int32_t weapon, int32_t count)
{
    upnship_instance* const ship = ship_of(id);
    // Each weapon goes to the front, so the list ends up in reverse load-out order: items 0, 7, 9
    // become 9, 7, 0. The ship pointer is not used after this line, as the hardpoints made below
    // are new objects.
    list_push_front(id_item(weapon), ship->weapon_list);
    ListNode* const mounts = list_create();
    weapons.hardpoints[weapon] = mounts;
    // Turns the count into a row: 1 gives row 0, 3 gives row 2, and 4 or more give row 3.
    const int32_t pattern = std::min(count, MOUNT_PATTERNS) - 1;
    for (int32_t k = 0; k < count; ++k) {
        const int16_t* const xy = MOUNT_OFFSETS[pattern][k % MOUNT_PATTERNS];
        const int16_t offset[3] = {xy[0], xy[1], 0};
        const int32_t hardpoint = new_app_hardpoint(id, HARDPOINT_KIND_WEAPON, offset, weapon);
        // A hardpoint that could not be made (id 0) is left out, so the list may be shorter than
        // count or even empty; fire tests for that.
        if (hardpoint)
            list_push_front(id_item(hardpoint), mounts);
    }
    // Pushing to the front puts the hardpoint made last first, so firing starts with that one.
    weapons.cursor[weapon] = list_empty(mounts) ? 0 : item_id(list_first(mounts));
}

// Gets one item number with its total count. Weapons get hardpoints, while decoys, sensors and
// power add to what the ship already holds.
void fit_item(int32_t id, int32_t item, int32_t count)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return;
    if (is_player_weapon(item)) {
        mount_weapon(id, item, count);
    } else if (item == ITEM_DECOYS) {
        // Two decoy items add 3 x 2 = 6 decoys.
        ship->decoys_left = static_cast<int16_t>(ship->decoys_left + DECOYS_PER_ITEM * count);
        load_decoy_shape(ship->type_index);
    } else if (item == ITEM_SENSORS) {
        // One sensor item adds 2 to the rating, which shortens a sweep by 4 x 2 = 8 seconds until
        // the floor is reached.
        ship->sensor_bonus = static_cast<int16_t>(ship->sensor_bonus + SENSORS_PER_ITEM * count);
    } else if (item == ITEM_CLOAK) {
        const int16_t centre[3] = {0, 0, 0};
        // One device is made whatever the count. It is a hardpoint like a weapon's, so its charge
        // is held and asked for as ammunition.
        const int32_t device = new_app_hardpoint(id, HARDPOINT_KIND_WEAPON, centre, ITEM_CLOAK);
        // Fetched again because making the device ran other code since the ship was last looked
        // up.
        if (upnship_instance* const after = ship_of(id))
            after->cloak_device = device;
    } else if (item == ITEM_POWER) {
        ship->power_total = static_cast<decltype(ship->power_total)>(ship->power_total + count);
    }
    // Numbers outside 0 to 15 name nothing and are passed over.
}

// Rebuilds the weapons from a list of item numbers in which a repeated number means several of
// that item. A null list leaves the ship with its own gun only.
int32_t loadout(int32_t id, intptr_t list_word, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    const auto* const given = reinterpret_cast<const ListNode*>(list_word);
    // Works on a copy, because the loop below empties the list and the caller's must stay whole.
    ListNode* const items = given ? list_copy(given) : list_create();
    const int32_t gun = ship->type_index == SCOUT_TYPE ? SCOUT_GUN : STANDARD_GUN;
    // At the front the gun is fitted first, and so ends up last in the ship's weapon list. The
    // first next_weapon then wraps round to the item fitted last.
    list_push_front(id_item(gun), items);
    ship->current_weapon = static_cast<int16_t>(gun);
    if (ship->weapon_list)
        list_clear(ship->weapon_list);
    else
        ship->weapon_list = list_create();
    // Must come before the fitting loop, which stores new lists in these tables.
    clear_tables();
    // A new flight: no missile has been warned about yet.
    weapons.warned.clear();
    // Each pass removes at least one node, so the loop ends. Items 0, 7, 7, 12 take three passes,
    // with counts 1, 2 and 1.
    while (!list_empty(items)) {
        int32_t count = 0;
        const int32_t item = take_first_item(items, &count);
        fit_item(id, item, count);
    }
    list_destroy(items);
    return id;
}

// ---- Selection and fire.

void weapon_chatter(int32_t weapon)
{
    const bool chance = random_in_range(0, 1) != 0;
    if (!chance || (weapons.weapon_cued && game_ticks - weapons.weapon_cue_ticks <= WEAPON_CUE_INTERVAL))
        return;
    if (weapon <= LAST_GUN)
        cue_pair(CHATTER_GUN_SELECTED);
    else if (weapon <= LAST_LAUNCHER)
        cue_pair(CHATTER_LAUNCHER_SELECTED);
    // The wait starts again here even for weapons 10 and 11, for which no line was cued.
    weapons.weapon_cued = true;
    weapons.weapon_cue_ticks = game_ticks;
}

// Steps to the next entry of the ship's weapon list, wrapping at the end; with a single weapon it
// selects that one again. With none left it selects nothing and answers 0.
int32_t next_weapon(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    if (list_empty(ship->weapon_list)) {
        ship->current_weapon = NO_WEAPON_SELECTED;
        return 0;
    }
    const void* const current = id_item(ship->current_weapon);
    // Fire takes a weapon without ammunition off the list but leaves it current, so the current
    // weapon may be missing here. The search then starts again at the front.
    const void* const next = list_contains(current, ship->weapon_list) ? list_next_wrap(current, ship->weapon_list)
                                                                       : list_first(ship->weapon_list);
    ship->current_weapon = static_cast<int16_t>(item_id(next));
    weapon_chatter(ship->current_weapon);
    return id;
}

int32_t linked_fire(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const upnship_instance* const ship = ship_of(id);
    if (!ship || !is_player_weapon(ship->current_weapon))
        return 0;
    const int32_t weapon = ship->current_weapon;
    // Flips the setting of the current weapon only; fire reads it on the next shot.
    weapons.linked[weapon] = weapons.linked[weapon] ? 0 : 1;
    show_line_with(weapons.linked[weapon] ? TEXT_LINKED : TEXT_UNLINKED, weapon_table[weapon].name, MESSAGE_MS, BLINK,
                   YELLOW);
    return id;
}

// Sends the fire message to every hardpoint without stopping at the first success, and reports
// whether at least one fired.
bool fire_linked(const std::vector<int32_t>& mounts, int32_t target)
{
    bool fired = false;
    for (const int32_t hardpoint : mounts)
        if (send_message1(hardpoint, weapons.fire, target))
            fired = true;
    return fired;
}

// From the cursor on, one hardpoint after another until one fires or each was tried once; the cursor
// moves past every hardpoint tried. The fired hardpoint, or 0.
int32_t fire_unlinked(int32_t weapon, const std::vector<int32_t>& mounts, int32_t target)
{
    const ListNode* const list = weapons.hardpoints[weapon];
    const void* const cursor = id_item(weapons.cursor[weapon]);
    // The cursor may be 0 or name a hardpoint no longer in the list; then the first one is used.
    // This needs mounts to be non-empty, which fire has checked.
    int32_t hardpoint = weapons.cursor[weapon] && list_contains(cursor, list) ? weapons.cursor[weapon] : mounts.front();
    for (size_t tried = 0; tried < mounts.size(); ++tried) {
        const int32_t answer = send_message1(hardpoint, weapons.fire, target);
        const int32_t next = item_id(list_next_wrap(id_item(hardpoint), list));
        // Moved before the answer is looked at, so the next shot starts at another hardpoint. With
        // A, B, C and the cursor on B, if B refuses and C fires, the cursor ends on A and C is
        // returned.
        weapons.cursor[weapon] = next;
        if (answer)
            return hardpoint;
        hardpoint = next;
    }
    return 0;
}

// The hardpoints of a weapon share one rate of fire: the others wait after one has fired.
void delay_others(int32_t fired, const std::vector<int32_t>& mounts)
{
    // Without this the next hardpoint could fire at once, and a weapon with four mounts would
    // shoot far faster than one with a single mount.
    for (const int32_t hardpoint : mounts)
        if (hardpoint != fired)
            send_message0(hardpoint, weapons.set_fire_delay);
}

// A sum of 0 makes fire drop the weapon from the selection list.
int16_t ammunition_left(const std::vector<int32_t>& mounts)
{
    int16_t sum = 0;
    for (const int32_t hardpoint : mounts)
        sum = static_cast<int16_t>(sum + send_message0(hardpoint, weapons.get_ammo));
    return sum;
}

// Fires the current weapon through its hardpoints, linked or one at a time, then deals with the
// results: chatter, a broken sweep and an empty weapon. It answers the ship's id even when nothing
// was fired.
int32_t fire(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    // Copied out because the ship pointer must not be used once the fire messages have been sent.
    const int32_t weapon = ship->current_weapon;
    // With an exit gate set, the ship no longer fires.
    if (ship->exit_gate || !is_player_weapon(weapon) || list_empty(weapons.hardpoints[weapon]))
        return id;
    // Guided weapons get the target only while it is locked. Unguided ones, and guided ones
    // without a lock, are sent 0.
    const int32_t target = is_guided(weapon) && target_locked ? player_target_id : 0;
    const std::vector<int32_t> mounts = ids_of(weapons.hardpoints[weapon]);
    bool fired = false;
    if (weapons.linked[weapon]) {
        fired = fire_linked(mounts, target);
    } else if (const int32_t hardpoint = fire_unlinked(weapon, mounts, target)) {
        fired = true;
        delay_others(hardpoint, mounts);
        forcefb_play_effect(FIRE_JOLTS[weapon], 0, 0);
    }
    if (fired && is_guided(weapon))
        cue_pair(CHATTER_GUIDED_FIRED);
    upnship_instance* const after = ship_of(id);
    if (!after)
        return id;
    // Only a shot that really left a hardpoint breaks the sweep; a refused one does not.
    if (fired && after->sweep_target) {
        after->sweep_target = 0;
        show_line(TEXT_SWEEP_BROKEN, MESSAGE_MS, STEADY, YELLOW);
    }
    // Checked whether or not this call fired. The weapon stays current and keeps its hardpoints;
    // next_weapon handles a current weapon that is off the list.
    if (ammunition_left(mounts) == 0 && after->weapon_list)
        list_remove(id_item(weapon), after->weapon_list);
    return id;
}

// Takes the cost from the weapon energy and answers 1, or answers 0 and takes nothing. With energy
// 20 a cost of 30 is refused, while a cost of 20 is paid and leaves 0.
int32_t energy_weapon(int32_t id, intptr_t cost, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship || ship->weapon_energy < cost)
        return 0;
    ship->weapon_energy = static_cast<int16_t>(ship->weapon_energy - cost);
    return 1;
}

// ---- Equipment.

int32_t launch_decoy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    // Strength of 0 or less also refuses, so a destroyed ship drops no decoys.
    if (!ship || ship->decoys_left <= 0 || ship->strength <= 0)
        return 0;
    forcefb_play_effect(DECOY_JOLT, 0, 0);
    // The decoy is used up before it is made, so it is spent even if new_decoy returns 0.
    --ship->decoys_left;
    show_line(TEXT_DECOY, SHORT_MESSAGE_MS, STEADY, CYAN);
    backchat_cue(CHATTER_DECOY);
    return new_decoy(id);
}

// The ship's view element made anew for its current shape and draw flags.
void redraw_ship(int32_t id, upnship_instance* ship)
{
    // The old element goes first, since its pointer is overwritten on the next line. A ship
    // without a shape ends with no element.
    if (ship->draw_state)
        view_remove(ship->draw_state);
    ship->draw_state = ship->shape ? attach_shape(id, ship->shape, ship, ship->matrix, nullptr) : nullptr;
    if (ship->draw_state) {
        // The flags are only ever added to an element, so switching the cloak off needs a fresh
        // one rather than a change to the old. They must be set before the element is prepared.
        ship->draw_state->flags |= ship->draw_flags;
        view_prepare_element(ship->draw_state);
    }
}

// Cloaking needs charge left; a cloak whose charge has run below 0 may always be switched off (at
// exactly 0 the switch waits a frame, for the drain to take the charge below 0).
int32_t toggle_cloak(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* ship = ship_of(id);
    if (!ship || !ship->cloak_device)
        return ship ? id : 0;
    // The device is a hardpoint, so its ammunition is the cloak time left.
    const int32_t charge = send_message0(ship->cloak_device, weapons.get_ammo);
    ship = ship_of(id);
    // When off, a charge of 5 switches the cloak on, and 0 or less refuses. When on, 5 or -16
    // switches it off, and exactly 0 refuses. A refusal still answers the id.
    if (!ship || (ship->cloak_on ? charge == 0 : charge <= 0))
        return ship ? id : 0;
    ship->cloak_on = 1 - ship->cloak_on;
    if (ship->cloak_on) {
        // Flags and shape change together, and redraw_ship must follow for either to show.
        ship->draw_flags |= CLOAK_DRAW_FLAGS;
        ship->shape = ship->cloaked_shape;
    } else {
        ship->draw_flags &= ~CLOAK_DRAW_FLAGS;
        ship->shape = ship->normal_shape;
    }
    redraw_ship(id, ship);
    return id;
}

int32_t sweep_ms(const upnship_instance* ship)
{
    const int32_t wso = campaign_read_i16(CS_WSO_INDEX);
    // A WSO index outside the table counts as no skill, which gives the longer sweep.
    const int32_t skill = wso >= 0 && wso < WSO_COUNT ? static_cast<int32_t>(wso_table[wso].attribute[0]) : 0;
    // With skill 10 and a sensor rating of 2 this is 70 - 10 - 8 = 52 seconds, or 52000 ms. Once
    // skill and sensors together take off 50 or more, the floor of 20000 ms holds.
    const int64_t seconds = int64_t{SWEEP_BASE_SECONDS} - skill - int64_t{SWEEP_SENSOR_FACTOR} * ship->sensor_bonus;
    return static_cast<int32_t>(std::max<int64_t>(seconds * MS_PER_SECOND, SWEEP_FLOOR_MS));
}

// Starts a sweep of the current target if it is of the recon type and within range. The counting
// down is done by run_sweep, called from the equipment step.
int32_t sensor_sweep(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    const int32_t target = player_target_id;
    if (!ship || !object_instance(target))
        return 0;
    if (send_message0(target, weapons.get_type) != ship->recon_type) {
        show_line(TEXT_NOT_RECON, MESSAGE_MS, STEADY, YELLOW);
        return id;
    }
    // A running sweep goes on; a completed one stays complete (a new sweep would undo the recon).
    if (ship->sweep_target || ship->sweep_timer < 0)
        return id;
    Vector3 between{};
    if (object_distance(id, target, &between) > SWEEP_RANGE) {
        show_line(TEXT_SWEEP_TOO_FAR, MESSAGE_MS, STEADY, YELLOW);
        return id;
    }
    upnship_instance* const after = ship_of(id);
    after->sweep_target = target;
    // Sets the full time again: a sweep that was broken off leaves no credit for the time already
    // spent.
    after->sweep_timer = sweep_ms(after);
    show_line(TEXT_SWEEP_STARTED, MESSAGE_MS, BLINK, GREEN);
    return id;
}

int32_t recon_target(int32_t id, intptr_t type, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    // Compared with the answer to get_type in both sensor_sweep and capture.
    ship->recon_type = static_cast<int16_t>(type);
    return id;
}

int32_t capture(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    if (!ship_of(id))
        return 0;
    const int32_t held = static_cast<int32_t>(object);
    // Asked before the ship is fetched again, because the message may run code that ends the ship.
    const bool recon = send_message0(held, weapons.get_type) == ship_of(id)->recon_type;
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    // Any object is held, recon type or not; only the message differs. From now on drain_hold
    // charges energy for it.
    ship->held_object = held;
    // Enough for any 32-bit number: at most 11 characters and the closing zero.
    char number[16];
    std::snprintf(number, sizeof number, "%d", held);
    show_line_with(recon ? TEXT_RECON_HELD : TEXT_NOT_RECON, number, CAPTURE_MESSAGE_MS, BLINK, CYAN);
    return id;
}

int32_t get_preset(int32_t id, intptr_t slot, intptr_t, intptr_t)
{
    const upnship_instance* const ship = ship_of(id);
    // A slot outside 0 to 2 reads as 0, the same answer as for a missing ship.
    return ship && slot >= 0 && slot < PRESET_COUNT ? static_cast<int32_t>(ship->preset[slot]) : 0;
}

int32_t set_preset(int32_t id, intptr_t slot, intptr_t value, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    // A slot outside 0 to 2 is ignored, yet the call still answers the ship's id.
    if (slot >= 0 && slot < PRESET_COUNT)
        ship->preset[slot] = static_cast<int32_t>(value);
    return id;
}

// The ship changes sides: it leaves its old team's list (so that no scan counts it twice) and goes to
// the front of the new one's; the wingman follows.
int32_t set_allegience(int32_t id, intptr_t team, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    if (ship->team >= 0 && ship->team < TEAM_COUNT && team_list[ship->team])
        list_remove(id_item(id), team_list[ship->team]);
    // Stored even when it is not a valid team index; the ship is then in no team's list. The ship
    // pointer is not used after this line, as the wingman's message runs other code.
    ship->team = static_cast<int32_t>(team);
    send_message1(wingman_id, weapons.set_allegience, team);
    if (team >= 0 && team < TEAM_COUNT && team_list[team])
        list_push_front(id_item(id), team_list[team]);
    return id;
}

int32_t get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    if (!ship_of(id))
        return 0;
    // The caller's buffer must hold at least 64 bytes; a longer name is cut to fit.
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), CLASS_NAME_BUFFER, "%s", sim_text_line(TEXT_CLASS_NAME));
    return id;
}

// ---- The equipment step.

void drain_cloak(int32_t id)
{
    const upnship_instance* const ship = ship_of(id);
    if (!ship || !ship->cloak_device || !ship->cloak_on)
        return;
    app_hardpoint_instance* const device = hardpoint_of(ship->cloak_device);
    if (!device)
        return;
    // The cloak's charge is counted in milliseconds. With 32 left and frames of 16 ms it goes to
    // 16, then 0, where the switch is still refused, then -16, where the cloak goes off.
    device->ammunition -= static_cast<int32_t>(frame_ms);
    if (device->ammunition <= 0)
        send_message0(id, weapons.toggle_cloak);
}

// Charges weapon energy for each frame an object is held, and lets it go when the energy runs out.
void drain_hold(int32_t id)
{
    upnship_instance* ship = ship_of(id);
    if (!ship || !ship->held_object)
        return;
    const int32_t held = ship->held_object;
    const int32_t weapon = send_message0(held, weapons.get_material) == MATERIAL_FLESH ? WEAPON_HARPOON : WEAPON_CAPTOR;
    const int64_t rate = weapon_table[weapon].value[WEAPON_ENERGY_RATE];
    ship = ship_of(id);
    if (!ship)
        return;
    // The rate is per second: a rate of 500 over a 20 ms frame takes 500 x 20 / 1000 = 10. The
    // result is worked out in 64 bits and clamped, so it cannot wrap when stored in 16.
    const int64_t energy = ship->weapon_energy - rate * frame_ms / MS_PER_SECOND;
    ship->weapon_energy = static_cast<int16_t>(std::clamp<int64_t>(energy, INT16_MIN, INT16_MAX));
    if (ship->weapon_energy <= 0) {
        // Cleared before the message, since the ship pointer may no longer hold good after it. A
        // later frame then finds nothing held and does not free the object twice.
        ship->held_object = 0;
        send_message0(held, weapons.free);
    }
}

// Relies on upnweapons_update having just checked that the ship exists, so it must stay the first
// step of sensor_pass.
void sense_contacts(int32_t id)
{
    const upnship_instance* const ship = ship_of(id);
    const bool blind = ship->system_state[SENSOR_SYSTEM] < 0;
    if (hud_sense_contacts(id, blind ? 1 : 0))
        play_at_ship(id, SENSORS_EFFECT);
}

// A warned missile is known by its id and the id's serial, so that a later missile at a reused id is new.
bool already_warned(int32_t missile)
{
    const uint32_t serial = object_serial(missile);
    return std::any_of(weapons.warned.begin(), weapons.warned.end(),
                       [&](const WarnedMissile& w) { return w.id == missile && w.serial == serial; });
}

// Missiles aimed at the ship and closing in are called out once each. The missiles are the live
// objects that answer is_missile; a warned missile that has died is forgotten.
void warn_of_missiles(int32_t id)
{
    // Run before the search, which also keeps the list from growing with missiles long gone.
    std::erase_if(weapons.warned,
                  [](const WarnedMissile& w) { return !object_instance(w.id) || object_serial(w.id) != w.serial; });
    for (const int32_t missile : ids_of(world_list)) {
        // The messages sent in this loop may end objects that come later in the copied list, so
        // each id is checked for life before it is asked anything.
        if (!object_instance(missile) || !send_message0(missile, weapons.is_missile) || already_warned(missile))
            continue;
        if (send_message0(missile, weapons.get_target) != id)
            continue;
        // Both records are fetched after the messages, not before, so that neither pointer is out
        // of date.
        const base_instance* const m = base_of(missile);
        const base_instance* const ship = base_of(id);
        if (!m || !ship)
            continue;
        Vector3 between{};
        // A missile still too far away is not recorded, so it is tested again on the next pass.
        if (octagonal_distance_coarse(&ship->position, &m->position, &between) >= MISSILE_WARNING_RANGE)
            continue;
        weapons.warned.push_back({missile, object_serial(missile)});
        play_at_ship(id, ALARM_EFFECT);
        // One warning in three also gets a spoken line; the alarm sounds for every one.
        if (random_in_range(0, 2) == 0)
            cue_pair(CHATTER_MISSILE_WARNING);
    }
}

// Leaves the timer alone on purpose of its meaning: below 0 it marks a completed sweep, which
// sensor_sweep will not restart, while 0 or more allows another try.
void end_sweep(upnship_instance* ship, int32_t line)
{
    ship->sweep_target = 0;
    show_line(line, MESSAGE_MS, STEADY, YELLOW);
}

void run_sweep(int32_t id)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship || !ship->sweep_target)
        return;
    const int32_t target = ship->sweep_target;
    Vector3 between{};
    // The order decides the message: choosing another target counts as broken even if the old one
    // has also died. Only a target still selected but gone is reported as lost.
    if (player_target_id != target) {
        end_sweep(ship, TEXT_SWEEP_BROKEN);
    } else if (!object_instance(target)) {
        end_sweep(ship, TEXT_SWEEP_LOST);
    } else if (object_distance(id, target, &between) > SWEEP_RANGE) {
        end_sweep(ship, TEXT_SWEEP_OUT_OF_RANGE);
    } else {
        const int32_t before = ship->sweep_timer;
        // Completion needs the timer below 0, not at 0. From 20000 with frames of 100 ms it
        // reaches 0 after 200 frames and completes on the next.
        ship->sweep_timer -= static_cast<int32_t>(frame_ms);
        if (before >= 0 && ship->sweep_timer < 0)
            end_sweep(ship, TEXT_SWEEP_COMPLETE);
    }
}

void sensor_pass(int32_t id)
{
    sense_contacts(id);
    warn_of_missiles(id);
    run_sweep(id);
}
}  // namespace

// Looks up the message names, puts the module's state back to its start and binds the methods to
// the class. It must run before a ship gets its load-out, as clear_tables drops the hardpoint
// lists.
void upnweapons_declare(class_record* klass)
{
    weapons.fire = getsym("fire");
    weapons.set_fire_delay = getsym("set_fire_delay");
    weapons.get_ammo = getsym("get_ammo");
    weapons.toggle_cloak = getsym("toggle_cloak");
    weapons.get_material = getsym("get_material");
    weapons.free = getsym("free");
    weapons.get_type = getsym("get_type");
    weapons.get_target = getsym("get_target");
    weapons.is_missile = getsym("is_missile");
    weapons.set_allegience = getsym("set_allegience");
    weapons.weapon_cued = false;
    weapons.weapon_cue_ticks = 0;
    weapons.warned.clear();
    clear_tables();
    // The number covers the ship itself as well: set_preset has 3 for the ship, the slot and the
    // value.
    declare_method(klass, "loadout", 2, loadout);
    declare_method(klass, "next_weapon", 1, next_weapon);
    declare_method(klass, "fire", 2, fire);
    declare_method(klass, "get_class_name", 2, get_class_name);
    declare_method(klass, "get_preset", 2, get_preset);
    declare_method(klass, "set_preset", 3, set_preset);
    declare_method(klass, "energy_weapon", 2, energy_weapon);
    declare_method(klass, "capture", 2, capture);
    declare_method(klass, "set_allegience", 2, set_allegience);
    declare_method(klass, "decoy", 1, launch_decoy);
    declare_method(klass, "sensor_sweep", 1, sensor_sweep);
    declare_method(klass, "recon_target", 2, recon_target);
    declare_method(klass, "toggle_cloak", 1, toggle_cloak);
    declare_method(klass, "linked_fire", 1, linked_fire);
}

// The per-frame step: cloak drain, then sensors when due, then the cost of holding an object. The
// given instance pointer is left unused, and each part looks the ship up by id, because an earlier
// part may have ended it.
void upnweapons_update(int32_t id, upnship_instance*)
{
    drain_cloak(id);
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return;
    if (ship->sensor_countdown > 0)
        --ship->sensor_countdown;
    // Sensors normally run about twice a second, but every frame during a sweep, because run_sweep
    // takes off only the current frame's milliseconds and would otherwise count too slowly.
    if (ship->sensor_countdown <= 0 || ship->sweep_target) {
        sensor_pass(id);
        // At 60 frames a second the countdown starts at 30, so the next pass comes 30 updates
        // later.
        if (upnship_instance* const after = ship_of(id))
            after->sensor_countdown = static_cast<int16_t>(frame_rate / 2);
    }
    drain_hold(id);
}

// The list still belongs to this module: callers must not destroy it, and it is gone after the
// next load-out. Null means the weapon is not mounted or the number is out of range.
ListNode* player_weapon_hardpoints(int32_t weapon)
{
    return is_player_weapon(weapon) ? weapons.hardpoints[weapon] : nullptr;
}

int32_t player_weapon_cursor(int32_t weapon) { return is_player_weapon(weapon) ? weapons.cursor[weapon] : 0; }

int32_t player_weapon_linked(int32_t weapon) { return is_player_weapon(weapon) ? weapons.linked[weapon] : 0; }

// May include missiles that have died since the last sensor pass, as they are dropped only there.
int32_t player_warned_missile_count() { return static_cast<int32_t>(weapons.warned.size()); }
