// weap_grp: the hardpoint frame of the weapon load-out screen: it rebuilds the ship's slots from its
// load-out list, checks hardpoints and per-weapon limits on a drop, lays the slots on a ring, and keeps
// the weapon descriptions of "wpndesc.txt" while it is on screen.
#pragma once

#include <cstdint>

#include "game/screens/screentexts.h"
#include "gui/widgets/group.h"

struct class_record;

constexpr int WEAPON_DESCRIPTION_COUNT = 16;  // weapons 0 to 15 can be loaded on the screen

struct weapon_description_table {
    screen_text_block weapon[WEAPON_DESCRIPTION_COUNT];
    int32_t loaded;
};
extern weapon_description_table weapon_descriptions;

// Reads "wpndesc.txt" from the language folder unless it is loaded; a missing file stops the program.
void weapon_descriptions_load();
void weapon_descriptions_free();

// The name of a load-out object as the campaign calls it, with "arcade_" in front in the arcade game.
void loadout_object_name(const char* name, char* out, int size);
// The player's ship type, or -1 when it is not one of the five ship types that have a load-out.
int32_t loadout_ship_type();
// The hardpoints a weapon takes (1 to 3), or 0 for a weapon outside the table or with another count.
int32_t weapon_hardpoints(int32_t weapon);
// The hardpoint lights show the free count: the group's limit, and the light of that number on.
int32_t loadout_free_hardpoints();
void loadout_set_free_hardpoints(int32_t free);

// Why a weapon cannot go onto the frame, or none.
enum class LoadoutRefusal { none, no_ship, bad_weapon, no_slot, no_hardpoints, too_many };
// Checks one more weapon of a kind of which the frame holds count already, with free hardpoints and a
// slot found (or not).
LoadoutRefusal loadout_check(int32_t ship, int32_t weapon, int32_t count, int32_t free, bool slot_found);

// Empties the player's ship type's load-out and rebuilds the frame ("load_out_group" left and entered).
void loadout_clear();

struct weap_grp_instance : group_instance {
    int32_t origin_x, origin_y;  // ":weap_xy"
};

extern class_record* weap_grp_class;

// Declares weap_grp (after Group) with its selectors.
class_record* weap_grp_declare_class();

weap_grp_instance* weap_grp_of(int32_t id);

// The ring of twelve places around a 4 by 4 grid from the origin: four along the top, the left and right
// places of two middle rows, four along the bottom; members beyond the twelfth share the twelfth place.
// Member i (oldest first) of width widths[i] and height heights[i] goes to xs[i], ys[i].
void weap_grp_ring(int32_t origin_x, int32_t origin_y, const int32_t* widths, const int32_t* heights, int32_t count,
                   int32_t* xs, int32_t* ys);

// weap_grp's handlers.
int32_t weap_grp_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_grp_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t weap_grp_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_grp_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_grp_im_on(int32_t id, intptr_t member, intptr_t, intptr_t);
int32_t weap_grp_im_off(int32_t id, intptr_t member, intptr_t, intptr_t);
int32_t weap_grp_can_drop(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_grp_lost_drop(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_grp_drop(int32_t id, intptr_t item, intptr_t, intptr_t);
