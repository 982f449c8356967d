// Weapon target scoring and weapon effects.
#pragma once

// Sets the weapon tables up and reads the firing tuning.
void weapons_start();
void firing_load();
