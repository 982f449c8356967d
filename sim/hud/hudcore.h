// The HUD: set-up, contacts and the per-frame update.
#pragma once

void hud_start();
void hud_end();
void hud_clear_contacts();
// The HUD's per-frame update (inside the overlay callback).
void hud_frame_update();
