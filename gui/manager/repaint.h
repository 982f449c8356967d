// The manager's repaint: rectangles that regions report, cut into per-region parts, put in drawing
// order and painted in five passes through update surfaces, then tidied away.
#pragma once

#include <cstdint>

struct ListNode;
struct manager_instance;

// Frees every update rectangle with its parts and empties the list.
void repaint_free_rects(ListNode* rects);
// Attaches a rectangle covering the whole screen (layer 0, not see-through, no owner).
void repaint_attach_whole_screen(int32_t manager);

// The colour that new update surfaces are cleared to (four bytes blue, green, red, alpha; black by
// default), so that pixels that no region draws show as that colour.
void repaint_set_surface_fill(const uint8_t colour[4]);
void repaint_reset_surface_fill();

int32_t manager_attach_update_struct(int32_t id, intptr_t rect, intptr_t, intptr_t);
int32_t manager_check_update(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t manager_construction(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_draw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_tidy(int32_t id, intptr_t, intptr_t, intptr_t);
