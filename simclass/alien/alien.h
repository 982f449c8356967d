// Aliens: class alien, the base of the living enemy's classes, with the type table, new_alien that
// maps a type to its class, the shared strength and damage rules, distance-graded and keyframe-
// animated shapes, death, capture into a cage, the per-frame step of the moving alien classes and
// the order-to-mode decision of the alien fighters.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"
#include "simclass/ships/aistep.h"

struct ListNode;
struct anim_node;
struct class_record;
struct object_description;
struct shape;

// The sixteen alien types.
constexpr int32_t ALIEN_MAGGIS = 0;
constexpr int32_t ALIEN_BURROWER = 1;
constexpr int32_t ALIEN_SPITTER = 2;
constexpr int32_t ALIEN_CRAWLER = 3;
constexpr int32_t ALIEN_THUNDERER = 4;
constexpr int32_t ALIEN_BABY = 5;
constexpr int32_t ALIEN_SLIDER = 6;
constexpr int32_t ALIEN_FEEDER = 7;
constexpr int32_t ALIEN_HUMPER = 8;
constexpr int32_t ALIEN_BLOB = 9;
constexpr int32_t ALIEN_SLUGGER = 10;
constexpr int32_t ALIEN_GLOWBALL = 11;
constexpr int32_t ALIEN_CRYSTAL = 12;
constexpr int32_t ALIEN_GOBBLER = 13;
constexpr int32_t ALIEN_BANGER = 14;
constexpr int32_t ALIEN_MOTHER = 15;
constexpr int32_t ALIEN_TYPES = 16;
// Every alien flies for this team.
constexpr int32_t ALIEN_TEAM = 2;
// The capture weapons: the flesh cage and the crystal cage.
constexpr int32_t ALIEN_FLESH_CAPTURE_WEAPON = 10;
constexpr int32_t ALIEN_CRYSTAL_CAPTURE_WEAPON = 11;
// The weapon that does four times its damage to aliens.
constexpr int32_t ALIEN_BANE_WEAPON = 9;
// The chatter line when an alien shrugs off a weak weapon of the player's.
constexpr int32_t ALIEN_ARMOUR_CHATTER = 17;
// The damage that kills an alien touching a moon's ground.
constexpr int32_t ALIEN_GROUND_DAMAGE = 100000;

// One distance-graded shape of a type, shared by all aliens of the type: shown while the alien's
// depth ahead of the viewer is below the threshold (world units).
struct alien_shape_entry {
    int32_t threshold;
    const char* name;
    shape* loaded;
    anim_node* animation;  // loaded with the shape, or none
};

struct alien_instance : active_instance {
    uint16_t damage_index;    // the type's armour against weak weapons
    int32_t captured;         // 1 while held in a cage
    int32_t animation_clock;  // the keyframe animation's current frame
    anim_node* animation;     // the alien's own copy of the current shape's animation, or none
    ListNode* shape_list;     // the alien's own list of the type's alien_shape_entry, or none
};

// Declares class alien (parent active) with its handlers and forgets the types' loaded samples and
// shapes of an earlier flight.
void declare_alien_class();
class_record* alien_class();
// The live object's alien record when it is an alien or of a class derived from it, else none.
alien_instance* alien_of(int32_t id);
// The class a type's aliens are made of ("alien_fighter", ...), or none for 9, 14, 15 and above.
const char* alien_class_name(int32_t type);
// The type's record of "aliens.dat" (read on first use), or none outside 0 to 15.
const object_description* alien_type(int32_t type);

// A new alien of a type under a parent controller at a point in whole metres: its id, or 0 (types 9,
// 14 and above 15 make nothing; type 15 is a mother).
int32_t new_alien(uint16_t type, int32_t parent, int32_t x, int32_t y, int32_t z);

// new_alien in the placement's constructor form.
int32_t place_alien(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);

// The step hooks every moving alien class starts from: the inherited update is alien's, the decision
// is the class's own; the rest keep the AI unit step's defaults.
AiStepHooks alien_step_hooks(void (*decide)(int32_t id));
// alien_choose_mode in the step's decision form.
void alien_decide(int32_t id);
// The alien fighters' decision: turns the order into a movement mode; answers the mode.
int32_t alien_choose_mode(int32_t id, alien_instance* unit);
// The shape-list entry to show at a depth ahead of the viewer: the first when the alien is the
// player's target, else the first whose threshold exceeds the depth; none when none does.
const alien_shape_entry* alien_pick_shape(const ListNode* shape_list, int32_t depth, bool is_target);

// Handlers the alien classes extend.
int32_t alien_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t alien_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t);
int32_t alien_death(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t alien_initialise(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t alien_draw(int32_t id, intptr_t, intptr_t, intptr_t);

// The hit rule's figures, as a pure function: the damage a hit does after the armour (a quarter when
// the weapon's penetration is below the damage index) and weapon 9 (four times). No weapon: unchanged.
uint32_t alien_damage_after_armour(uint32_t damage, int32_t weapon, uint16_t damage_index, bool* weak);
// Whether a hit's damage (taken as a signed 16-bit value) slows an alien of the initial strength.
bool alien_slowing_hit(int32_t value, int64_t damage);

// The shape of that name with its keyframe animation (the same stem ending in "fkf", or none), read
// from the current shape folder; the animation's view of shapes' points and draw states is filled in.
shape* alien_load_animated_shape(const char* name, anim_node** animation);
// Frees the types' loaded animations and forgets their shapes and samples (flight end, tests).
void alien_tidyup();
// Tests: a stand-in for the ground height under an object (none puts the flight's back).
void alien_ground_for_tests(int32_t (*height_under)(const world_instance*));
