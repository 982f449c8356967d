// Driver entry points: the one table of 44 functions through which the graphics engine reaches the renderer.
#pragma once

#include <cstdint>

// The screen-space vertex the polygon, point and line entries take; callers above the graphics
// library reach it through this header.
#include "raster/screenvertex.h"

struct sSurface;
struct ScreenConfig;
struct LockDescriptor;
struct Palette;

// Colours are pointers to four bytes blue, green, red, alpha; rectangles are four int32 x, y, width,
// height; coordinates are whole pixels, except in ScreenVertex records (quarter pixels).
// Callers look an entry up at each call and never keep it; the entries are never empty.
struct DriverSlots {
    int32_t (*drv_render_mode)(int32_t operation, intptr_t value);  // operation 3 passes a colour pointer
    void (*drv_wait_vblank)();
    int32_t (*drv_present)();
    void (*drv_set_clip)(int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    int32_t (*drv_drawable)();
    void (*drv_pause)(int32_t on);
    int32_t (*drv_draw_to_front)(int32_t on);
    int32_t (*drv_create_surface_data)(sSurface* surface);
    void (*drv_free_surface_data)(sSurface* surface);
    void (*drv_fill_rows)(sSurface* surface, int32_t level, int32_t y0, int32_t y1, const uint8_t* colour);
    void (*drv_fill)(sSurface* surface, int32_t level, const int32_t* rectangle, const uint8_t* colour);
    int32_t (*drv_blit_a)(sSurface* source, int32_t source_level, const int32_t* source_rectangle,
                          sSurface* destination, int32_t destination_level, int32_t x, int32_t y, uint32_t flags);
    void (*drv_blit_b)(sSurface* source, int32_t source_level, const int32_t* source_rectangle, sSurface* destination,
                       int32_t destination_level, int32_t x, int32_t y, int32_t alpha);
    void (*drv_blit_c)(sSurface* source, int32_t source_level, const int32_t* source_rectangle, sSurface* destination,
                       int32_t destination_level, const int32_t* destination_rectangle);
    int32_t (*drv_blit_d)(sSurface* source, int32_t source_level, const int32_t* source_rectangle,
                          sSurface* destination, int32_t destination_level, int32_t x, int32_t y, uint32_t flags);
    int32_t (*drv_lock)(sSurface* surface, LockDescriptor* lock);
    void (*drv_unlock)(LockDescriptor* lock);
    int32_t (*drv_palette_a)(Palette* palette);
    void (*drv_palette_c)(Palette* palette);
    void (*drv_palette_b)(Palette* palette, int32_t first, int32_t count);
    int32_t (*drv_texture_notice)(sSurface* surface);
    void (*drv_spare_a)();
    int32_t (*drv_set_texture)(sSurface* surface, int32_t level);
    void (*drv_palette_d)(sSurface* surface, int32_t first, int32_t count);
    int32_t (*drv_spare_b)();
    sSurface* (*drv_set_render_target)(sSurface* surface);
    void (*drv_clear_rows)(int32_t y0, int32_t y1, const uint8_t* colour);
    void (*drv_point)(int32_t x, int32_t y, const uint8_t* colour);
    void (*drv_points_coloured)(int32_t count, const int32_t* points, const uint8_t* const* colours);
    void (*drv_hline)(int32_t x0, int32_t x1, int32_t y, const uint8_t* colour);
    void (*drv_pattern_hline)(int32_t x, int32_t y, int32_t count, uint32_t mask, const uint8_t* colour);
    void (*drv_line)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
    void (*drv_fill_rect)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
    void (*drv_fill_polygon)(int32_t count, const int32_t* points, const uint8_t* colour);
    int32_t (*drv_render_flags_changed)(uint32_t bits, int32_t on);
    uint32_t (*drv_set_render_flags)(uint32_t word);
    void (*drv_texture_mode)(uint32_t word1, uint32_t word2);
    void (*drv_clear_screen)(const uint8_t* colour);
    void (*drv_points)(int32_t count, const ScreenVertex* vertices);
    void (*drv_screen_line)(const ScreenVertex* a, const ScreenVertex* b);
    void (*drv_lines)(int32_t count, const ScreenVertex* vertices);
    void (*drv_span_mode)();
    void (*drv_draw_polygon)(int32_t count, const ScreenVertex* vertices);
    void (*drv_set_view_window)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t near_limit, int32_t far_limit);
};
static_assert(sizeof(DriverSlots) == 44 * sizeof(void*), "the driver table has 44 entries");

// drv_render_mode operations and modes.
constexpr int32_t RENDER_OP_MODE = 1;
constexpr int32_t RENDER_MODE_2D = 1;
constexpr int32_t RENDER_MODE_3D = 2;
constexpr int32_t RENDER_MODE_IDLE = 3;

// The one table; filled with the null driver until a renderer is set up.
extern DriverSlots driver_slots;

// Set by callers before drv_span_mode: -1 none, 0 to 3 the translucency code of the next polygons.
extern int32_t poly_alpha_code;

// What the graphics interface needs of a renderer besides the table: its entry in the renderer list
// and the set-up, reset and tidy-up of a screen of its type. A renderer's set-up fills the table.
struct RendererDriver {
    uint32_t screen_type;
    void (*register_info)();             // adds its RendererInfo to renderer_list
    void (*unregister)();                // takes it off the list again and frees its mode list
    int (*setup)(ScreenConfig* config);  // 1 on success
    int (*reset)(ScreenConfig* config);  // a new configuration on the same type, else the old one back
    void (*tidy)();
};
