// HUD layouts and the gauge table: the gauges of the current layout, the panel geometry around the
// screen edge, the drawing context the gauges share and the 2D work deferred past the 3D view.
#include "sim/hud/hudlayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "game/shell/gameopts.h"
#include "game/utils/campstate.h"
#include "game/utils/gameimage.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/gaugetable.h"

// Lays out the panel slots around the screen edge, binds the campaign's chosen gauges to them and
// runs those gauges through their callbacks. hud_build_gauges sets the geometry and drawing
// entries and fills the gauge list; hud_init_gauges, hud_draw_gauges and hud_release_gauges then
// walk that list. Gauges draw through the function pointers in hud_draw_context, which either draw
// at once or, for one renderer kind, queue lines and points until hud_flush_deferred_2d. Build
// must precede init, since a gauge's init may read the panel size, and release must precede the
// next build, which drops the old gauges without calling their release.
HudAnchor hud_slot_anchor[HUD_SLOTS] = {};
// The list is circular and its head carries no gauge: a walk starts at next and ends on coming
// back to the head, so an empty list runs no callback.
ListNode* hud_gauge_list = nullptr;
sSurface* hud_texture = nullptr;
sSurface* hud_stuff_texture = nullptr;

namespace {
constexpr const char* source_name = "hudlayout.cpp";
constexpr const char* sheet_file = "hud_upn.sur";
constexpr const char* stuff_file = "hudstuff.sur";
// The flight's vector font.
constexpr int16_t hud_text_font = 4;
// The renderer kind that draws the HUD's lines and points after the 3D scene, and those that ignore
// the tint of textured panels.
constexpr int32_t deferring_renderer = 3;
constexpr int32_t untinted_renderers[] = {2, 3, 6};

// The dim colour at program start: red 0, green 63, blue 0, alpha 127 (bytes blue, green, red, alpha).
constexpr HudDrawContext default_context = {
    .point = draw2d_point,
    .line = draw2d_line,
    .marker_line = draw2d_line,
    .polygon = draw2d_polygon,
    .marker_polygon = draw2d_polygon,
    .fill_rect = draw2d_fill_rect,
    .texture_full = draw2d_texture_full,
    .tinted_texture = draw2d_textured_rect,
    .tinted_texels = draw2d_texture_part,
    .white_texels = draw2d_texture_part_white,
    .text_font_kind = hud_text_font,
    .m_x = 0,
    .m_y = 0,
    .centre_x = 0,
    .centre_y = 0,
    .primary = {0, 0, 0, 0},
    .secondary = {0, 0, 0, 0},
    .dim = {0, 63, 0, 127},
};

// A deferred line or point, with the colour's value as it was at the call.
struct DeferredLine {
    int32_t x0, y0, x1, y1;
    uint8_t colour[4];
};
struct DeferredPoint {
    int32_t x, y;
    uint8_t colour[4];
};

// Both lists stay null except under the deferring renderer, and the queue functions take null as
// the sign to drop their work.
struct LayoutState {
    ListNode* deferred_lines = nullptr;
    ListNode* deferred_points = nullptr;
};
LayoutState layout;

// The textured panels of the renderers that ignore the tint.
void texture_untinted(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture, const uint8_t*)
{
    // The colour is dropped here; the unused parameter only keeps the signature that the context's
    // tinted_texture entry needs.
    draw2d_texture_full(x, y, w, h, texture);
}
void texels_untinted(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1, int32_t ty1,
                     sSurface* texture, const uint8_t*)
{
    draw2d_texture_part_white(x, y, w, h, tx0, ty0, tx1, ty1, texture);
}

// Frees the nodes and the list but runs no release callback, so what a gauge's init loaded stays
// loaded unless hud_release_gauges ran first. Clearing the pointer makes a second call harmless
// and stops the walks.
void free_gauges()
{
    if (!hud_gauge_list)
        return;
    while (list_first(hud_gauge_list))
        block_free(list_pop_front(hud_gauge_list), sizeof(HudGauge));
    list_destroy(hud_gauge_list);
    hud_gauge_list = nullptr;
}

// Record must be the type the queue function allocated, because its size is handed back to
// block_free.
template <typename Record>
void free_records(ListNode*& list)
{
    if (!list)
        return;
    while (list_first(list))
        block_free(list_pop_front(list), sizeof(Record));
    list_destroy(list);
    list = nullptr;
}

// The layout in use; a value outside 0..3 (a damaged save) falls back to the first layout.
int32_t current_layout()
{
    const int32_t index = campaign_read_i16(CS_HUD_LAYOUT_INDEX);
    return index >= 0 && index < HUD_LAYOUT_COUNT ? index : 0;
}

// A design coordinate k on a screen extent of size (640 or 480 design units).
int32_t design(int32_t k, int64_t size, int64_t design_size)
{
    // Half the divisor is added away from zero, so a shape stays symmetric about its centre: on a
    // screen 800 wide, k = 2 gives (1600 + 320) / 640 = 3 and k = -2 gives (-1600 - 320) / 640 =
    // -3. Adding the half in both cases would give -2 for the latter.
    const int64_t half = design_size / 2;
    return static_cast<int32_t>(k >= 0 ? (k * size + half) / design_size : (k * size - half) / design_size);
}

// Takes the pointer by reference and clears it, so several gauges sharing a sheet can each release
// it and a later load fetches it again.
void surface_free(sSurface*& surface)
{
    if (surface)
        game_image_calls.free_sur_surface(surface);
    surface = nullptr;
}
}  // namespace

