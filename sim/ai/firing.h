// Weapon target scoring and weapon effects: the AI's choice of a target for each hardpoint, the
// weapon effects table of "weaponfx.dat" and the fire functions by fire kind.
#pragma once

#include <cstdint>

#include "game/utils/readdata.h"

struct ListNode;
struct shape;
struct fileio_file;

// The scoring weights of "firing.dat", in file order (weight n is firing_weights[n - 1]).
constexpr int FIRING_WEIGHT_COUNT = 14;
extern int32_t firing_weights[FIRING_WEIGHT_COUNT];
// The weight numbers.
constexpr int WEIGHT_RANGE_20 = 1;
constexpr int WEIGHT_RANGE_40 = 2;
constexpr int WEIGHT_RANGE_60 = 3;
constexpr int WEIGHT_RANGE_100 = 4;
constexpr int WEIGHT_RANGE_150 = 5;
constexpr int WEIGHT_PLAYER_CLOSE = 6;
constexpr int WEIGHT_PLAYER_DISTANCE = 7;  // metres in the file, kept in world units
constexpr int WEIGHT_TARGETS_US = 8;
constexpr int WEIGHT_CHOSEN_ALREADY = 9;
constexpr int WEIGHT_NEW_TARGET = 10;
constexpr int WEIGHT_ORDERED_TARGET = 11;
constexpr int WEIGHT_TARGETS_DEFENDED = 12;
constexpr int WEIGHT_ATTACKS_DEFENDED = 13;

// The highest score of the last firing_choose_targets (-1 when nothing was found).
extern int16_t best_target_score;

// Flag word A: the projectile's draw flags (with 2 added).
constexpr uint32_t FX_A_LIGHT = 8;  // letter L
// Flag word B.
constexpr uint32_t FX_B_FACES_VIEWER = 1;  // letter F: faces the viewer and spins
constexpr uint32_t FX_B_A = 2;             // letter A
constexpr uint32_t FX_B_ANIMATED = 4;      // letter T: animated texture
// Trail kinds: the colour of the impact flash, or a shock wave.
constexpr int16_t TRAIL_NONE = -1;
constexpr int16_t TRAIL_YELLOW = 1;
constexpr int16_t TRAIL_WAVE = 7;

constexpr int WEAPON_FX_NAME_SIZE = 16;
// Characters kept of a row's name (the rest of the field is the terminator and padding).
constexpr int WEAPON_FX_NAME_LENGTH = 13;

// One weapon's effects.
struct weapon_fx_row {
    char name[WEAPON_FX_NAME_SIZE];  // a shape file name, or "NATIONAL" for the owner's team colour
    shape* projectile_shape;         // loaded ahead by the classes that mount the weapon
    uint32_t flags_a;
    uint32_t flags_b;
    int32_t first_sound;   // sound handle of the fire sound, 0 none
    int32_t second_sound;  // sound handle of the projectile's launch loop, 0 none
    uint8_t colour[4];     // blue, green, red, alpha: the launch light
    int16_t trail;
    int16_t flash_size;  // the impact flash's size, 0 none
};

// The weapon effects, one row per weapon number.
extern weapon_fx_row weapon_fx[WEAPON_COUNT];

// Fire functions: (firer id, weapon number, target id) -> the new projectile's id, 0 when nothing
// was launched.
using WeaponFireFunction = int32_t (*)(int32_t firer, int32_t weapon, int32_t target);
constexpr int FIRE_KIND_COUNT = 10;
// Kinds with a fire function: ROTARY to HARPCAPT.
constexpr int FIRE_KIND_FIRST_INSTALLED = FIRE_ROTARY;
constexpr int FIRE_KIND_LAST_INSTALLED = FIRE_HARPCAPT;
// The fire function of each fire kind, none for NULL, DECOY, RECON and CLOAK.
extern WeaponFireFunction fire_function_table[FIRE_KIND_COUNT];

// Reads "firing.dat" from the data folder; a missing or short file stops the program.
void firing_load();
// Reads "weaponfx.dat" and installs the fire functions; 1.
int32_t weapons_start();
// Reads the 34 rows of weapon effects from an open file into weapon_fx; a short file or an unknown
// trail word stops the program.
void weapons_load_fx(fileio_file* file);

// Gives the unit a new targets list, one entry per hardpoint (0 where nothing was found); the best
// score found, -1 when the unit has no hardpoint list, 0 when the id is not a combat unit.
int16_t firing_choose_targets(int32_t unit);
// The best target for one hardpoint, 0 when none; previous is the unit's targets of the last round.
int32_t firing_pick_target(int32_t unit, int32_t hardpoint, const ListNode* previous);
// A candidate's score for a weapon (0 or more), or -1 when the candidate is not eligible.
int16_t firing_score_target(int32_t unit, int32_t candidate, int32_t weapon, const ListNode* previous);

// A weapon's reach: speed times lifetime, in world units; 0 for a weapon number out of the table.
int64_t weapon_reach(int32_t weapon);

// Tests: clears the weights, the effects, the fire functions and the best score.
void firing_reset_for_tests();
