// Weapon target scoring and weapon effects.
#include "sim/ai/firing.h"

// No weapon effects exist yet: there are no tables to set up or read.
void weapons_start() {}
void firing_load() {}