HudDrawContext hud_draw_context = default_context;

void hud_texture_load(uint16_t kind)
{
    // The first load decides the surface kind; while the sheet is loaded, a call with another kind
    // changes nothing.
    if (!hud_texture)
        hud_texture = load_image_file(sheet_file, kind, HUD_SHEET_SIZE, HUD_SHEET_SIZE);
}

void hud_texture_free() { surface_free(hud_texture); }

void hud_stuff_texture_load()
{
    if (!hud_stuff_texture)
        hud_stuff_texture = load_image_file(stuff_file, HUD_SHEET_KIND_RADAR, HUD_SHEET_SIZE, HUD_SHEET_SIZE);
}

void hud_stuff_texture_free() { surface_free(hud_stuff_texture); }

void hud_draw_context_reset()
{
    free_gauges();
    hud_free_deferred_2d();
    hud_draw_context = default_context;
    std::fill(std::begin(hud_slot_anchor), std::end(hud_slot_anchor), HudAnchor{0, 0});
}

void hud_layout_slots()
{
    const uint32_t w = gfx_screen.width;
    const uint32_t h = gfx_screen.height;
    // The margins are a 64th of the width and a 48th of the height, rounded to nearest. At 640 by
    // 480 both are 10, a quarter of the height is 120 and a panel is 120 - 2 * 10 = 100 high. The
    // width 3 * 640 * 100 / (4 * 480) is also 100, so panels are square at 4:3 and stretch with
    // wider screens.
    const uint32_t cw = (w + 32) >> 6;
    const uint32_t rh = (h + 24) / 48;
    const uint32_t q = h >> 2;
    const uint32_t m_y = q - 2 * rh;
    // A screen without height has no panels (no division by zero).
    const auto m_x = h ? static_cast<uint32_t>(3 * static_cast<uint64_t>(w) * m_y / (4 * static_cast<uint64_t>(h))) : 0;
    const int64_t x2 = int64_t{m_x} + 2 * int64_t{cw};
    // Signed 64-bit terms let the positions go below zero on tiny screens instead of wrapping. At
    // 640 by 480 x2 is 120, which gives columns 9, 129, 409 and 529 and rows 9, 129, 249 and 369.
    const int64_t c[4] = {int64_t{cw} - 1, cw + x2 - 1, w + cw - 2 * x2 - 1, w + cw - x2 - 1};
    const int64_t r[4] = {int64_t{rh} - 1, int64_t{q} + rh - 1, int64_t{h} + rh - 2 * int64_t{q} - 1,
                          int64_t{h} + rh - q - 1};
    // Four along the top, two down each side, four along the bottom.
    constexpr int columns[HUD_PANEL_SLOTS] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
    // Read together with columns: slot 5 has column 3 and row 1, so at 640 by 480 its corner is
    // (529, 129).
    constexpr int rows[HUD_PANEL_SLOTS] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};
    for (int slot = 0; slot < HUD_SLOTS; ++slot)
        hud_slot_anchor[slot] = slot < HUD_PANEL_SLOTS ? HudAnchor{static_cast<int32_t>(c[columns[slot]]),
                                                                   static_cast<int32_t>(r[rows[slot]])}
                                                       : HudAnchor{0, 0};
    hud_draw_context.m_x = static_cast<int32_t>(m_x);
    hud_draw_context.m_y = static_cast<int32_t>(m_y);
    hud_draw_context.centre_x = static_cast<int32_t>(w >> 1);
    hud_draw_context.centre_y = static_cast<int32_t>(h >> 1);
    hud_setup_draw_table();
}

