// C_shrink: the load-out screen's drag cursor, which draws its graphic shrunk to the cursor's own size.
#pragma once

#include <cstdint>

struct class_record;

extern class_record* c_shrink_class;

// Declares C_shrink (after sCursor) with its drawing.
class_record* c_shrink_declare_class();

int32_t c_shrink_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t);

// Draws a graphic scaled into a rectangle of a size of its own and puts the result onto the render
// target through the part (see-through pixels stay see-through when trans is set). Shared with the
// weapon slots' drawing.
struct gui_draw_part;
void draw_scaled_graphic(int32_t graphic, int32_t region, const gui_draw_part* part, int32_t width, int32_t height,
                         int32_t blit_x, int32_t blit_y, int32_t blit_w, int32_t blit_h, bool trans,
                         const int32_t* overlays, int32_t overlay_count);
