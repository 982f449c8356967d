// Power, shields and repair of the player's ship.
#pragma once

#include <cstdint>

struct upnship_instance;

// Damaged items still under repair: raised by the ship's damage handling and by hardpoints.
extern int32_t repair_count;
// Set when an item is damaged or finishes repairing; the damage displays and the WSO read it.
extern int32_t damage_changed;

// The ship's power, shields and energy at its creation.
void power_reset(int32_t id, upnship_instance* ship);
// The ship's power and shields for this frame, and its repairs.
void power_update(int32_t id, upnship_instance* ship);
void power_repair_update(int32_t id, upnship_instance* ship);
