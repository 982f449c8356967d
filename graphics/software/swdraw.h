// Software renderer driver, drawing entries: fills, blits, points, lines, flat polygons, locks, render target, texture and span state.
#pragma once

#include <cstdint>

#include "graphics/surface/pixelformat.h"
#include "graphics/surface/surface.h"
#include "platform/directx/ddraw.h"

// The driver's data of one surface: the screen's DirectDraw surface, or one zero-filled buffer of
// (width >> i) × (height >> i) 16-bit pixels per mip level i.
struct SurfaceDriverData {
    LPDIRECTDRAWSURFACE dd_surface = nullptr;
    uint16_t* levels[MAX_MIP_LEVELS] = {};
};

// The driver's active mode words from requested ones, in their meaning and within the mode mask.
void software_set_mode_words(uint32_t word1, uint32_t word2);

// Fills the 43 entries of the software renderer (all but drv_set_view_window) for the layout.
void software_renderer_slots(PixelLayout layout);
PixelLayout software_layout();

// The lock of the whole render target used by the 3D pass and the pixel, line and polygon entries.
const LockDescriptor& software_target_lock();
bool software_target_locked();
void software_release_target_lock();
// No texture: polygons are not drawn until the next drv_set_texture with a usable surface.
void software_clear_texture();
// The driver's own render mode (0 before the first switch).
int32_t software_render_mode();
void software_reset_render_mode();

// The texture words the rasteriser reads, kept here as the driver computed them.
struct SoftwareTextureState {
    sSurface* surface = nullptr;
    int32_t level = 0;
    int32_t width = 0, height = 0;
    float width_f = 0, height_f = 0;
    uint32_t u_mask = 0, v_mask = 0;
    int32_t shift = 0;
    uint32_t high_mask = 0;
    int32_t vertex_tint = 0;
    int32_t smooth = 0;
    LockDescriptor texture_lock;
};
const SoftwareTextureState& software_texture_state();

struct SpanModeState {
    int32_t span_translucent, span_additive, span_average, span_keyed;
};
SpanModeState software_span_words();

// Row fillers of the flat polygon filler: pixels from the smaller to the larger x, both included, of
// row y of the target lock (clipped to it).
void fill_span_8(int32_t x0, int32_t x1, int32_t y, uint32_t value);
void fill_span_16(int32_t x0, int32_t x1, int32_t y, uint32_t value);
