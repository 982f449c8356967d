// Drawing and text of regions: the region's share of the manager's passes (its graphic in the image
// pass, its text in the text pass) and its text storage.
#pragma once

#include <cstdint>

struct region_instance;
struct gui_text_record;

// The region's text record, made when missing: no text, position 0, 0, white, in the region's area.
gui_text_record* region_text_record(region_instance* r);

int32_t region_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t);
int32_t region_set_text(int32_t id, intptr_t text, intptr_t, intptr_t);
int32_t region_get_text_handler(int32_t id, intptr_t, intptr_t, intptr_t);
