// The player's ship's weapons and equipment: the loadout, weapon choice and fire, decoys, the cloak,
// the sensor sweep and the capture harpoon.
#pragma once

#include <cstdint>

struct class_record;
struct upnship_instance;

// Binds the weapon and equipment handlers of the player's ship's class.
void upnweapons_declare(class_record* klass);
// The equipment's step of the ship's update: the cloak's drain, the sensor pass and the held object.
void upnweapons_update(int32_t id, upnship_instance* ship);
