// The wingman: class wingman (parent innership), the hired ship that flies beside the player's ship
// with the figures of a player ship type, obeys the player's commands with a radio line for each,
// fights by the weapon target scoring, repairs itself and leaves a hulk when it dies.
#pragma once

#include <cstdint>

#include "game/utils/readdata.h"

struct class_record;

// The player's commands (the wingman's order codes): no orders, break and fight, cover me (also the
// order given at creation), status report, help me, leave the battle, attack my target, continue.
constexpr int32_t WINGMAN_NO_ORDERS = 0;
constexpr int32_t WINGMAN_BREAK = 100;
constexpr int32_t WINGMAN_COVER = 101;
constexpr int32_t WINGMAN_STATUS = 102;
constexpr int32_t WINGMAN_HELP = 103;
constexpr int32_t WINGMAN_GATE_OUT = 104;
constexpr int32_t WINGMAN_MY_TARGET = 105;
constexpr int32_t WINGMAN_CONTINUE = 106;

// What a command makes the wingman do when it re-thinks.
enum WingmanPlan : int32_t {
    WINGMAN_PLAN_KEEP,            // keep the current mode
    WINGMAN_PLAN_FIGHT_FIRST,     // fight the first of its targets
    WINGMAN_PLAN_ESCORT,          // escort the player's ship
    WINGMAN_PLAN_LEAVE,           // leave the battle through a jump gate
    WINGMAN_PLAN_FIGHT_ARGUMENT,  // fight the command's argument
};
WingmanPlan wingman_command_plan(int32_t command);

// The status report's figure: (strength x 100 + value / 2) / value as an unsigned 16-bit number;
// 0 for a value of 0 or less (nothing to divide by) and for a negative strength.
uint16_t wingman_status_percent(int32_t strength, int32_t value);
// The radio line that answers a command (0 none); the status report's line goes by the strength:
// 73 from 67 per cent, 74 from 34 to 66, 75 at 33 or less.
int32_t wingman_command_line(int32_t command, int32_t strength, int32_t value);

// The figures a wingman takes from its player ship record.
struct WingmanFigures {
    int32_t max_speed;
    int32_t agility;
    int32_t strength;  // also the value
};
WingmanFigures wingman_figures(const player_ship_record& record);

// The hardpoints (all of kind 0, at fixed offsets in metres) and the engine sound by ship type.
constexpr int WINGMAN_HARDPOINT_COUNT = 3;
extern const int16_t wingman_hardpoint_offsets[WINGMAN_HARDPOINT_COUNT][3];
struct WingmanArmament {
    int32_t weapon[WINGMAN_HARDPOINT_COUNT];
    const char* engine_sound;
};
// The ship type's armament, or none for a type outside 0 to 4.
const WingmanArmament* wingman_armament(int32_t ship_type);

// What a dying wingman leaves.
enum WingmanHulk : int32_t {
    WINGMAN_HULK_NONE,
    WINGMAN_HULK_FALLING,   // wreckage of kind 1 for 100 s
    WINGMAN_HULK_DRIFTING,  // wreckage of kind 2 for 8 to 12 s
};
// The hulk of a wingman at a depth in front of the viewer (view z), on a surface mission or in
// space, at a height, with its id: none behind the viewer; on a surface a falling hulk when it is
// lower than 512000, or lower than 1024000 and its id is not a multiple of 3; else a drifting one.
WingmanHulk wingman_hulk(int32_t depth, int32_t surface, int32_t height, int32_t id);
// Whether the death flash is made: not when the wingman is 512000 or more behind the viewer.
bool wingman_death_flash(int32_t depth);

// The decision when the wingman re-thinks: leaving it keeps; an evasion with its attacker close
// behind goes on; a target that scores above the fight threshold of "mode_upd.dat" (doubled under
// "attack my target") is fought; otherwise the command's plan is followed.
void wingman_choose_mode(int32_t id);

// Where the wingman's radio lines go: queued for the radio, or said at once. Tests put recorders in
// place (none puts the radio's own back).
struct WingmanRadio {
    void (*cue)(int32_t line);
    void (*play_now)(int32_t line);
};
void wingman_radio_for_tests(const WingmanRadio* radio);

// Makes the wingman of a player ship type at the origin, escorting the player's ship: its id, or 0.
int32_t new_wingman(int32_t ship_type);
// Puts the wingman (wingman_id) at a position (world units) with angles (pitch, yaw, roll); nothing
// when there is no wingman.
void place_wingman(const int32_t position[3], const int32_t angles[3]);
// The player's ship placement's part: when a wingman is hired, it is put 200 m to the right, 10 m
// up and 30 m back (world axes) from the player's position, with the player's angles.
void place_wingman_beside(const int32_t player_position[3], const int32_t angles[3]);
// Declares class wingman (parent innership) and binds its selectors.
void declare_wingman_class();
class_record* wingman_class();
