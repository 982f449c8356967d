// Perspective-correct triangle filler: u·w, v·w and w interpolated along edges and spans and
// divided back per pair of pixels (per pixel when smoothing).
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_types.h"

// Fills the triangle closed by three edge records (perspective form, any order) into the locked target.
template <PixelLayout L>
void rasterise_triangle_perspective(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c);

extern template void rasterise_triangle_perspective<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&,
                                                                         const EdgeRecord&);
extern template void rasterise_triangle_perspective<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&,
                                                                         const EdgeRecord&);
