// An independent model of the rasteriser for the tests: the same polygons computed with explicit
// round-toward-minus-infinity single-precision helpers in the default floating-point mode, one pixel
// at a time, without the rasteriser's own code.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/screenvertex.h"

namespace reference {

// Round-down single-precision arithmetic computed from exact double results.
float rd_add(float a, float b);
float rd_sub(float a, float b);
float rd_mul(float a, float b);
float rd_div(float a, float b);
float rd_from_int(int64_t i);
int32_t floor_int(float x);  // INT32_MIN for NaN and values out of range

struct Inputs {
    bool layout565 = false;
    int32_t width = 0, height = 0, pitch_pixels = 0;  // target
    int32_t base_offset = 0;                          // index of the target's first pixel in the buffer
    std::vector<uint16_t> texels;
    int32_t tex_width = 0, tex_height = 0;
    bool shade_switch = false, smooth_switch = false;
    int32_t span_translucent = 0, span_additive = 0, span_keyed = 0;
    uint32_t features = 0;
    int32_t depth_shift = 0;
    int force_path = -1;  // tests: 0 affine, 1 perspective, -1 by the entry's rule
};

// Draws one polygon into the buffer (target at base_offset, pitch_pixels per row).
void draw_polygon(const Inputs& in, std::vector<uint16_t>& target, int32_t count, const ScreenVertex* vertices);

// The span pixel operation alone, for tables: mode 0 opaque, 1 keyed, 3 average, 4 additive.
// levels < 0 means unshaded.
uint16_t pixel_op(bool layout565, int mode, uint16_t t, uint16_t d, int red_level, int green_level, int blue_level);

}  // namespace reference
