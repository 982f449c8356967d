// The manager's repaint: rectangles that regions report, cut into per-region parts, put in drawing
// order and painted in five passes through update surfaces, then tidied away.
#include "gui/manager/repaint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/manager/manager.h"
#include "gui/region/region.h"

namespace {
constexpr uint8_t black[4] = {0, 0, 0, 255};
constexpr int32_t PALETTE_ENTRIES = 256;

// The bytes here set what the unpainted pixels of a partial rectangle look like, because
// fill_surface clears a new surface with them before the parts are drawn.
struct RepaintState {
    uint8_t surface_fill[4] = {0, 0, 0, 255};
};
RepaintState repaint;

// Setting parts back to null matters: add_part makes a new list when it finds null, and
// manager_construction and manager_draw skip a rectangle without one.
void free_parts(gui_update_rect* rect)
{
    if (!rect->parts)
        return;
    while (void* const part = list_pop_front(rect->parts))
        block_free(part, sizeof(gui_draw_part));
    list_destroy(rect->parts);
    rect->parts = nullptr;
}

void free_rect(gui_update_rect* rect)
{
    free_parts(rect);
    block_free(rect, sizeof(gui_update_rect));
}

// The list is a ring closed by its head node, so the walk ends on coming back to the head. Callers
// get a copy of the pointers and may therefore unlink and free the current record while looping,
// as manager_tidy does.
std::vector<gui_update_rect*> rects_of(const ListNode* rects)
{
    std::vector<gui_update_rect*> out;
    if (rects)
        for (const ListNode* node = rects->next; node != rects; node = node->next)
            out.push_back(static_cast<gui_update_rect*>(node->item));
    return out;
}

std::vector<gui_draw_part*> parts_of(const gui_update_rect* rect)
{
    std::vector<gui_draw_part*> out;
    if (rect->parts)
        for (const ListNode* node = rect->parts->next; node != rect->parts; node = node->next)
            out.push_back(static_cast<gui_draw_part*>(node->item));
    return out;
}

bool contains(const gui_update_rect& outer, const gui_update_rect& inner)
{
    // Shared edges count as inside: an outer span of x 0, w 100 contains an inner one of x 90, w
    // 10. The sums are made in 64 bits so that large coordinates cannot overflow.
    return inner.x >= outer.x && inner.y >= outer.y && int64_t{inner.x} + inner.w <= int64_t{outer.x} + outer.w &&
           int64_t{inner.y} + inner.h <= int64_t{outer.y} + outer.h;
}

bool same_place(const gui_update_rect& a, const gui_update_rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The region takes part in the rectangle unless it lies below an opaque owner's layer; regions with a
// negative layer (tooltips and cursors) take part everywhere.
bool takes_part(const gui_update_rect& rect, int32_t layer)
{
    // With an opaque rectangle of layer 5, a region on layer 3 is left out, while those on layers
    // 5, 7 and -1 take part.
    return rect.see_through || layer >= rect.layer || layer < 0;
}

// The part is the overlap of region and rectangle, kept in two coordinate systems. For a region at
// x 100, w 50 and a rectangle at x 120, w 100 the overlap runs from 120 to 150, giving part x 20
// (from the region's edge), surface_x 0 (from the rectangle's edge) and w 30.
void add_part(gui_update_rect* rect, int32_t region, const region_instance* r)
{
    const int64_t left = std::max<int64_t>(r->area.x, rect->x);
    const int64_t top = std::max<int64_t>(r->area.y, rect->y);
    const int64_t right = std::min<int64_t>(int64_t{r->area.x} + r->area.w, int64_t{rect->x} + rect->w);
    const int64_t bottom = std::min<int64_t>(int64_t{r->area.y} + r->area.h, int64_t{rect->y} + rect->h);
    // Areas that merely touch, or an area of zero size, give no part.
    if (right <= left || bottom <= top)
        return;
    auto* const part = static_cast<gui_draw_part*>(block_alloc_zeroed(sizeof(gui_draw_part)));
    if (!part)
        STOP_HERE();
    part->region = region;
    part->x = static_cast<int32_t>(left - r->area.x);
    part->y = static_cast<int32_t>(top - r->area.y);
    part->w = static_cast<int32_t>(right - left);
    part->h = static_cast<int32_t>(bottom - top);
    part->surface_x = static_cast<int32_t>(left - rect->x);
    part->surface_y = static_cast<int32_t>(top - rect->y);
    part->see_through = (r->gui_flags & GF_TRANS) ? 1 : 0;
    part->layer = r->layer;
    if (!rect->parts)
        rect->parts = list_create();
    list_push_back(part, rect->parts);
}

// Drawing order: ascending layer, parts of one layer in the order they were added, negative layers
// (tooltips and cursors) last.
void sort_parts(gui_update_rect* rect)
{
    std::vector<gui_draw_part*> parts = parts_of(rect);
    std::stable_sort(parts.begin(), parts.end(), [](const gui_draw_part* a, const gui_draw_part* b) {
        const bool a_last = a->layer < 0;
        const bool b_last = b->layer < 0;
        // Layers 2, -1, 0, 2 come out as 0, 2, 2, -1. The sort has to be stable, or two regions on
        // one layer could swap places between frames.
        if (a_last != b_last)
            return b_last;
        return a->layer < b->layer;
    });
    list_clear(rect->parts);
    for (gui_draw_part* const part : parts)
        list_push_back(part, rect->parts);
}

// A rectangle at 0, 0 has surface coordinates equal to screen coordinates, which is why
// manager_draw can paint this case without a surface in between.
bool is_whole_screen(const gui_update_rect& rect)
{
    return rect.x == 0 && rect.y == 0 && rect.w == static_cast<int32_t>(gfx_screen.width) &&
           rect.h == static_cast<int32_t>(gfx_screen.height);
}

// Every pass of one part before the next part, each confined to the part by the clip window.
void draw_parts(const gui_update_rect* rect)
{
    for (gui_draw_part* const part : parts_of(rect)) {
        // The clip bounds are inclusive, hence the -1: a part at surface_x 10 with w 30 covers
        // columns 10 to 39.
        gfx_set_clip(part->surface_x, part->surface_x + part->w - 1, part->surface_y, part->surface_y + part->h - 1);
        for (int32_t pass = GUI_PASS_FIRST; pass <= GUI_PASS_LAST; ++pass)
            send_message2(part->region, gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(part), pass);
    }
}

void fill_surface(sSurface* surface)
{
    if (surface->height > 0)
        driver_slots.drv_fill_rows(surface, 0, 0, surface->height - 1, repaint.surface_fill);
}

// Draws the rectangle into a surface of its own and copies that to the render target. A surface that
// cannot be made leaves the rectangle for the next frame.
void draw_through_surface(gui_update_rect* rect)
{
    sSurface* const surface = create_surface(0, rect->w, rect->h, 0, 0, PALETTE_ENTRIES, nullptr, nullptr);
    if (!surface) {
        // Offsets the decrement that manager_tidy makes later in the frame. A rectangle with 0
        // left goes to 1 and back to 0, and so stays in the list instead of being removed undrawn.
        ++rect->repaints_left;
        return;
    }
    fill_surface(surface);
    sSurface* const previous = driver_slots.drv_set_render_target(surface);
    draw_parts(rect);
    // The former target must be back before the copy, which takes render_target as its
    // destination.
    driver_slots.drv_set_render_target(previous);
    // draw_parts leaves the window of its last part set, in surface coordinates, so it is widened
    // to the full screen before the copy.
    gfx_set_clip(0, static_cast<int32_t>(gfx_screen.width) - 1, 0, static_cast<int32_t>(gfx_screen.height) - 1);
    copy_surface_rect(surface, 0, 0, rect->w, rect->h, render_target, rect->x, rect->y, 0);
    free_surface(surface);
}
}  // namespace

void repaint_free_rects(ListNode* rects)
{
    if (!rects)
        return;
    while (auto* const rect = static_cast<gui_update_rect*>(list_pop_front(rects)))
        free_rect(rect);
}

void repaint_attach_whole_screen(int32_t manager)
{
    // A local record is enough because the attach handler stores a copy. With owner 0 no region is
    // asked whether it draws directly.
    gui_update_rect whole{};
    whole.w = static_cast<int32_t>(gfx_screen.width);
    whole.h = static_cast<int32_t>(gfx_screen.height);
    manager_attach_update_struct(manager, reinterpret_cast<intptr_t>(&whole), 0, 0);
}

void repaint_set_surface_fill(const uint8_t colour[4]) { std::memcpy(repaint.surface_fill, colour, 4); }

void repaint_reset_surface_fill() { std::memcpy(repaint.surface_fill, black, 4); }

// Returns 1 when the rectangle is queued or an existing one already covers it, and 0 without a
// manager, without a rectangle, or when the owner answers 1 to GUI_graphic_direct.
int32_t manager_attach_update_struct(int32_t id, intptr_t rect_word, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    const auto* const rect = reinterpret_cast<const gui_update_rect*>(rect_word);
    if (!m || !rect)
        return 0;
    if (rect->owner_region && send_message0(rect->owner_region, gui_sel.GUI_graphic_direct) == 1)
        return 0;
    const int32_t count = gui_repaint_count();
    for (gui_update_rect* const old : rects_of(m->update_rects)) {
        if (!contains(*old, *rect))
            continue;
        // An equal rectangle is renewed in place if the new one is on the same or a higher layer
        // and does not turn an opaque record see-through. This keeps a region that reports every
        // frame from piling up records.
        if (same_place(*old, *rect) && rect->layer >= old->layer && (old->see_through || !rect->see_through)) {
            old->layer = rect->layer;
            old->see_through = rect->see_through;
            old->owner_region = rect->owner_region;
            old->repaints_left = count;
            return 1;
        }
        // A containing rectangle with its full count left has as many draws ahead as a new one
        // would get. With a count of 1, one that is down to 0 has a single draw left, so the
        // search goes on and a new record may be added.
        if (old->repaints_left == count)
            return 1;
    }
    auto* const added = static_cast<gui_update_rect*>(block_alloc_zeroed(sizeof(gui_update_rect)));
    if (!added)
        STOP_HERE();
    *added = *rect;
    // The copied record may carry the caller's parts pointer; clearing it keeps two records from
    // owning the same list.
    added->parts = nullptr;
    added->repaints_left = count;
    list_push_back(added, m->update_rects);
    return 1;
}

// Collects the region's parts for the current frame. It needs the rectangles attached beforehand,
// and its parts must be in place before manager_construction sorts them. The id is returned even
// if no rectangle overlaps the region.
int32_t manager_check_update(int32_t id, intptr_t region_word, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    const auto region = static_cast<int32_t>(region_word);
    const region_instance* const r = region_of(region);
    if (!m || !r)
        return 0;
    if (send_message0(region, gui_sel.GUI_graphic_direct) == 1)
        return 0;
    for (gui_update_rect* const rect : rects_of(m->update_rects))
        if (takes_part(*rect, r->layer))
            add_part(rect, region, r);
    return id;
}

int32_t manager_construction(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!gui_manager_of(id))
        return 0;
    // The DataBase lock itself, not the manager's: a lock sent here would make a further mouse pass.
    database_lock(id, 0, 0, 0);
    // Membership is checked again before each send, since the handler of an earlier member may
    // have deactivated a later one.
    for (const int32_t member : database_active_ids(id))
        if (database_is_active(id, member))
            send_message0(member, gui_sel.GUI_construction);
    database_unlock(id, 0, 0, 0);
    // The record is looked up afresh because the messages above run other objects' handlers, after
    // which the manager may be gone.
    const manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    for (const int32_t tip : gui_ref_list_ids(m->tips))
        send_message0(tip, gui_sel.GUI_construction);
    send_message0(gui_ref_id(m->mouse), gui_sel.GUI_construction);
    for (gui_update_rect* const rect : rects_of(m->update_rects))
        if (rect->parts)
            sort_parts(rect);
    return id;
}

int32_t manager_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    // Drawing parts changes the global clip window, so the caller's window is kept here and put
    // back at the end.
    const ClipWindow saved = clip_window;
    for (gui_update_rect* const rect : rects_of(m->update_rects)) {
        // Without parts nothing would be drawn, and going on would copy a surface holding just the
        // fill colour over the screen.
        if (!rect->parts || list_count(rect->parts) == 0)
            continue;
        if (is_whole_screen(*rect))
            draw_parts(rect);
        else
            draw_through_surface(rect);
    }
    gfx_set_clip(saved.x0, saved.x1, saved.y0, saved.y1);
    return id;
}

int32_t manager_tidy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    for (gui_update_rect* const rect : rects_of(m->update_rects)) {
        // Parts last for one frame: region positions and layers may change, so they are collected
        // anew for a rectangle that stays.
        free_parts(rect);
        // A rectangle attached with a count of 1 drops to 0 after its first frame and is removed
        // after its second; one attached with 0 goes after its first.
        if (rect->repaints_left == 0) {
            list_remove(rect, m->update_rects);
            free_rect(rect);
        } else {
            --rect->repaints_left;
        }
    }
    return 1;
}
