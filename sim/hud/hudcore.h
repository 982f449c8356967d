// The HUD: set-up, contacts and the per-frame update.
#pragma once

#include <cstdint>

// 0 the HUD is off; 1 and 2 the two HUD modes. Starts at 2 and carries over from one mission to the next.
extern int16_t hud_mode;

void hud_start();
void hud_end();
void hud_clear_contacts();
// The HUD's per-frame update (inside the overlay callback).
void hud_frame_update();
// The HUD's draw (from the viewer's HUD draw).
void hud_draw();
