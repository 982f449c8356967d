// The HUD: set-up, contacts and the per-frame update.
#pragma once

#include <cstdint>

// The player's current target, 0 none.
extern int32_t player_target_id;

void hud_start();
void hud_end();
void hud_clear_contacts();
// The HUD's per-frame update (inside the overlay callback).
void hud_frame_update();
