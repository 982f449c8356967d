// The 3D view's retained display list: elements, polygons, points, distance buckets and builders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/fixmath.h"
#include "graphics/view/light.h"

struct ListNode;
struct ShapeBounds;
struct sSurface;
struct shape_geometry;
struct shape_polygon;
struct ViewElement;

// Element kinds.
constexpr int32_t E_FREE = 0;
constexpr int32_t E_POLY = 1;       // one polygon sorted on its own
constexpr int32_t E_SHAPE = 2;      // all polygons of one shape drawn together
constexpr int32_t E_GROUP = 3;      // owner of a set of E_POLY members; never drawn itself
constexpr int32_t E_NEAR_BIAS = 5;  // a bucketed element whose bias is subtracted

// Element flags.
constexpr uint32_t EF_VERTEX_FLAG = 0x1;
constexpr uint32_t EF_NOT_PICKABLE = 0x2;
constexpr uint32_t EF_HIDDEN = 0x4;
constexpr uint32_t EF_UNLIT = 0x8;
constexpr uint32_t EF_NO_FOG = 0x10;
constexpr uint32_t EF_POINT_NORMALS = 0x20;
constexpr uint32_t EF_SHAPE_POLYS = 0x400;

constexpr int32_t view_bucket_count = 1024;
constexpr int32_t view_shared_points = 1200;
// Nulls after the polygons of a drawing order: the walk reads up to eight entries ahead.
constexpr int32_t view_order_padding = 9;

// A point of a polygon: its object coordinates and what projection and shading make of them.
struct ViewPoint {
    uint32_t stamp;     // gfx_frame_counter at the last projection
    uint8_t colour[4];  // blue, green, red, alpha; black when taken
    Vector3 object;     // element units
    Vector3 view;       // view coordinates times 4096
    int32_t screen_x;   // quarter pixels
    int32_t screen_y;
    int32_t depth;   // view z shifted right by 12 (element units)
    Vector3 normal;  // per-point normal, 4.12
    uint8_t in_use;  // 255 when free, else the low byte of the owning element's shift
    uint8_t clip;    // 1 near, 2 x, 4 y, 8 far
};

struct GPolygon {
    GPolygon* next;        // next polygon of a ViewShape chain
    int32_t corner_count;  // 1 to 4 (2 is a line)
    ViewPoint* corners[4];
    Vector3 normal;         // 4.12, in the element's axes
    uint8_t colour[4];      // byte 2 carries the special colour indices 251..255, byte 3 is 255
    uint8_t special_index;  // the special colour index (251..255) the colour was built from, else 0
    sSurface* texture;
    int32_t uv[4][2];  // 16.16 fractions of the texture's size, pair i for corner i
};

struct ViewShape {
    int32_t point_count;      // length of the private point table, 0 without one
    ViewPoint** points;       // private point table, or null
    GPolygon* polygons;       // the chain (E_SHAPE)
    GPolygon** orders[8];     // cached drawing orders, one per view octant (submit), padded with nulls
    GPolygon* const* linked;  // the order the chain is linked in, null while it is in its built order
    ListNode* members;        // member elements (E_GROUP)
    ShapeBounds* hit_bounds;  // the hit tests' kept bounds of the chain (shapebounds), or null
};

using ViewDrawFunction = int (*)(ViewElement* element, int32_t z, int32_t r);

struct ViewElement {
    ViewElement* next;  // ring links: a bucket's ring, or the group ring
    ViewElement* previous;
    // What a ring insert reads of every member it passes, together at the start.
    Vector3 position;  // world units
    Vector3 centre;    // element units, relative to position
    int32_t shift;     // scale shift; the low byte is used
    int32_t bias;      // world units added to the distance (subtracted for E_NEAR_BIAS)
    int32_t kind;
    uint32_t sort_pass;     // the rebucketing pass that took sort_distance, 0 for none
    int64_t sort_distance;  // view_sort_distance as that pass took it
    int32_t box[6];         // minimum x, y, z, then maximum x, y, z in element units
    Matrix* matrix;         // orientation owned by the caller, or null for the world axes
    uint32_t flags;
    int32_t radius;  // world units
    int32_t value;   // stored for the caller
    int32_t bucket;  // 1..1024, 0 when in no bucket
    void* body;      // ViewShape (E_SHAPE, E_GROUP) or GPolygon (E_POLY)
    ViewDrawFunction draw;
    intptr_t owner[2];                 // never read by the view
    VertexShadeFunction vertex_shade;  // overrides of the shading hooks, or null
    PairShadeFunction pair_shade;
};

// Module state that other parts of the view read or set.
extern ViewElement* view_buckets[view_bucket_count + 1];  // slot 0 unused
extern ViewElement* view_groups;
extern int32_t view_max_bucket;
extern int32_t view_reach;
extern int32_t view_range;
extern int32_t view_range_shift;
extern int32_t view_coarse_shift;
extern uint32_t view_next_flags;
extern int32_t view_poly_bias_shift;

void view_setup();
void view_set_range(int32_t range);
ViewElement* view_add_object(const shape_geometry* geometry, const Vector3* position, Matrix* matrix, int32_t value,
                             int private_points);
ViewElement* view_add_shape(const shape_geometry* geometry, const Vector3* position, const Matrix* matrix,
                            int32_t value, int private_points);
ViewElement* view_add_shape_polys(ListNode* polygons, const Vector3* position, int32_t radius, int32_t value,
                                  int32_t shift);
ViewElement* view_polygon_element(const ViewElement* source, const GPolygon* polygon, int two_sided);
int view_move_element(ViewElement* element, const Vector3* position, Matrix* matrix);
// To be called after a bucketed element's position, bias, centre or shift is written other than through
// view_move_element: ring inserts keep the distances of a bucket's members while none of these change.
void view_element_changed(const ViewElement* element);
int view_remove(ViewElement* element);
void view_clear();
int view_prepare_element(ViewElement* element);
void view_refresh_element(ViewElement* element);
GPolygon* view_new_polygon();
ViewPoint* view_new_point();
int32_t view_bounds(const GPolygon* polygon, Vector3* centre, int32_t box[6]);

// Running total of the bytes of the textures loaded for the view (width x bits per pixel x height / 8
// each); the shape code adds every texture it loads.
extern int64_t view_texture_bytes;
void view_account_texture(const sSurface* surface);

// Bucketing, used by the builders and the render pass.
int32_t view_bucket_of(const ViewElement* element);
int64_t view_sort_distance(const ViewElement* element);
ViewElement* view_ring_insert(ViewElement* element, ViewElement* head);
// A bucket's members in ring order from its head, for walks of the ring that read ahead; *count gets
// their number (0 for an empty bucket).
ViewElement* const* view_bucket_members(int32_t bucket, size_t* count);
void view_rebucket();
int view_bucket_sort_pass(ViewElement* head);

// Builds one GPolygon of a geometry polygon; under_matrix rotates normal and new points by the stack's top.
GPolygon* view_build_polygon(const shape_polygon* polygon, const Vector3* points, const ViewElement* element,
                             ViewPoint** table, int32_t table_size, int under_matrix);

// The unit normal of the plane through three view points' object-space positions.
void plane_normal_of_points(const ViewPoint* p1, const ViewPoint* p2, const ViewPoint* p3, Vector3* out);
