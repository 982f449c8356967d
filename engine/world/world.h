// World: the engine classes Base, World and Mobile, the world and kill lists, and the frame passes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/fixmath.h"

struct ListNode;
struct Symbol;
struct class_record;
struct shape;
struct ViewElement;

// print_name writes at most this many bytes, the terminator included.
constexpr size_t OBJECT_NAME_SIZE = 33;

// Base flag bits.
constexpr uint32_t BASE_REPLAY_UNSEEN = 0x1;  // not yet moved by the current replay frame
constexpr uint32_t BASE_ATTACHED = 0x10;      // on world_list
constexpr uint32_t BASE_KILL_PENDING = 0x20;  // on kill_list
constexpr uint32_t BASE_MOBILE = 0x40;        // set by Mobile's reset

// Instance records, parent's fields first. Every class's instance record starts with its parent's.
struct base_instance {
    Vector3 position;  // world units, 1024 to the metre
    Symbol* name;      // the object's name, the symbol "nil", or none
    uint32_t flags;
};

struct world_instance : base_instance {
    uint32_t draw_flags;       // ORed into the view element's flags at each draw
    int32_t update_countdown;  // hundredths of a second until the next update; 0: every frame
    Matrix* matrix;            // the matrix that orients the object (normally &orientation)
    Matrix orientation;
    int32_t radius;           // bounding radius, world units
    int32_t centre_height;    // middle of the shape's y extent
    int32_t half_extent;      // larger of the shape's x and z extents from its origin
    int32_t value;            // saved and loaded; class-specific
    struct shape* shape;      // none without a shape
    ViewElement* draw_state;  // the view element of the last draw, or none
    int32_t strength;         // not used by the engine
};

struct mobile_instance : world_instance {
    Vector3 previous_position;
    Vector3 rotation_rates;
    Vector3 velocity;  // world units per millisecond
    int32_t speed;
};

// The shape module's services that the world uses. The shape module fills this table when it is set
// up; while an entry is empty the world behaves as if no shape exists (no shape is loaded, drawn or
// measured), so the world and its files work without graphics.
struct world_shape_services {
    // The shape of that name, loaded or found in the cache; none when there is none.
    shape* (*get_shape)(const char* name);
    // The name the shape was loaded under.
    const char* (*shape_name)(const shape* s);
    // Bounding data of the lowest level of detail in that level's units: radius, box (minimum x, y,
    // z, then maximum x, y, z) and the level's shift; 1 when given.
    int (*shape_bounds)(const shape* s, int32_t* radius, int32_t box[6], int32_t* shift);
    // Makes or refreshes the view element that draws the shape; the element to keep, or none.
    ViewElement* (*shape_draw_state)(shape* s, const Vector3* position, Matrix* matrix, ViewElement* old);
    // The view element's owner word and flag word (the element is the view's record).
    void (*element_set_owner)(ViewElement* element, int32_t id, uint32_t draw_flags);
    int (*view_remove)(ViewElement* element);
    int (*view_move_element)(ViewElement* element, const Vector3* position, Matrix* matrix);
};
extern world_shape_services world_shapes;

extern ListNode* world_list;  // attached object ids, in order of attachment
extern ListNode* kill_list;   // ids whose deletion is pending, the most recently killed first
extern class_record* base_class;
extern class_record* world_class;
extern class_record* mobile_class;

// Declares Base, World and Mobile, runs the class_init handlers, makes the lists.
void setup_world();
// Sends draw to every attached object, the most recently attached first.
void draw_world();
// Counts each attached object's countdown down by tick_step and sends update when it runs out;
// nothing is updated while a take is played back.
void update_world();
// Detaches and deletes every object on the kill list.
void flush_world_lists();
// Kills and flushes every attached object, then empties both lists.
void clear_world();
int32_t attach_object(int32_t id);
int32_t schedule_kill(int32_t id);

// The instance records of live objects, or none.
base_instance* base_of(int32_t id);
world_instance* world_of(int32_t id);
mobile_instance* mobile_of(int32_t id);

// An object's place (its position and radius) changes through these, so that an index of objects by
// place can follow: the hit searches keep one. The listener hears of every change, before the new
// value is read; none by default.
void world_set_position(base_instance* object, const Vector3& position);
void world_set_radius(world_instance* object, int32_t radius);
// The position or radius itself, for a change made in place (one axis, a read from a file).
Vector3* world_position_edit(base_instance* object);
int32_t* world_radius_edit(world_instance* object);
using WorldPlaceListener = void (*)(const base_instance* object);
void world_listen_to_places(WorldPlaceListener listener);

// Radius, centre height and half extent from the object's shape (all 0 without one).
void set_radius_from_shape(int32_t id);
// The vector from a to b into out and its octagonal length.
int32_t object_distance(int32_t a, int32_t b, Vector3* out);
// The foot of the perpendicular from point onto the forward axis of matrix through start; -1 when
// the point is farther than range from start, else the octagonal distance from point to the foot,
// which is written into point.
int32_t closest_approach(const Vector3* start, const Matrix* matrix, Vector3* point, int32_t range);
// The object of the list nearest to the forward ray of self (less its radius), below max_distance.
int32_t pick_object_on_ray(int32_t self, int32_t skip, const Matrix* matrix, const ListNode* list, int32_t range,
                           int32_t max_distance, int32_t* out_distance, Vector3* out_point);

// Handlers of the engine classes, bound by setup_world (class first, then the selector).
int32_t base_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t base_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t base_print_name(int32_t id, intptr_t buffer, intptr_t, intptr_t);
int32_t world_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t world_attach(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t world_detach(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t world_detaching(int32_t id, intptr_t leaving, intptr_t, intptr_t);
int32_t world_draw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t world_hit(int32_t id, intptr_t other, intptr_t value, intptr_t);
int32_t world_kill(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t world_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t world_fd_write(int32_t id, intptr_t buffer, intptr_t, intptr_t);
int32_t mobile_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t mobile_draw(int32_t id, intptr_t, intptr_t, intptr_t);

// Tests only: forget the lists and the engine classes' records (their memory is leaked).
void world_reset_for_tests();
