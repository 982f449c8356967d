// Polygon splitting: the diagonal that closes two consecutive edges, the perspective quad split and
// the fan of polygons with five or more corners.
#pragma once

#include <cstdint>

#include "raster/raster_state.h"
#include "raster/raster_types.h"

// The edge record joining the far ends of two edges that share one corner (found by identity).
EdgeRecord make_diagonal(const EdgeRecord& a, const EdgeRecord& b, bool perspective);

// Splits a perspective quad along the diagonal from corner 0 to corner 2.
template <PixelLayout L>
void rasterise_quad_perspective(const EdgeRecord& e0, const EdgeRecord& e1, const EdgeRecord& e2, const EdgeRecord& e3);

// Fans a polygon of count corners (at least 4) from corner 0; the diagonals overwrite entries
// 1 to count - 3 of edges.
template <PixelLayout L>
void rasterise_ngon_affine(int32_t count, EdgeRecord* edges);
template <PixelLayout L>
void rasterise_ngon_perspective(int32_t count, EdgeRecord* edges);

extern template void rasterise_quad_perspective<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&,
                                                                     const EdgeRecord&, const EdgeRecord&);
extern template void rasterise_quad_perspective<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&,
                                                                     const EdgeRecord&, const EdgeRecord&);
extern template void rasterise_ngon_affine<PixelLayout::rgb555>(int32_t, EdgeRecord*);
extern template void rasterise_ngon_affine<PixelLayout::rgb565>(int32_t, EdgeRecord*);
extern template void rasterise_ngon_perspective<PixelLayout::rgb555>(int32_t, EdgeRecord*);
extern template void rasterise_ngon_perspective<PixelLayout::rgb565>(int32_t, EdgeRecord*);
