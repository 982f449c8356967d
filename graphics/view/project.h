// Projection and the view window: screen positions of view points, zoom and the view volume's sides.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct ViewPoint;

// Inclusive window in quarter pixels: left = 4 x left pixel, right = 4 x right pixel + 3, and so on.
struct ViewWindow {
    int32_t left, right, top, bottom;
};

// A side of the view volume: the direction (sideways s, forward c) of the ray through a window edge,
// normalised to length 4096.
struct SidePlane {
    int32_t s, c;
};

struct ViewSidePlanes {
    SidePlane right, left, top, bottom;
    // The same planes as inward unit normals.
    Vector3 left_normal, right_normal, bottom_normal, top_normal;
};

struct ScreenPosition {
    int32_t x, y;
};

using ProjectFunction = void (*)(ViewPoint* point);

extern ViewWindow view_window;
extern ScreenPosition view_centre;    // pixels
extern ScreenPosition view_centre_q;  // quarter pixels, the middle of the centre pixel
extern int32_t view_zoom_256;         // zoom x 256.2, truncated
extern int32_t view_zoom_1024;        // zoom x 1024.8, truncated: the projection divisor
extern int32_t view_zoom_level;       // 0..5
extern int32_t view_proj_shift;       // view_zoom_level + 10 for a power-of-two zoom
extern ProjectFunction view_project;
extern ViewSidePlanes view_side_planes;

void view_set_centre(int32_t x, int32_t y);
void view_set_zoom(float zoom);
float view_zoom();
void view_set_window(int32_t left, int32_t right, int32_t top, int32_t bottom);

void project_point(ViewPoint* point);
void project_point_pow2(ViewPoint* point);
