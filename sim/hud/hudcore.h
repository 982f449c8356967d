// The HUD: set-up, contacts and the per-frame update.
#pragma once

#include <cstdint>

// The player's target (0 none).
extern int32_t player_target_id;
// 1 once the WSO's lock on the player's target is complete.
extern int32_t target_locked;
// 0 the HUD is off; 1 and 2 the two HUD modes. Starts at 2 and carries over from one mission to the next.
extern int16_t hud_mode;

void hud_start();
void hud_end();
void hud_clear_contacts();
// Queues an object as a contact (flags: 7 a unit, 1 a missile), taken in at the next frame update.
void hud_add_contact(int32_t id, int32_t flags);
// The sensor pass over the contacts: with blind set every detected flag is cleared, otherwise each is
// set by wso_detect for the ship; 1 when a contact turned from undetected to detected.
int32_t hud_sense_contacts(int32_t ship, int32_t blind);
// The HUD's per-frame update (inside the overlay callback).
void hud_frame_update();

// The HUD's input operations: pick the nearest contact of a kind (0 any, 1 enemy, 3 attacking the
// player), cycle through the contacts (4 next, 5 previous), the fast lock-on, the next colour pair,
// the next HUD mode and the unused mode toggle.
void hud_pick_target(int32_t kind);
void hud_cycle_target(int32_t kind);
void fast_lock_on();
void hud_colour();
void hud_toggle();
void hud_mode_toggle();
// Binds the HUD's frame-time action; 1 on success.
int32_t register_frame_rate_toggle();
// The HUD's draw (from the viewer's HUD draw).
void hud_draw();
