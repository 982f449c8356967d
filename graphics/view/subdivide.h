// Subdivision of large polygons: textured triangles and quads that are large on screen, or that reach in
// front of the near plane, are drawn as up to 64 smaller pieces made by midpoints in view space.
#pragma once

#include <cstdint>

struct GPolygon;
struct ViewPoint;
struct sSurface;

// Summed Manhattan size in quarter pixels above which a piece is split, and the split depth.
constexpr int32_t subdivide_threshold = 1600;
constexpr int subdivide_depth = 3;

// The texture of a piece: its surface and the (u, v) pair of each corner in corner order.
struct SubdivideMapping {
    sSurface* surface;
    int32_t uv[4][2];
};

// 2 corners: a line; 3: triangle; 4: quad; 1 when drawn that way, 0 for any other corner count.
int subdivide_polygon(GPolygon* polygon);
// Recursive workers; corners in polygon order.
void subdivide_triangle(ViewPoint* c0, ViewPoint* c1, ViewPoint* c2, const SubdivideMapping* mapping, int depth);
void subdivide_quad(ViewPoint* c0, ViewPoint* c1, ViewPoint* c2, ViewPoint* c3, const SubdivideMapping* mapping,
                    int depth);
// Projects a midpoint corner whose view coordinates are set, giving it the in-use byte.
void project_midpoint(ViewPoint* point, uint8_t in_use);
