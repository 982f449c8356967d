// The HUD: set-up, contacts and the per-frame update.
#include "sim/hud/hudcore.h"

#include "sim/text/simtext.h"

int32_t player_target_id = 0;
int16_t hud_mode = 2;
int32_t target_locked = 0;

// No HUD gauges or contacts exist yet: nothing is set up or cleared.
void hud_start() {}
void hud_clear_contacts() {}
// No contacts are kept yet: a queued object is not taken in, and no sensor pass detects anything.
void hud_add_contact(int32_t, int32_t) {}
int32_t hud_sense_contacts(int32_t, int32_t) { return 0; }

// The mission is over: its timed messages go with it.
void hud_end() { simtext_free_all(); }

// Timed messages age on the frames that draw the scene.
void hud_frame_update() { simtext_expire(); }

// No gauges exist yet: only the timed messages are drawn.
void hud_draw() { simtext_draw(); }

// Without contacts there is nothing to pick or cycle through, and no colours, modes or lock to change.
void hud_pick_target(int32_t) {}
void hud_cycle_target(int32_t) {}
void fast_lock_on() {}
void hud_colour() {}
void hud_toggle() {}
void hud_mode_toggle() {}
// The HUD has no frame-time display yet: nothing to bind, which is no failure.
int32_t register_frame_rate_toggle() { return 1; }
