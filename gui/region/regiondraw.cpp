// Drawing and text of regions: the region's share of the manager's passes (its graphic in the image
// pass, its text in the text pass) and its text storage.
#include "gui/region/regiondraw.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "graphics/surface/surface.h"
#include "gui/core/guiresult.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

namespace {
constexpr uint8_t full_byte = 255;

// Replaces the text buffer by a cleared one of size + 1 characters.
void replace_buffer(region_instance* r, size_t size)
{
    if (r->text_buf)
        block_free(r->text_buf, static_cast<size_t>(r->text_buf_size) + 1);
    r->text_buf = static_cast<char*>(block_alloc_zeroed(size + 1));
    if (!r->text_buf)
        stop("%s - can't block_alloc string at line %d", "sregion", __LINE__);
    r->text_buf_size = static_cast<int32_t>(size);
}

void draw_graphic(const region_instance* r, const gui_draw_part* part)
{
    if (const int32_t graphic = gui_ref_id(r->graphic))
        send_message2(graphic, gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(render_target),
                      reinterpret_cast<intptr_t>(part));
}

// The text, placed in the drawing surface: moved by the part's place in the region and in the surface,
// in a rectangle that runs from the text's start to the region's right edge.
void draw_text(const region_instance* r, const gui_draw_part* part)
{
    const int32_t font = gui_ref_id(r->font);
    if ((r->gui_flags & GF_GRAYED) || !font || !r->text || !r->text->text)
        return;
    gui_rect room = {r->area.x, r->area.y, r->area.w - r->text->x, r->area.h};
    gui_text_record request = *r->text;
    request.x = r->text->x - part->x + part->surface_x;
    request.y = r->text->y - part->y + part->surface_y;
    request.area = &room;
    send_message1(font, gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request));
}
}  // namespace

gui_text_record* region_text_record(region_instance* r)
{
    if (!r->text) {
        r->text = static_cast<gui_text_record*>(block_alloc_zeroed(sizeof(gui_text_record)));
        if (!r->text)
            stop("%s - can't block_alloc string at line %d", "sregion", __LINE__);
        r->text->area = &r->area;
        std::memset(r->text->colour, full_byte, sizeof r->text->colour);
    }
    return r->text;
}

int32_t region_draw_gui(int32_t id, intptr_t part_word, intptr_t pass, intptr_t)
{
    const region_instance* const r = region_of(id);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!r || !part)
        return 0;
    if (pass == GUI_PASS_IMAGES)
        draw_graphic(r, part);
    else if (pass == GUI_PASS_TEXTS)
        draw_text(r, part);
    return id;
}

int32_t region_set_text(int32_t id, intptr_t text_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    if (const auto* const text = reinterpret_cast<const char*>(text_word)) {
        const size_t length = std::strlen(text);
        // A region without a buffer gets one, whatever its recorded size.
        if (!r->text_buf || length > static_cast<size_t>(r->text_buf_size))
            replace_buffer(r, length);
        std::memmove(r->text_buf, text, length + 1);
    } else {
        replace_buffer(r, 0);
    }
    region_text_record(r)->text = r->text_buf;
    r->gui_flags |= GF_REDRAW;
    return id;
}

int32_t region_get_text_handler(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    return gui_return_pointer(r ? r->text_buf : nullptr);
}
