// The instance records of the sim object classes owmobile, owobject and active, and the order and
// movement-mode codes: the flight's AI reads and moves units through them, and the sim classes
// extend them.
#pragma once

#include <cstdint>

#include "engine/world/world.h"

struct ListNode;
struct shape;

// Order codes that controllers give and units hold. Orders 2, 10 and 15 carry an owned position
// block (three signed 32-bit values) in order_arg.
constexpr int32_t ORDER_OWNED_POSITION = 2;
constexpr int32_t ORDER_MOVE = 10;
constexpr int32_t ORDER_DFND = 11;
constexpr int32_t ORDER_INT = 12;
constexpr int32_t ORDER_ENG = 13;
constexpr int32_t ORDER_CAPT = 14;
constexpr int32_t ORDER_OWNED_POSITION_2 = 15;
constexpr int32_t ORDER_UNLOAD = 17;
constexpr int32_t ORDER_HOLD = 18;

// Movement modes 0 to 19 (ai_mode). Modes 2, 6 and 14 carry an owned position block in mode_arg.
constexpr int32_t MODE_NONE = 0;
constexpr int32_t MODE_FTR = 1;
constexpr int32_t MODE_CRUI = 2;
constexpr int32_t MODE_ESC = 3;
constexpr int32_t MODE_EVA = 4;
constexpr int32_t MODE_HOLD = 5;
constexpr int32_t MODE_PTRL = 6;
constexpr int32_t MODE_ESCT = 7;
constexpr int32_t MODE_INT = 8;
constexpr int32_t MODE_UNLOAD = 9;
constexpr int32_t MODE_CAPT = 10;
constexpr int32_t MODE_GATE = 11;
constexpr int32_t MODE_RAM = 12;
constexpr int32_t MODE_SPIN = 13;
constexpr int32_t MODE_GMOV = 14;
constexpr int32_t MODE_GINT = 15;
constexpr int32_t MODE_GPAR = 16;
constexpr int32_t MODE_GFIR = 17;
constexpr int32_t MODE_LEAVE = 18;
constexpr int32_t MODE_TOW = 19;
constexpr int32_t AI_MODE_COUNT = 20;

struct owmobile_instance : mobile_instance {
    uint16_t shared_draw;   // 1: the shape's shared draw state will do; 0: a private one is needed
    Vector3 view_position;  // relative to the viewer in its axes (x right, y up, z ahead), units
    int32_t screen_x;       // pixel position of the centre on the 3D view
    int32_t screen_y;
};

struct owobject_instance : owmobile_instance {
    int32_t agility;       // turning ability (flight control allows agility x frame_ms x 4 a frame)
    ListNode* appendages;  // appendage ids, newest first; none until the first new_appendage
};

struct active_instance : owobject_instance {
    int32_t type_index;    // row of the class's type table
    int32_t team;          // 1 to 7, 0 none
    int32_t parent;        // the commanding controller
    uint32_t age;          // milliseconds since the last re-think
    int32_t order;         // order code, 0 none
    intptr_t order_arg;    // an object id, or an owned position block for orders 2, 10, 15
    int32_t ai_mode;       // movement mode 0 to 19
    intptr_t mode_arg;     // an object id, or an owned position block for modes 2, 6, 14
    ListNode* hardpoints;  // hardpoint ids, newest first; none until the first new_hardpoint
    ListNode* targets;     // target ids, the main one first
    uint32_t rethink;      // re-think counter of the order road
    Vector3 map_position;  // metres, in the tactical map's space
    int32_t map_screen_x;  // pixel position on the map
    int32_t map_screen_y;
    int32_t on_map;         // 1 when the last draw_map put the unit inside the map window
    int32_t max_speed;      // units per millisecond
    int32_t fine_speed;     // tenths of units per millisecond
    int16_t desired_speed;  // what the current movement mode asks for
    int32_t* mode_angles;   // owned block of three angles of an escape or evasion, or none
    int16_t mode_timer;     // milliseconds left of a mode's manoeuvre
    int16_t class_timer;    // a timer of the unit's own class
    int16_t gate_timer;     // milliseconds until the unit jumps out, 0 while not leaving
    int32_t primary;        // 1 for one of the mission's primary objects
    int32_t angles_mode;    // the mode (ESC or EVA) whose angles mode_angles holds
};

