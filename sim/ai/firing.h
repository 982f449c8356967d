// Weapon target scoring and weapon effects.
#pragma once

#include <cstdint>

#include "game/utils/readdata.h"

struct shape;

constexpr int WEAPON_FX_NAME_SIZE = 16;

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
// The fire function of each fire kind, none for NULL, DECOY, RECON and CLOAK.
extern WeaponFireFunction fire_function_table[FIRE_KIND_COUNT];

// Sets the weapon tables up and reads the firing tuning.
void weapons_start();
void firing_load();
