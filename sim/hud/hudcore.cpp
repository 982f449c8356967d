// The HUD: set-up, contacts and the per-frame update.
#include "sim/hud/hudcore.h"

#include "sim/text/simtext.h"

int16_t hud_mode = 2;

// No HUD gauges or contacts exist yet: nothing is set up or cleared.
void hud_start() {}
void hud_clear_contacts() {}

// The mission is over: its timed messages go with it.
void hud_end() { simtext_free_all(); }

// Timed messages age on the frames that draw the scene.
void hud_frame_update() { simtext_expire(); }

// No gauges exist yet: only the timed messages are drawn.
void hud_draw() { simtext_draw(); }
