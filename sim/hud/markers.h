// The HUD's markers in the 3D scene: the contact boxes with the lock indicator and the lead indicator,
// and the direction arrows from the screen centre towards contacts off screen or behind the viewer.
#pragma once

#include <cstdint>

#include "sim/hud/gunsight.h"
#include "sim/hud/hudlayout.h"

struct hud_contact;

// Gauge type 101: init clears aim_point; draw takes the box style from the variant.
void contact_boxes_init(uint16_t variant);
void contact_boxes_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
// Gauge type 102: init builds the arrow shapes of the variant.
void direction_arrows_init(uint16_t variant);
void direction_arrows_draw(void* ship, const HudAnchor& anchor, uint16_t variant);

// A contact's box in style 0 (square), 1 (corner brackets) or 2 (cut corners), with the lock
// indicator for the target.
void hud_contact_box(const struct upnship_instance* ship, const hud_contact* contact, int32_t style);
// The lead indicator for the target's contact.
void hud_lead_indicator(const struct upnship_instance* ship, const hud_contact* contact);
// The half-size of a contact's box in pixels.
int32_t hud_box_half_size(const hud_contact* contact, int32_t is_target);
// Tests: as at program start.
void markers_reset();
