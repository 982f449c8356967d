// AI movement modes: the tuning of the mode table.
#pragma once

// Reads the movement-mode tuning.
void mode_upd_load();