bool hud_texels_are_own()
{
    // Both choices of hud_setup_draw_table must be listed here; a new one left out would count as
    // foreign.
    return hud_draw_context.tinted_texels == draw2d_texture_part || hud_draw_context.tinted_texels == texels_untinted;
}

void hud_setup_draw_table()
{
    HudDrawContext& c = hud_draw_context;
    // The two tests are independent: renderer kind 3 both defers lines and points and ignores the
    // tint. Polygons, rectangles and textures are drawn at once under every renderer, so deferred
    // lines end up over them.
    const bool deferred = renderer_id == deferring_renderer;
    const bool untinted = std::find(std::begin(untinted_renderers), std::end(untinted_renderers), renderer_id) !=
                          std::end(untinted_renderers);
    c.point = deferred ? hud_queue_point : draw2d_point;
    c.line = deferred ? hud_queue_line : draw2d_line;
    c.marker_line = c.line;
    c.polygon = draw2d_polygon;
    c.marker_polygon = draw2d_polygon;
    c.fill_rect = draw2d_fill_rect;
    c.texture_full = draw2d_texture_full;
    c.tinted_texture = untinted ? texture_untinted : draw2d_textured_rect;
    c.tinted_texels = untinted ? texels_untinted : draw2d_texture_part;
    c.white_texels = draw2d_texture_part_white;
    c.text_font_kind = hud_text_font;
}

void hud_add_gauge(HudGaugeInit init, HudGaugeDraw draw, HudGaugeRelease release, const HudAnchor* anchor,
                   uint16_t variant)
{
    // The gauge is filled in after it joins the list, which works because the list keeps the
    // pointer to this block.
    auto* const gauge = static_cast<HudGauge*>(block_alloc(sizeof(HudGauge)));
    if (!gauge || !list_push_back(gauge, hud_gauge_list))
        stop("%s - can't block_alloc struct at line %d", source_name, __LINE__);
    *gauge = HudGauge{init, draw, release, anchor, variant};
}

void hud_create_gauges()
{
    const int32_t layout = current_layout();
    // Counting down puts the highest slot first in the list, so lower slots are drawn later and
    // cover higher ones where they overlap.
    for (int slot = HUD_SLOTS - 1; slot >= 0; --slot) {
        const size_t offset = hud_slot_offset(layout, slot);
        const HudGaugeType* const type = hud_gauge_type(campaign_read_i16(offset + HUD_TYPE));
        // A type number without a table entry leaves the slot empty. The gauge gets the address of
        // its anchor, so a later hud_layout_slots moves it without a rebuild.
        if (type)
            hud_add_gauge(type->init, type->draw, type->release, &hud_slot_anchor[slot],
                          static_cast<uint16_t>(campaign_read_i16(offset + HUD_VALUE)));
    }
}

void hud_build_gauges()
{
    free_gauges();
    hud_gauge_list = list_create();
    if (!hud_gauge_list)
        stop("%s - can't block_alloc struct at line %d", source_name, __LINE__);
    hud_layout_slots();
    hud_create_gauges();
    // The old lists go before new ones are made, otherwise their pointers would be overwritten and
    // the memory lost.
    hud_free_deferred_2d();
    if (renderer_id == deferring_renderer) {
        layout.deferred_lines = list_create();
        layout.deferred_points = list_create();
    }
}

