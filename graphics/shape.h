// Shapes: the geometry records of a loaded shape that the 3D view builds its elements from.
#pragma once

#include <cstdint>

#include "graphics/fixmath.h"

struct sSurface;

// The texture of one polygon: its surface and the (u, v) pair of each corner as 16.16 fractions.
struct shape_poly_texture {
    sSurface* surface;
    int32_t uv[4][2];
    int32_t half_range;
    int32_t spare;
};

struct shape_polygon {
    uint8_t* colour;  // an entry of the default palette's colour table
    int32_t corner_count;
    int32_t* corners;  // point indices
    Vector3 normal;    // 4.12 unit vector
    shape_poly_texture* texture;
    int32_t spare[2];
};

// One level of detail: points in element units (the shape's units divided by 2 to the power shift).
struct shape_geometry {
    int32_t point_count;
    Vector3* points;
    int32_t polygon_count;
    shape_polygon** polygons;
    sSurface* last_texture;
    int32_t box[6];  // minimum x, y, z, then maximum x, y, z
    int32_t shift;
    int32_t radius;
};
