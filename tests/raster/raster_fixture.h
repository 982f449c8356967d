// Test fixture for the rasteriser: a render target with guard pixels around it, a texture and the
// driver state, applied both to the rasteriser and to the reference model.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/screenvertex.h"
#include "raster/raster_state.h"
#include "raster_reference.h"

struct Canvas {
    int32_t width, height, pitch_pixels, offset;
    std::vector<uint16_t> buffer;

    Canvas(int32_t w, int32_t h, uint16_t fill = 0)
        : width(w),
          height(h),
          pitch_pixels(w + 6),
          offset(w + 6 + 3),
          buffer(static_cast<size_t>((h + 2) * (w + 6)), fill)
    {
    }
    uint16_t& at(int32_t x, int32_t y) { return buffer[static_cast<size_t>(offset + y * pitch_pixels + x)]; }
    uint16_t at(int32_t x, int32_t y) const { return buffer[static_cast<size_t>(offset + y * pitch_pixels + x)]; }
};

// The driver state of one test scene.
struct Scene {
    reference::Inputs in;

    Scene(int32_t tex_width, int32_t tex_height, bool layout565 = false)
    {
        in.layout565 = layout565;
        in.tex_width = tex_width;
        in.tex_height = tex_height;
        in.texels.assign(static_cast<size_t>(tex_width * tex_height), 0);
    }
    uint16_t& texel(int32_t u, int32_t v) { return in.texels[static_cast<size_t>(v * in.tex_width + u)]; }

    // Sets the rasteriser's state from this scene with canvas as the locked target.
    void apply(Canvas& canvas)
    {
        in.width = canvas.width;
        in.height = canvas.height;
        in.pitch_pixels = canvas.pitch_pixels;
        in.base_offset = canvas.offset;
        raster_reset();
        raster_set_target_lock(reinterpret_cast<uint8_t*>(canvas.buffer.data() + canvas.offset),
                               canvas.pitch_pixels * 2, canvas.width, canvas.height,
                               in.layout565 ? PixelLayout::rgb565 : PixelLayout::rgb555);
        raster_set_texture(in.texels.data(), in.tex_width, in.tex_height);
        raster_set_texture_switches(in.shade_switch, in.smooth_switch);
        SpanModeWords words;
        words.span_translucent = in.span_translucent;
        words.span_additive = in.span_additive;
        words.span_keyed = in.span_keyed;
        raster_set_span_words(words);
        raster_set_renderer_features(in.features);
        raster_set_view_depth_shift(in.depth_shift);
    }
};

// A vertex at whole pixel (x, y) with texture position (u, v) in 16.16 fractions of the texture.
inline ScreenVertex pixel_vertex(int32_t x, int32_t y, int32_t u = 0, int32_t v = 0, int32_t depth = 100)
{
    ScreenVertex s{};
    s.x = x * 4;
    s.y = y * 4;
    s.depth = depth;
    s.u = u;
    s.v = v;
    s.colour[0] = s.colour[1] = s.colour[2] = s.colour[3] = 255;
    return s;
}
