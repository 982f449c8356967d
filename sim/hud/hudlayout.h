// HUD layouts and the gauge table: the gauges of the current layout, the panel geometry around the
// screen edge, the drawing context the gauges share and the 2D work deferred past the 3D view.
#pragma once

#include <cstdint>

struct sSurface;
struct ListNode;

constexpr int HUD_SLOTS = 20;
// Slots 0 to 11 are the panel ring around the screen edge; 12 to 19 hold centre gauges.
constexpr int HUD_PANEL_SLOTS = 12;

// The 2D primitives' signatures (colours are blue, green, red, alpha bytes).
using HudPointFn = void (*)(int32_t x, int32_t y, const uint8_t* colour);
using HudLineFn = void (*)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
using HudPolygonFn = void (*)(int32_t count, const int32_t* points, const uint8_t* colour);
using HudFillRectFn = void (*)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
using HudTextureFn = void (*)(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture);
using HudTintedTextureFn = void (*)(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture,
                                    const uint8_t* colour);
using HudTintedTexelsFn = void (*)(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1,
                                   int32_t ty1, sSurface* texture, const uint8_t* colour);
using HudWhiteTexelsFn = void (*)(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1,
                                  int32_t ty1, sSurface* texture);

// The drawing context that the gauges and the flight's vector font share. The primitive entries hold
// the flight's own 2D primitives from program start, so texts can be drawn before the first HUD is
// built; every HUD build chooses them again for the renderer in use.
struct HudDrawContext {
    HudPointFn point;
    HudLineFn line;
    HudLineFn marker_line;  // the second line entry, used by the contact markers
    HudPolygonFn polygon;
    HudPolygonFn marker_polygon;  // the second polygon entry
    HudFillRectFn fill_rect;
    HudTextureFn texture_full;
    HudTintedTextureFn tinted_texture;
    HudTintedTexelsFn tinted_texels;
    HudWhiteTexelsFn white_texels;
    // The font kind of the HUD's texts (the flight's vector font).
    int16_t text_font_kind;
    // The width and height of a gauge panel in pixels.
    int32_t m_x, m_y;
    // The screen centre in pixels.
    int32_t centre_x, centre_y;
    // The HUD's colours: primary, secondary and dim.
    uint8_t primary[4];
    uint8_t secondary[4];
    uint8_t dim[4];
};
extern HudDrawContext hud_draw_context;

// The top-left corner of a slot's panel in pixels.
struct HudAnchor {
    int32_t x, y;
};
extern HudAnchor hud_slot_anchor[HUD_SLOTS];

// A gauge's callbacks: init and release get the variant; draw gets the player's ship's instance data
// (none while there is no ship), the slot's anchor and the variant.
using HudGaugeInit = void (*)(uint16_t variant);
using HudGaugeDraw = void (*)(void* ship, const HudAnchor& anchor, uint16_t variant);
using HudGaugeRelease = void (*)(uint16_t variant);

// One gauge of the layout, bound to its slot.
struct HudGauge {
    HudGaugeInit init;  // may be none
    HudGaugeDraw draw;
    HudGaugeRelease release;  // may be none
    const HudAnchor* anchor;
    uint16_t variant;
};
// The gauges, from the highest occupied slot to the lowest; none before the first build.
extern ListNode* hud_gauge_list;

// The HUD's 128 by 128 picture sheet ("hud_upn.sur"), also the colour texture of the flat 2D primitives.
extern sSurface* hud_texture;
// The second picture sheet ("hudstuff.sur") of the altimeter's second form.
extern sSurface* hud_stuff_texture;
// Picture sizes and surface kinds of the HUD's sheets.
constexpr int32_t HUD_SHEET_SIZE = 128;
constexpr uint16_t HUD_SHEET_KIND_PANEL = 6;
constexpr uint16_t HUD_SHEET_KIND_RADAR = 5;
// Loads "hud_upn.sur" as the kind unless it is loaded already; frees it when it is loaded.
void hud_texture_load(uint16_t kind);
void hud_texture_free();
// The same for "hudstuff.sur" (always surface kind 5).
void hud_stuff_texture_load();
void hud_stuff_texture_free();

// Whether the context's tinted_texels entry is one of the flight's own (drawn through the driver),
// rather than one a test put in.
bool hud_texels_are_own();

// Puts the context back as at program start (the dim colour included) and forgets the gauges and
// the deferred lists (tests).
void hud_draw_context_reset();

// Builds the gauges of the current HUD layout: the slot geometry, the drawing context and, for the
// renderer kind that draws its 2D lines last, the deferred lists.
void hud_build_gauges();
// The panel geometry, the screen centre and the primitive entries for the screen in use.
void hud_layout_slots();
void hud_setup_draw_table();
// Appends one gauge node; out of memory is fatal.
void hud_add_gauge(HudGaugeInit init, HudGaugeDraw draw, HudGaugeRelease release, const HudAnchor* anchor,
                   uint16_t variant);
// The gauges of the current layout, slot 19 down to 0.
void hud_create_gauges();

// Runs every gauge's init, draw or release callback in gauge-list order.
void hud_init_gauges();
void hud_draw_gauges(void* ship);
// The gauges' drawing passes: odd while hud_draw_gauges draws the gauges, another number every pass.
// Gauges that share work within one pass (the two radars' walk of the contacts) key it on this.
extern uint32_t hud_gauge_pass;
void hud_release_gauges();

// The deferred 2D work: queued lines and points, drawn after the 3D view.
void hud_queue_point(int32_t x, int32_t y, const uint8_t* colour);
void hud_queue_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
// Draws the 2D work the gauges deferred until after the 3D view (last queued first), freeing it.
void hud_flush_deferred_2d();
// Frees what is queued and the lists themselves (mission end).
void hud_free_deferred_2d();

// Placement conventions of the gauges: a panel percentage from an anchor, and a design-screen
// coordinate (640 by 480) on the screen in use.
int32_t hud_panel_x(const HudAnchor& anchor, int32_t percent);
int32_t hud_panel_y(const HudAnchor& anchor, int32_t percent);
int32_t hud_design_x(int32_t k);
int32_t hud_design_y(int32_t k);
