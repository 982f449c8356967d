// Affine fillers: the triangle filler and the quad filler (direct scan of quads with two horizontal
// edges, otherwise two triangles).
#pragma once

#include "raster/raster_state.h"
#include "raster/raster_types.h"

// Fills the triangle closed by three edge records (any order, any winding) into the locked target.
template <PixelLayout L>
void fill_triangle_affine(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c);

// Fills a quad given by its four edge records in polygon order.
template <PixelLayout L>
void rasterise_quad_affine(const EdgeRecord& e0, const EdgeRecord& e1, const EdgeRecord& e2, const EdgeRecord& e3);

extern template void fill_triangle_affine<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
extern template void fill_triangle_affine<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
extern template void rasterise_quad_affine<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                                const EdgeRecord&);
extern template void rasterise_quad_affine<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                                const EdgeRecord&);
