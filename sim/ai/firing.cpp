// Weapon target scoring and weapon effects.
#include "sim/ai/firing.h"

// No weapon effects exist yet: there are no tables to set up or read.
void weapons_start() {}
void firing_load() {}

// No weapon effects are read yet: every row is empty and no fire kind has a function.
weapon_fx_row weapon_fx[WEAPON_COUNT] = {};
WeaponFireFunction fire_function_table[FIRE_KIND_COUNT] = {};