// The player's ship's systems 0 to 9, its shield quarters and its powered systems.
constexpr int SHIP_SYSTEM_COUNT = 10;
constexpr int SHIELD_QUARTER_COUNT = 4;
constexpr int POWERED_SYSTEM_COUNT = 3;
constexpr int SHIP_PRESET_COUNT = 3;

// The player's ship (class upnship; class ship adds no fields to active). The power and repair
// fields are the power module's, the weapon and equipment fields those of the ship's weapons.
struct upnship_instance : active_instance {
    int32_t demanded_speed;                        // what the pilot asks for, 0 to max_speed
    int32_t demanded_rates[3];                     // flight control's rotation demands
    int16_t repair_priority;                       // the item repaired first: 0-9 a system, 10 on a hardpoint, -1 none
    int32_t system_state[SHIP_SYSTEM_COUNT];       // 0 or more working, negative damaged
    int32_t preset[SHIP_PRESET_COUNT];             // the values of the flight's preset actions
    uint16_t power_total;                          // power units to share
    uint16_t power_level[POWERED_SYSTEM_COUNT];    // 0 to 8 for weapon energy, shields, engines; 4 neutral
    uint16_t power_free;                           // units given to no system
    uint16_t power_lock[POWERED_SYSTEM_COUNT];     // 1 while a system's level is locked
    int16_t power_selected;                        // the selected system, -1 none
    int16_t shield_quarter[SHIELD_QUARTER_COUNT];  // 0 fore, 1 port, 2 starboard, 3 aft
    int16_t shield_hit_timer[SHIELD_QUARTER_COUNT];  // ms a quarter shows that it was hit
    int16_t weapon_energy;                           // for energy weapons and the harpoon's hold
    int16_t sensor_bonus;                            // the type's sensor number + 2 per sensor item
    int16_t stealth_rating;
    int32_t exit_gate;       // the jump gate the ship leaves through, 0 while not leaving
    int32_t gated_out;       // 1 once the ship has passed its exit gate
    int16_t current_weapon;  // the selected weapon 0 to 11, -1 none
    ListNode* weapon_list;   // the weapon numbers carried, each once, newest first
    int16_t decoys_left;
    int16_t eject_timer;       // ms in which a second eject command ejects
    int32_t sweep_target;      // the object a sensor sweep scans, 0 none
    int16_t recon_type;        // the unit type this mission's recon must scan, -1 none
    int32_t held_object;       // the object the capture harpoon holds, 0 none
    int32_t sweep_timer;       // ms the sweep still needs; negative once complete
    int16_t sensor_countdown;  // frames until the next sensor pass
    Vector3 enemy_position;    // view position of the last other-team contact a radar drew
    uint16_t side_team;        // the team of the controller given at placement
    int32_t altitude_m;        // height above the ground in metres (the HUD's height gauge)
    int32_t climb_rate;
    int32_t cloak_device;  // the cloaking device's hardpoint, 0 none
    int32_t cloak_on;      // 1 while cloaked
    int16_t death_timer;   // ms until the dying ship blows up; 0 while alive
    int32_t engine_sound;  // looping sound instances, 0 none
    int32_t boost_sound;
    float boost_level;  // 0 to 1: how far the speed exceeds max_speed
    struct shape* normal_shape;
    struct shape* cloaked_shape;
    int32_t dead;           // 1 once death has run
    int32_t shake;          // view shake amount, decays by frame_ms a frame
    int32_t boost_request;  // 1 when turbo was sent this frame
};
