// Power, shields and repair of the player's ship.
#include "sim/control/power.h"

// No repairs run yet: the count is only raised.
int32_t repair_count = 0;
int32_t damage_changed = 0;

// The ship keeps the power and shields it was made with, and nothing repairs itself yet.
void power_reset(int32_t, upnship_instance*) {}
void power_update(int32_t, upnship_instance*) {}
void power_repair_update(int32_t, upnship_instance*) {}
