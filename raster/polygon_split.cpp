// Polygon splitting: diagonals by the slope rule of the entry, quads and fans cut into triangles.
#include "raster/polygon_split.h"

#include "raster/fill_affine.h"
#include "raster/fill_persp.h"

// Cuts quads and larger polygons into triangles, building each diagonal from two edges and passing
// three records at a time to a filler. The shared corner is found by comparing vertex pointers, so
// equal coordinates in separate vertices do not match. Records point at vertices, which must
// outlive the fill.
EdgeRecord make_diagonal(const EdgeRecord& a, const EdgeRecord& b, bool perspective)
{
    const PreparedVertex* p;
    const PreparedVertex* q;
    if (a.top == b.top) {
        p = a.bottom, q = b.bottom;
    } else if (b.bottom == a.top) {
        p = a.bottom, q = b.top;
    } else if (a.bottom == b.top) {
        p = a.top, q = b.bottom;
    } else {
        // Reached when no other pairing matched, so callers must pass edges that do share a
        // corner, here the bottom one.
        p = a.top, q = b.top;
    }
    EdgeRecord d;
    const float dy = q->Y - p->Y;
    // A horizontal diagonal has no per-row slope. Otherwise direction is irrelevant: (10, 8) to
    // (4, 2) gives dX = -6 / -6 = 1 both ways, so ends can be sorted afterwards.
    if (dy != 0.0f) {
        const float r = 1.0f / dy;
        d.dX = (q->X - p->X) * r;
        d.dU = (q->U - p->U) * r;
        d.dV = (q->V - p->V) * r;
        if (perspective)
            d.dW = (q->W - p->W) * r;
    }
    if (p->Y <= q->Y) {
        d.top = p, d.bottom = q;
    } else {
        d.top = q, d.bottom = p;
    }
    return d;
}

template <PixelLayout L>
void rasterise_quad_perspective(const EdgeRecord& e0, const EdgeRecord& e1, const EdgeRecord& e2, const EdgeRecord& e3)
{
    const EdgeRecord d = make_diagonal(e0, e1, true);
    rasterise_triangle_perspective<L>(e0, e1, d);
    rasterise_triangle_perspective<L>(e2, e3, d);
}

namespace {
template <bool Perspective, class TriangleFn>
void fan(int32_t count, EdgeRecord* edges, TriangleFn triangle)
{
    // With count 5 this cuts corners 0-1-2, then 0-2-3, and leaves 0-3-4 for the last call.
    for (int32_t i = 0; i <= count - 4; ++i) {
        const EdgeRecord d = make_diagonal(edges[i], edges[i + 1], Perspective);
        triangle(edges[i], edges[i + 1], d);
        // Must follow the fill, which still reads the old edge; the diagonal then opens the next
        // triangle.
        edges[i + 1] = d;
    }
    triangle(edges[count - 3], edges[count - 2], edges[count - 1]);
}
}  // namespace

template <PixelLayout L>
void rasterise_ngon_affine(int32_t count, EdgeRecord* edges)
{
    fan<false>(count, edges, fill_triangle_affine<L>);
}

template <PixelLayout L>
void rasterise_ngon_perspective(int32_t count, EdgeRecord* edges)
{
    fan<true>(count, edges, rasterise_triangle_perspective<L>);
}

template void rasterise_quad_perspective<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                              const EdgeRecord&);
template void rasterise_quad_perspective<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                              const EdgeRecord&);
template void rasterise_ngon_affine<PixelLayout::rgb555>(int32_t, EdgeRecord*);
template void rasterise_ngon_affine<PixelLayout::rgb565>(int32_t, EdgeRecord*);
template void rasterise_ngon_perspective<PixelLayout::rgb555>(int32_t, EdgeRecord*);
template void rasterise_ngon_perspective<PixelLayout::rgb565>(int32_t, EdgeRecord*);
