// What the rasteriser reads from the driver (target lock, texture, span-mode words) and the
// per-polygon shading words its entry writes for the fillers.
#pragma once

#include <cstdint>

// The two 16-bit pixel layouts the rasteriser is built for.
enum class PixelLayout : uint8_t { rgb555, rgb565 };

// The driver's lock of the render target: first pixel, pitch in bytes, size, layout.
struct TargetLock {
    uint8_t* base = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    PixelLayout layout = PixelLayout::rgb555;
    bool locked = false;
};

// The current texture at its chosen mip level.
struct TextureState {
    const uint16_t* texels = nullptr;  // base of the texture lock; none: no texture is set
    int32_t width = 0;                 // texels per row (a power of two)
    int32_t height = 0;                // rows (a power of two)
    float width_f = 0.0f;
    float height_f = 0.0f;
    uint32_t u_mask = 0;        // width - 1
    uint32_t v_mask = 0;        // height - 1
    int32_t row_shift = 0;      // log2 of the width
    uint32_t high_mask = 0;     // NOT ((height << row_shift) - 1)
    int32_t shade_switch = 0;   // render flag 0x400: polygons may be tinted by vertex colours
    int32_t smooth_switch = 0;  // smooth magnification asked for by the texture mode word
};

// The span-mode words written by the driver's span-mode and set-texture entries.
struct SpanModeWords {
    int32_t span_translucent = 0;
    int32_t span_additive = 0;
    int32_t span_average = 0;  // kept for the driver; the fillers do not read it
    int32_t span_keyed = 0;
};

// One colour channel's shading: the quantised level and the shifts it stands for.
struct ShadeChannel {
    uint32_t shade_level = 256;  // 0, 32, ..., 256
    uint32_t shade_shift = 0;    // the single right shift
    uint32_t second_shift = 0;   // written, never read by the fillers
    uint32_t third_shift = 0;    // written, never read by the fillers
    uint32_t shade_extra = 0;    // further shifts: 0 (single), 1 (a pair), 2 (not drawn)
};

struct ShadingState {
    int32_t shade_active = 0;
    ShadeChannel red;
    ShadeChannel green;
    ShadeChannel blue;
};

struct RasterState {
    TargetLock target_lock;
    TextureState texture_state;
    SpanModeWords span_words;
    uint32_t renderer_features = 0;  // the current renderer's feature mask
    int32_t view_depth_shift = 0;
    ShadingState shading;           // written by the entry for each polygon
    int32_t texture_magnified = 0;  // written by the entry for each polygon
};

const RasterState& raster_state();

// Called by the entry when the target is not locked; the driver's hook locks the render target and
// reports it through raster_set_target_lock. Returns whether the target is locked afterwards.
using TargetLockHook = bool (*)();
void raster_set_lock_hook(TargetLockHook hook);
bool raster_lock_target();

// The driver locked (or released) the render target.
void raster_set_target_lock(uint8_t* base, int32_t pitch, int32_t width, int32_t height, PixelLayout layout);
void raster_release_target_lock();

// The current texture at its mip level: texels holds height rows of width texels, both powers of
// two. Null texels, or a size that is not a positive power of two, leave no texture set.
void raster_set_texture(const uint16_t* texels, int32_t width, int32_t height);
void raster_set_texture_switches(bool shade_switch, bool smooth_switch);

void raster_set_span_words(const SpanModeWords& words);
void raster_set_renderer_features(uint32_t features);
void raster_set_view_depth_shift(int32_t shift);

// Written by the entry once per polygon.
void raster_set_shading(const ShadingState& shading);
void raster_set_texture_magnified(int32_t magnified);

// The destination copy of a translucent span: room for one whole row of the locked target.
uint16_t* raster_span_copy();
// Room for one texture column index per pixel of a whole row of the locked target.
uint32_t* raster_span_columns();

// Back to the state of a program start (tests).
void raster_reset();
