// C_shrink: the load-out screen's drag cursor, which draws its graphic shrunk to the cursor's own size.
#include "game/screens/cshrink.h"

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "graphics/core/driver.h"
#include "graphics/surface/surface.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "gui/region/regiondraw.h"
#include "gui/widgets/cursor.h"

// Draws a cursor's graphic scaled to the size of its region. The draw handler passes the region
// and graphic to draw_scaled_graphic, which renders the graphic at its own size on one temporary
// surface, stretches it onto a second, and copies the part being redrawn to render_target. The
// class derives from cursor_class, which must be declared first, and leaves the other passes to
// it.
class_record* c_shrink_class = nullptr;

namespace {
constexpr uint8_t CLEAR_OPAQUE[4] = {0, 0, 0, 255};  // blue, green, red, alpha
constexpr uint8_t CLEAR_SEE_THROUGH[4] = {0, 0, 0, 0};
constexpr uint32_t KEYED_COPY = 1;
constexpr int32_t AREA_WORDS = 4;

// Clears every row from 0 to height - 1 so that areas the graphic or the stretch doesn't cover
// hold a known colour. Gives null on failure; otherwise the caller must free the surface.
sSurface* make_surface(int32_t width, int32_t height, bool trans)
{
    sSurface* const surface = create_surface(trans ? SURFACE_COLOUR_KEY : 0, width, height, 0, 0, 0, nullptr, nullptr);
    if (surface)
        driver_slots.drv_fill_rows(surface, 0, 0, height - 1, trans ? CLEAR_SEE_THROUGH : CLEAR_OPAQUE);
    return surface;
}
}  // namespace

// width and height size the slot, while the blit rectangle says where in it the stretched picture
// goes. An empty graphic or slot, or a null part, draws nothing.
void draw_scaled_graphic(int32_t graphic, int32_t region, const gui_draw_part* part, int32_t width, int32_t height,
                         int32_t blit_x, int32_t blit_y, int32_t blit_w, int32_t blit_h, bool trans,
                         const int32_t* overlays, int32_t overlay_count)
{
    int32_t area[AREA_WORDS] = {};
    send_message1(graphic, gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(area));
    const int32_t picture_w = area[2], picture_h = area[3];
    if (picture_w <= 0 || picture_h <= 0 || width <= 0 || height <= 0 || !part)
        return;
    sSurface* const picture = make_surface(picture_w, picture_h, trans);
    sSurface* const slot = make_surface(width, height, trans);
    if (picture && slot) {
        // Describes the full picture with its surface origin at 0, 0, so the graphic is drawn
        // whole even when only a part of the region is being redrawn.
        gui_draw_part whole = {region, 0, 0, picture_w, picture_h, 0, 0, part->see_through, part->layer};
        send_message2(graphic, gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(picture),
                      reinterpret_cast<intptr_t>(&whole));
        stretch_surface_rect(picture, 0, 0, picture_w, picture_h, slot, blit_x, blit_y, blit_w, blit_h);
        // Overlays are drawn straight onto render_target with the caller's part, before the slot
        // is copied there; ids of 0 are skipped.
        for (int32_t i = 0; i < overlay_count; ++i)
            if (overlays[i])
                send_message2(overlays[i], gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(render_target),
                              reinterpret_cast<intptr_t>(part));
        // Only the requested part is copied, with part->x and part->y used as slot coordinates, so
        // the slot should match the region's size.
        copy_surface_rect(slot, part->x, part->y, part->w, part->h, render_target, part->surface_x, part->surface_y,
                          trans ? KEYED_COPY : 0);
    }
    // Tested separately, because one surface may have been made when the other failed.
    if (picture)
        free_surface(picture);
    if (slot)
        free_surface(slot);
}

class_record* c_shrink_declare_class()
{
    gui_selectors_lookup();
    c_shrink_class = new_class(sizeof(class_record), "C_shrink", sizeof(cursor_instance), cursor_class);
    if (!c_shrink_class)
        STOP_HERE();
    declare_method(c_shrink_class, "GUI_draw_gui", 3, c_shrink_draw_gui);
    return c_shrink_class;
}

int32_t c_shrink_draw_gui(int32_t id, intptr_t part_word, intptr_t pass, intptr_t)
{
    const region_instance* const r = region_of(id);
    const int32_t graphic = r ? gui_ref_id(r->graphic) : 0;
    // Without a region or graphic, or in any pass but the image pass, the cursor class does the
    // drawing.
    if (pass != GUI_PASS_IMAGES || !graphic)
        return call_inherited2(cursor_class, id, part_word, pass);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    // The blit rectangle fills the slot, so a graphic of 100 by 50 in a region of 40 by 20 is
    // drawn at 40 by 20; the proportions follow the region, not the graphic.
    draw_scaled_graphic(graphic, id, part, r->area.w, r->area.h, 0, 0, r->area.w, r->area.h,
                        (r->gui_flags & GF_TRANS) != 0, nullptr, 0);
    return id;
}
