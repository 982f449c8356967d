// AI movement modes: the tuning of "mode_upd.dat" and the per-frame handlers of the twenty modes.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct fileio_file;

// Numbers (1 to 19) of the tuning's values, as kept after reading.
constexpr int32_t MODE_UPD_CRUISE_SPEED = 1;      // percent of max_speed
constexpr int32_t MODE_UPD_ESCAPE_SPEED = 3;      // percent of max_speed
constexpr int32_t MODE_UPD_DEFENCE_LEASH = 4;     // coarse units
constexpr int32_t MODE_UPD_TAILING_DISTANCE = 5;  // world units
constexpr int32_t MODE_UPD_SLOW_DISTANCE = 6;     // world units
constexpr int32_t MODE_UPD_CLOSE_DISTANCE = 7;    // world units
constexpr int32_t MODE_UPD_TAILING_ANGLE = 8;     // angle units
constexpr int32_t MODE_UPD_EVADE_INTERVAL = 10;   // seconds
constexpr int32_t MODE_UPD_GROUND_ALTITUDE = 11;  // world units
constexpr int32_t MODE_UPD_AIM_CONE = 12;         // angle units
constexpr int32_t MODE_UPD_FIGHT_THRESHOLD = 13;
constexpr int32_t MODE_UPD_DESTROYER_THRESHOLD = 14;
constexpr int32_t MODE_UPD_PATROL_LEASH = 15;      // world units
constexpr int32_t MODE_UPD_ARRIVAL_DISTANCE = 16;  // coarse units
constexpr int32_t MODE_UPD_ESCORT_DISTANCE = 17;   // coarse units
constexpr int32_t MODE_UPD_CAPTURE_HEIGHT = 18;    // world units
constexpr int32_t MODE_UPD_TANK_HEIGHT = 19;       // world units
constexpr int32_t MODE_UPD_COUNT = 19;

// Reads "mode_upd.dat" from the data folder the first time it is called; later calls do nothing.
// A missing file stops with "Can't open file %s in %s at %d", a short or bad one with
// "mode_upd.dat - bad or missing value %d".
void mode_upd_load();
// Reads and converts the nineteen values of an open file: 0 on success, else the number (1 to 19)
// of the first value missing or not an integer (the kept values are then unchanged).
int32_t mode_upd_read(fileio_file* file);
// Value number (1 to 19) of the tuning, converted as kept; 0 for another number or before reading.
int32_t mode_upd_value(int32_t number);
// The distances (coarse units) at which a unit has arrived at its point and keeps to its escort.
int32_t arrival_distance();
int32_t escort_distance();

// A movement mode's per-frame handler: the unit's id and its instance.
using AiModeHandler = void (*)(int32_t id, active_instance* unit);
// The handlers of modes 0 to 19 (GATE and LEAVE share one).
extern const AiModeHandler ai_mode_table[AI_MODE_COUNT];
// Runs the handler of the unit's ai_mode; a mode outside 0 to 19 runs nothing.
void ai_mode_run(int32_t id, active_instance* unit);

void mode_none(int32_t id, active_instance* unit);
void mode_ftr(int32_t id, active_instance* unit);
void mode_crui(int32_t id, active_instance* unit);
void mode_esc(int32_t id, active_instance* unit);
void mode_eva(int32_t id, active_instance* unit);
void mode_hold(int32_t id, active_instance* unit);
void mode_ptrl(int32_t id, active_instance* unit);
void mode_esct(int32_t id, active_instance* unit);
void mode_int(int32_t id, active_instance* unit);
void mode_unload(int32_t id, active_instance* unit);
void mode_capt(int32_t id, active_instance* unit);
void mode_gate(int32_t id, active_instance* unit);
void mode_ram(int32_t id, active_instance* unit);
void mode_spin(int32_t id, active_instance* unit);
void mode_gmov(int32_t id, active_instance* unit);
void mode_gint(int32_t id, active_instance* unit);
void mode_gpar(int32_t id, active_instance* unit);
void mode_gfir(int32_t id, active_instance* unit);
void mode_tow(int32_t id, active_instance* unit);

// The steering services the modes call: in space, and low over a moon.
struct ModeSteering {
    int32_t (*to_point)(int32_t id, const int32_t point[3]);
    int32_t (*to_object)(int32_t id, int32_t target);
    int32_t (*rates)(int32_t id, const int32_t angles[3]);
    void (*ground_to_point)(int32_t id, const int32_t point[3]);
    void (*ground_rates)(int32_t id, const int32_t angles[3]);
};
// Tests: steering services in place of the real ones (none puts the real ones back).
void mode_upd_steering_for_tests(const ModeSteering* steering);
// Tests: forget the tuning, so that the next mode_upd_load reads the file again.
void mode_upd_reset_for_tests();
