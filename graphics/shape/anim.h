// Keyframe animation: "QXTAnimation" node hierarchies that move runs of a shape's points over time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/fixmath.h"

struct ListNode;
struct ViewElement;
struct fileio_path;
struct shape;

constexpr size_t ANIM_NAME_SIZE = 33;  // node names: up to 32 characters and the terminator

// Key list indices.
constexpr int ANIM_TRANSLATION = 0;
constexpr int ANIM_SCALE = 1;
constexpr int ANIM_ROTATION = 2;

struct keyframe {
    keyframe* next;
    int32_t refs;  // in the first key of a list: how many copies share the list beyond the first
    int32_t frame;
    int32_t values[3];  // translation in shape units, scale in 4.12, or rotation angles (65536 a turn)
    Matrix matrix;      // rotation keys: the accumulated rotation up to this key
};

// A node's points in its own axes, shared between a template and its copies.
struct anim_rest_points {
    int32_t refs;  // copies sharing it beyond the first
    int32_t count;
    Vector3* points;
};

struct anim_node {
    char name[ANIM_NAME_SIZE];
    int32_t frame;        // current frame (time / 10)
    int32_t frame_count;  // F: frames run 0 to F, and F is the looping period
    int32_t time;         // current time in tenths of a frame
    int32_t depth;        // 1 for the root
    anim_node* parent;
    ListNode* children;  // child nodes in file order
    Matrix matrix;       // current rotation and translation, shape units
    int32_t scale[3];    // current scale, 4.12
    int32_t first_vertex;
    int32_t vertex_count;
    anim_rest_points* rest;
    int32_t first_polygon;
    int32_t polygon_count;
    const shape* owner;
    int32_t shift;      // translations are shifted right by this before they are rotated
    keyframe* keys[3];  // translation, scale and rotation keys
};

// What the animation needs of the shape module, which fills this table when it is set up: the
// folder of the shape files, a shape's points and which shape a view element was made from. Without
// them a loaded animation has no rest points and deforms nothing.
struct anim_shape_services {
    const fileio_path* path;
    // The shape's points in file order (its first level of detail), their count and that level's shift.
    int (*shape_points)(const shape* s, const Vector3** points, int32_t* count, int32_t* shift);
    // 1 when the view element was made from the shape.
    int (*element_shape_is)(const ViewElement* element, const shape* s);
};
extern anim_shape_services anim_shapes;

// Loads the animation of a shape and evaluates it at time 0: its root node, or none when the file
// cannot be opened. A bad file stops.
anim_node* load_animation(const shape* owner, const char* name);
// A copy of the node and its subtree sharing the keys and rest points (none when memory runs out).
anim_node* clone_animation(const anim_node* node);
// Frees the node and its subtree; shared keys and rest points go with the last user.
void free_animation(anim_node* node);
// Evaluates the hierarchy at a frame (time = frame x 10).
void animate_frame(anim_node* node, int32_t frame);
void animate_hierarchy(anim_node* node, int32_t time);
// Writes the animated points of the node and its descendants into the element's point list.
void deform_shape_points(const anim_node* node, ViewElement* element);
