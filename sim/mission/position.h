// Mission placement: the player's ship type and where every team, wave, formation and unit starts.
#pragma once

#include <cstdint>

#include "sim/mission/placelink.h"

struct orbat_formation;

// A point in whole metres.
struct PlacePoint {
    int32_t x, y, z;
};

// The distances of "position.dat" (metres).
struct PositionTable {
    int32_t wave_spacing;      // between waves along z, and the attackers' offset from the defenders
    int32_t formation_spread;  // of a wave's formations around the wave point
    int32_t unit_spread;       // of a formation's units around the formation point
    int32_t half_size;         // H: every point is clamped to -(H - M) .. H - M
    int32_t margin;            // M
    int32_t station_min;       // read by the space stations
    int32_t station_max;
    int32_t first_low;  // start heights of the attackers' first waves on a surface
    int32_t first_high;
    int32_t later_low;  // start heights of the attackers' later waves on a surface
    int32_t later_high;
    int32_t scatter;  // S, of the defenders' first waves
};
constexpr int POSITION_TABLE_VALUES = 12;

// Called by the mission start before the player's ship is made: with the option SHIP_SELECT set, the
// player's ship type becomes the one of the arcade mission of the current turn (a type outside 0 to 4
// or a turn without an arcade mission leaves it as it is).
void position_pick_ship_type(const uint8_t* record);
// Called by the mission start once the player's ship and the mission controller exist and the forces
// are generated: reads "position.dat" on its first call in the run, places the defenders, then the
// attackers, makes the two teams each other's enemy and puts the player (and the wingman) at the
// mission type's start.
void position_mission(const uint8_t* record);

// Reads "position.dat" from the data folder unless it was read already in this run; a missing or
// short file stops.
void position_load_table();

// The point moved by distance along direction row (seed + counter) mod 27, then scattered on each
// axis by up to a fifth of the distance (drawn x, y, z), then clamped.
PlacePoint position_offset(int32_t seed, PlacePoint point, int32_t counter, int32_t distance);
// The point with each coordinate clamped to -(H - M) .. H - M.
PlacePoint position_clamp(PlacePoint point);
// Gives the player's ship the unit type that a recon (10) or research recon (11) mission must scan,
// chosen by the aliens' age.
void position_recon_target(int32_t mission_type);
// The code position_recon_target gives for a mission type and an alien age; -1 for other types.
int32_t position_recon_code(int32_t mission_type, int32_t alien_age);

// The class of a formation: that of its first unit whose kind has one (FORMATION_CLASS_*).
int32_t formation_unit_class(const orbat_formation* formation);
// 1 when the formation holds a transport or an alien carrier.
int32_t formation_has_cargo(const orbat_formation* formation);

// The distances read (all 0 before the first mission of the run).
const PositionTable& position_table();
// Where the defenders stand (metres), kept from one placement to the player's start.
PlacePoint position_defender_centre();

// Tests only: forgets the distances, so that the next mission reads "position.dat" again, and the
// placement state.
void position_reset_for_tests();
