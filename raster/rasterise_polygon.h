// The draw-polygon entry of the software rasteriser: prepares one convex screen-space polygon and
// hands it to the filler of its path and corner count.
#pragma once

#include <cstdint>

#include "raster/screenvertex.h"
#include "raster/raster_state.h"

// Fills count (3 to 8) vertices, textured, into the locked render target in the target's layout.
// Other counts, no texture, or a target that cannot be locked draw nothing.
void rasterise_polygon(int32_t count, const ScreenVertex* vertices);

// The shift table of a quantised channel level: the single shift into first, the further shifts
// into second and third (0 where none); the result is the number of further shifts (0, 1 or 2).
uint32_t shade_shifts(uint32_t level, uint32_t& first, uint32_t& second, uint32_t& third);
