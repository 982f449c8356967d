// The HUD: set-up, contacts and the per-frame update.
#include "sim/hud/hudcore.h"

int32_t player_target_id = 0;

// No HUD exists yet: no contacts are kept and nothing is set up, updated or freed.
void hud_start() {}
void hud_end() {}
void hud_clear_contacts() {}
void hud_frame_update() {}

// Without contacts there is nothing to pick or cycle through, and no colours, modes or lock to change.
void hud_pick_target(int32_t) {}
void hud_cycle_target(int32_t) {}
void fast_lock_on() {}
void hud_colour() {}
void hud_toggle() {}
void hud_mode_toggle() {}
// The HUD has no frame-time display yet: nothing to bind, which is no failure.
int32_t register_frame_rate_toggle() { return 1; }
