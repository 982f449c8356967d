// The HUD: set-up, contacts and the per-frame update.
#include "sim/hud/hudcore.h"

int32_t player_target_id = 0;

// No HUD exists yet: no contacts are kept and nothing is set up, updated or freed.
void hud_start() {}
void hud_end() {}
void hud_clear_contacts() {}
void hud_frame_update() {}
