// The flight's entry points into the sim object classes: the class declarations in their order and
// the constructors and services of the classes that the frame and the mission start call. The
// classes' library fills the table at program start; tests fill it with test classes.
#pragma once

#include <cstdint>

struct ListNode;
struct upnship_instance;

// The sim classes, in the order the mission start declares them (a class after its parent).
constexpr int SIM_CLASS_COUNT = 57;

struct SimClassEntry {
    const char* name;
    const char* parent;
};
// Name and parent of each class, in declaration order.
extern const SimClassEntry sim_class_order[SIM_CLASS_COUNT];

// Fire kinds (a weapon's fire function number, 0 to 9).
constexpr int SIM_FIRE_KIND_COUNT = 10;

// Pointers into a live combat unit's record: the fields the flight's AI reads and writes.
struct SimUnitFields {
    int32_t* team;
    int32_t* order;
    intptr_t* order_arg;
    int32_t* primary;
    ListNode** hardpoints;
    ListNode** targets;
};

struct SimClassLink {
    // Declares class i of sim_class_order (its parent is already declared).
    void (*declare[SIM_CLASS_COUNT])();
    // The named sound effects: set up at each mission start; the sample handle of an effect, 0 none.
    void (*ow_sound_init)();
    int32_t (*named_effect)(const char* name);
    // The sample handle of a sample name, from the cache or loaded; 0 none.
    int32_t (*sound_load)(const char* name);
    // The light manager's per-frame choice of the lit set.
    void (*update_lights)();
    // The player's ship of a type with its loadout: its id, 0 when none could be made.
    int32_t (*new_player_ship)(uint16_t type, ListNode* loadout);
    // The player's ship's view shake amount (0 none).
    int32_t (*ship_shake)(int32_t ship);
    // The player's ship's cloak (nonzero while on), stealth rating and sensor rating, which the AI's
    // engagement range and the WSO's detection range read.
    int32_t (*ship_cloak_on)(int32_t ship);
    int32_t (*ship_stealth_rating)(int32_t ship);
    int32_t (*ship_sensor_bonus)(int32_t ship);
    // The mission controller: its id, 0 when none could be made.
    int32_t (*new_gamecon)();
    // A named camera: offset in world units, angles in 16-bit angle units (pitch, yaw, roll).
    int32_t (*new_camera)(const char* name, int32_t parent, int32_t target, int32_t type, const int32_t offset[3],
                          const int32_t angles[3]);
    // The chase camera, made on first call.
    int32_t (*get_chasecam)();
    // The viewer object looking through a camera.
    int32_t (*new_viewobj)(int32_t camera);
    // A jump gate for a leaving (positive) or arriving (negated id) subject.
    int32_t (*new_gate)(int32_t subject, int32_t start, int32_t end);
    // The overlays' silence: stops the player's engine sound; silences the looping sounds of attached
    // objects.
    void (*stop_engine_sound)();
    void (*silence_attached_sounds)();
    // The mission controller's status (0 failed, 2 in progress, 3 succeeded) and the wingman's fate it
    // keeps (0 while nothing befell him).
    int32_t (*mission_status)(int32_t gamecon);
    int32_t (*wingman_fate)(int32_t gamecon);
    // The player's ship's top speed now (units per millisecond), and 1 once it has passed through its
    // exit gate, else 0.
    int32_t (*ship_max_speed)(int32_t ship);
    int32_t (*ship_passed_exit_gate)(int32_t ship);
    // The player's ship's system 0 to 9: its status (negative while damaged, 0 or more working); and the
    // item it repairs first (0 to 9 a system, 10 and up a hardpoint by its place in the list, -1 none).
    int32_t (*ship_system_status)(int32_t ship, int32_t system);
    int32_t (*ship_repair_priority)(int32_t ship);
    // The player's ship's selected weapon number (0 to 11), -1 none.
    int32_t (*ship_current_weapon)(int32_t ship);
    // The live player's ship's record, or none for any other id.
    upnship_instance* (*ship_record)(int32_t id);
    // A combat unit's hardpoint ids (none for no hardpoints or no unit).
    ListNode* (*unit_hardpoints)(int32_t unit);
    // An appendage's mounting offset in its owner's frame (units): 1, or 0 (out untouched) when the id
    // is no appendage.
    int32_t (*appendage_offset)(int32_t id, int32_t out[3]);
    // A live combat unit's fields into out: 1, or 0 (out untouched) when the id is not one.
    int32_t (*unit_fields)(int32_t id, SimUnitFields* out);
    // The object that fired a live projectile (its owner), 0 for any other id.
    int32_t (*shooter_of)(int32_t id);
    // The munitions' fire functions by fire kind (firer, weapon, target -> projectile id); none
    // where a kind has none.
    int32_t (*fire_functions[SIM_FIRE_KIND_COUNT])(int32_t firer, int32_t weapon, int32_t target);
    // Scatters the space mission's stardust around the viewer.
    void (*scatter_stardust)();
};
extern SimClassLink sim_class_link;

// Empties the table: no classes are declared and every constructor makes nothing.
void simclasslink_reset();
