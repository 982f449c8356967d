// Screen-aligned rectangles that take one texel everywhere (all four corners at the same texture
// position, as the 2D overlay's flat rectangles are): every pixel of such a rectangle gets the same
// texel, so its pixels are written straight, without the edges, spans and float steps of the general
// fillers, and exactly as those draw them.
#pragma once

#include <cstdint>

#include "raster/raster_state.h"
#include "raster/screenvertex.h"

// The pixels such a rectangle covers and the texture position all of them take.
struct ConstantRectangle {
    int32_t left, top;      // first column and row
    int32_t right, bottom;  // the columns' and rows' far sides: right > left, bottom > top
    int32_t u, v;           // the corners' shared 16.16 texture fractions, 0 to 0x10000
};

// Whether the four vertices make such a rectangle for the current texture (the pixels as the entry
// reads them from the vertices' quarter pixels); rect is filled in when they do. Corners that are
// not one texture position, a rectangle without area and textures larger than 16384 texels a side
// are left to the general fillers.
bool constant_rectangle_find(const ScreenVertex* vertices, const RasterState& state, ConstantRectangle& rect);

// Draws the rectangle with the state's span mode, shading and magnification (set by the entry for
// this polygon) into the locked target.
void constant_rectangle_fill(const RasterState& state, const ConstantRectangle& rect);
