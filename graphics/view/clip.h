// Polygon clipping: edge clippers of the view volume's planes, the pools their new corners come from,
// the clipper of 3D lines and the screen-space clippers of polygons with corner colours.
#pragma once

#include <cstdint>

struct ViewPoint;

// Entries of each pool; nothing is freed until the pool is reset.
constexpr int clip_pool_size = 32;

// A texture coordinate pair (u, v), 16.16 fractions of the texture's size.
using TexturePair = int32_t[2];

// Resets the point pool and the texture coordinate pool (once per clipped polygon or 3D line).
void clip_reset_pools();
// Resets the colour pool of clip_polygon_x and clip_polygon_y (once per polygon, by their caller).
void clip_reset_colours();
// Entries taken from the pools since their last reset.
int clip_points_used();
int clip_pairs_used();
int clip_colours_used();

// Edge clippers. Each takes the edge's start and end by reference and returns 0 (emit nothing), 1 (emit
// the start, maybe replaced by a new corner on the boundary) or 2 (emit the start and then the end, which
// was replaced by the corner where the edge leaves). The textured forms carry the (u, v) pairs along.
int clip_edge_near_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv);
int clip_edge_far_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv);
int clip_edge_x_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv);
int clip_edge_y_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv);
int clip_edge_near(ViewPoint*& start, ViewPoint*& end);
int clip_edge_far(ViewPoint*& start, ViewPoint*& end);
int clip_edge_x(ViewPoint*& start, ViewPoint*& end);
int clip_edge_y(ViewPoint*& start, ViewPoint*& end);
// Screen-space forms for polygons with a colour per corner (the colours come from the colour pool).
int clip_polygon_x(ViewPoint*& start, ViewPoint*& end, uint8_t*& start_colour, uint8_t*& end_colour);
int clip_polygon_y(ViewPoint*& start, ViewPoint*& end, uint8_t*& start_colour, uint8_t*& end_colour);

// The new corner where the segment from the outside corner to the inside corner meets one side plane of
// the view volume, found in view space, with colour and (u, v) interpolated; its pair goes to *uv.
ViewPoint* clip_point_left(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                           const int32_t* inside_uv, int32_t** uv);
ViewPoint* clip_point_right(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                            const int32_t* inside_uv, int32_t** uv);
ViewPoint* clip_point_top(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                          const int32_t* inside_uv, int32_t** uv);
ViewPoint* clip_point_bottom(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                             const int32_t* inside_uv, int32_t** uv);

// Clips a 3D segment whose corners (copies, which it moves) are projected: 0 nothing visible, 1 a single
// point (first gets its screen x, y and depth, and a is made to point to it), 2 a segment (first and
// second get the two ends, a and b point to them in that order).
int clip_line_3d(ViewPoint*& a, ViewPoint*& b, int32_t first[3], int32_t second[3]);

// Screen position of a view position (times 4096) with the projection divisor; the clippers and the
// subdivision use it for the corners they make.
void clip_project(int64_t x, int64_t y, int64_t z, int32_t* screen_x, int32_t* screen_y);
