// Picking and 3D lines: rays and segments tested against the elements of the 3D view, and single 3D
// lines clipped, projected and drawn.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct GPolygon;
struct ViewElement;

// A plane test: where a ray from start along direction meets the plane through the origin with the
// unit normal. Returns t (4.12 fraction of the direction; 0 or below: no hit), the point start x 4096
// + t x direction, and the side (1 from the front, -1 from behind, 0 no hit).
using PlaneTest = int32_t (*)(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t point[3],
                              int32_t* side);
int32_t plane_hit_front(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t point[3],
                        int32_t* side);
int32_t plane_hit_sided(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t point[3],
                        int32_t* side);
int32_t plane_hit_back(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t point[3],
                       int32_t* side);

// 1 when p (the polygon's object coordinates) lies inside the polygon or on an edge, judged in the plane
// of the normal's dominant axis; the large form shifts every difference right by 4 first.
int point_in_polygon(const Vector3* p, const GPolygon* polygon, const Vector3* normal);
int point_in_polygon_large(const Vector3* p, const GPolygon* polygon, const Vector3* normal);

// Tests of one element with the plane test in use: 1 (E_POLY) or the result of the E_SHAPE tests (0 no
// hit; 1 a hit in first mode; in nearest mode the distance), with the world hit point, normal and side.
int32_t polygon_element_hit(const ViewElement* element, const Vector3* start, const Vector3* direction, Vector3* point,
                            Vector3* normal, int32_t* side);
int32_t shape_element_hit(const ViewElement* element, const Vector3* start, const Vector3* direction, Vector3* point,
                          Vector3* normal, int32_t* side);
int32_t shape_box_hit(const ViewElement* element, const Vector3* start, const Vector3* direction, Vector3* point,
                      Vector3* normal, int32_t* side);

// The hit distance times the side (negative from behind), or 0: front faces (shapes by their box), or
// back faces only (shapes by their polygons). A nonzero first asks for the first hit, not the nearest.
int32_t element_hit_test(ViewElement* element, const Vector3* start, const Vector3* direction, int32_t limit,
                         Vector3* point, Vector3* normal, int first);
int32_t element_hit_test_back(ViewElement* element, const Vector3* start, const Vector3* direction, int32_t limit,
                              Vector3* point, Vector3* normal, int first);

// The first element hit in bucket order, nearest bucket first; null when none.
ViewElement* view_hit_nearest(const Vector3* start, const Vector3* direction, int32_t reach, Vector3* point,
                              Vector3* normal);
// The element hit nearest to the start within reach; null when none (point and normal are then left
// as they were).
ViewElement* view_hit_segment(const Vector3* start, const Vector3* direction, int32_t reach, Vector3* point,
                              Vector3* normal);

// Clips, projects and draws one segment between world positions (scaled down by shift relative to the
// viewer) through drv_screen_line, with the colours of its ends. It projects with the matrix stack's top,
// so it belongs in the render pass's overlay, and leaves view_near_scaled and view_far_scaled set for shift.
void draw_line_3d(const Vector3* p0, const Vector3* p1, int32_t shift, const uint32_t* colour0,
                  const uint32_t* colour1);
