// AI movement modes: the tuning of the mode table.
#pragma once

#include <cstdint>

// Reads the movement-mode tuning.
void mode_upd_load();
// The number of the tuning's aim cone (angle units).
constexpr int32_t MODE_UPD_AIM_CONE = 12;
// Value number (1 to 19) of the movement-mode tuning, converted as kept.
int32_t mode_upd_value(int32_t number);