void hud_init_gauges()
{
    if (!hud_gauge_list)
        return;
    for (ListNode* node = hud_gauge_list->next; node != hud_gauge_list; node = node->next) {
        const auto* const gauge = static_cast<const HudGauge*>(node->item);
        if (gauge->init)
            gauge->init(gauge->variant);
    }
}

uint32_t hud_gauge_pass = 0;

void hud_draw_gauges(void* ship)
{
    if (!hud_gauge_list)
        return;
    // Raised before and after the walk: the first pass draws under 1 and leaves 2, the next draws
    // under 3. The early return above skips both steps, so the parity holds.
    ++hud_gauge_pass;
    for (ListNode* node = hud_gauge_list->next; node != hud_gauge_list; node = node->next) {
        const auto* const gauge = static_cast<const HudGauge*>(node->item);
        // Called without a null test, unlike init and release, so every gauge type needs a draw
        // callback.
        gauge->draw(ship, *gauge->anchor, gauge->variant);
    }
    ++hud_gauge_pass;
}

void hud_release_gauges()
{
    if (!hud_gauge_list)
        return;
    for (ListNode* node = hud_gauge_list->next; node != hud_gauge_list; node = node->next) {
        const auto* const gauge = static_cast<const HudGauge*>(node->item);
        if (gauge->release)
            gauge->release(gauge->variant);
    }
}

void hud_queue_point(int32_t x, int32_t y, const uint8_t* colour)
{
    // Running out of memory here or in hud_queue_line only loses one mark, whereas hud_add_gauge
    // stops the program.
    if (!layout.deferred_points)
        return;
    auto* const point = static_cast<DeferredPoint*>(block_alloc(sizeof(DeferredPoint)));
    if (!point)
        return;
    *point = DeferredPoint{x, y, {}};
    // The bytes are copied because the flush comes later, when the caller's colour may have
    // changed.
    std::memcpy(point->colour, colour, sizeof point->colour);
    if (!list_push_front(point, layout.deferred_points))
        block_free(point, sizeof(DeferredPoint));
}

void hud_queue_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    if (!layout.deferred_lines)
        return;
    auto* const line = static_cast<DeferredLine*>(block_alloc(sizeof(DeferredLine)));
    if (!line)
        return;
    *line = DeferredLine{x0, y0, x1, y1, {}};
    std::memcpy(line->colour, colour, sizeof line->colour);
    if (!list_push_front(line, layout.deferred_lines))
        block_free(line, sizeof(DeferredLine));
}

void hud_flush_deferred_2d()
{
    if (renderer_id != deferring_renderer)
        return;
    // Lines go first so that points land on top. The emptied lists stay in place for the next
    // frame's queueing.
    if (layout.deferred_lines)
        while (auto* const line = static_cast<DeferredLine*>(list_pop_front(layout.deferred_lines))) {
            // Must not go through the context's line entry, which under this renderer is
            // hud_queue_line and would refill the list being emptied.
            draw_line(line->x0, line->y0, line->x1, line->y1, line->colour);
            block_free(line, sizeof(DeferredLine));
        }
    if (layout.deferred_points)
        while (auto* const point = static_cast<DeferredPoint*>(list_pop_front(layout.deferred_points))) {
            draw_point(point->x, point->y, point->colour);
            block_free(point, sizeof(DeferredPoint));
        }
}

void hud_free_deferred_2d()
{
    free_records<DeferredLine>(layout.deferred_lines);
    free_records<DeferredPoint>(layout.deferred_points);
}

int32_t hud_panel_x(const HudAnchor& anchor, int32_t percent)
{
    // The product is taken in 64 bits and the division drops the fraction: 50 percent of a panel
    // 85 wide is 42. Percentages below 0 or above 100 give points outside the panel.
    return anchor.x + static_cast<int32_t>(int64_t{hud_draw_context.m_x} * percent / 100);
}

int32_t hud_panel_y(const HudAnchor& anchor, int32_t percent)
{
    return anchor.y + static_cast<int32_t>(int64_t{hud_draw_context.m_y} * percent / 100);
}

int32_t hud_design_x(int32_t k) { return design(k, gfx_screen.width, 640); }
int32_t hud_design_y(int32_t k) { return design(k, gfx_screen.height, 480); }
