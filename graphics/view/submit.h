// Element and polygon submission: the view's draw functions, the polygon submitters and the drawing
// state of one element.
#pragma once

#include <cstdint>

#include "graphics/view/light.h"

struct GPolygon;
struct ScreenVertex;
struct ViewElement;
struct ViewPoint;
struct sSurface;

// Element flag bits read while submitting.
constexpr uint32_t EF_NORMAL_U = 0x40;  // u from the corner normal's x
constexpr uint32_t EF_NORMAL_V = 0x80;  // v from the corner normal's y
// Clip flags of an element, set by the render pass.
constexpr uint32_t EF_CLIP_NEAR = 0x10000;
constexpr uint32_t EF_CLIP_FAR = 0x20000;
constexpr uint32_t EF_CLIP_X = 0xC0000;
constexpr uint32_t EF_CLIP_Y = 0x300000;
constexpr uint32_t EF_CLIP_ALL = 0x3F0000;
// Render flag: never subdivide.
constexpr uint32_t RENDER_NO_SUBDIVISION = 0x10;

// The flags word of the element being drawn (bit 0x8 unlit, bit 0x10 no fog, 0x20 per-point normals).
extern uint32_t element_flags;
// The element's flag bit 0x1, copied into every vertex.
extern uint32_t vertex_flag;
// The shading callbacks in use for the element: its overrides, else the hooks.
extern VertexShadeFunction active_vertex_shade;
extern PairShadeFunction active_pair_shade;
// Set before every polygon and after every per-point normal; the vertex shading recomputes the sun
// factors when it is set and clears it.
extern int32_t reshade;
// 1 while an untextured polygon is submitted, 0 for a textured one.
extern int32_t untextured;
// 1: polygons facing away from the viewer are skipped.
extern int32_t backface_cull;

// Draw functions of E_SHAPE and E_POLY elements, called by the render pass with the element's
// view-space centre depth and radius in element units.
int view_draw_element(ViewElement* element, int32_t z, int32_t r);
int view_draw_polygon_element(ViewElement* element, int32_t z, int32_t r);

// Submits a chain of polygons without clipping: 1, or 0 when a corner turned out clipped (the rest of
// the chain is then not drawn).
int submit_polygons(GPolygon* first);
// Submits one polygon through the clippers: sides only; far plane then sides; near plane then sides.
// 0 when it faces away, else 1.
int submit_polygon_clip_sides(GPolygon* polygon);
int submit_polygon_clip_far(GPolygon* polygon);
int submit_polygon_clip_near(GPolygon* polygon);
// A two-corner polygon: a clipped screen line, or a point; 1 when anything was drawn.
int submit_line(ViewPoint* a, ViewPoint* b, const Vector3* normal, const uint8_t* colour);

// Hands an outline of count vertices to drv_draw_polygon; one of more than 8 (the entry's limit) goes as
// a fan of pieces sharing vertex 0, each of at most 8 (clipped outlines are convex, so each piece is too).
void submit_draw_outline(int count, const ScreenVertex* vertices);

// Orders two polygons by the rotated z of their corners: 1 when p is to be drawn before q.
int polygon_depth_compare(const void* p, const void* q);

// The texture the view last handed to the driver is forgotten (the next polygon sets its own), or
// known to be none after the render pass switched it off.
void submit_forget_texture();
void submit_texture_switched_off();
