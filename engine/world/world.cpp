// World: the engine classes Base, World and Mobile, the world and kill lists, and the frame passes.
#include "engine/world/world.h"

#include <algorithm>
#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/world/worldfile.h"

// Runs the life of world objects: each is an id held by value in two circular lists, with its
// record found through the object table. Attach messages put an id on world_list. update_world and
// draw_world then walk that list and send each object its message. A kill only queues the id on
// kill_list, and flush_world_lists later removes its view element, detaches it and deletes it, so
// records stay valid while handlers run. Flags in the record keep an object from being listed
// twice. setup_world must run first, since it declares the classes, makes the lists and looks up
// the message symbols.
world_shape_services world_shapes = {};
ListNode* world_list = nullptr;
ListNode* kill_list = nullptr;
class_record* base_class = nullptr;
class_record* world_class = nullptr;
class_record* mobile_class = nullptr;

namespace {
struct WorldState {
    // The node the update pass visits next; none outside the pass. detach moves it on when it
    // takes that node away.
    ListNode* update_next = nullptr;
    // These symbols are filled in by setup_world; the passes and handlers below send them without
    // testing for null.
    Symbol* update = nullptr;
    Symbol* draw = nullptr;
    Symbol* detaching = nullptr;
    Symbol* detach = nullptr;
    Symbol* attach = nullptr;
    Symbol* kill = nullptr;
};
WorldState world;
// Kept apart from the world's state, which the tests' reset clears.
WorldPlaceListener place_listener = nullptr;

// The id itself is stored in the node's item pointer, so a node owns nothing and its item must
// never be dereferenced.
void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

ListNode* find_node(ListNode* list, int32_t id)
{
    if (!list)
        return nullptr;
    // The list is circular and its head is a node without an item, so reaching the head again ends
    // the walk; an empty list's head points to itself.
    for (ListNode* node = list->next; node != list; node = node->next)
        if (item_id(node->item) == id)
            return node;
    return nullptr;
}

// Takes the object's node off world_list, moving the update pass on when it was the next to visit.
void unlink_from_world(int32_t id)
{
    ListNode* const node = find_node(world_list, id);
    if (!node)
        return;
    if (world.update_next == node)
        world.update_next = node->next;
    list_remove_node(node);
}

void unlink_from_kill_list(int32_t id)
{
    if (ListNode* const node = find_node(kill_list, id))
        list_remove_node(node);
}

// The largest magnitude plus a quarter of each other one, each quarter truncated.
int64_t octagonal(int64_t x, int64_t y, int64_t z)
{
    x = x < 0 ? -x : x;
    y = y < 0 ? -y : y;
    z = z < 0 ? -z : z;
    // For (300, -400, 0) the magnitudes are 300, 400 and 0, so the second branch gives 400 + 75 +
    // 0 = 475, where the true length is 500. No square root is needed.
    if (x >= y && x >= z)
        return x + y / 4 + z / 4;
    if (y >= z)
        return y + x / 4 + z / 4;
    return z + x / 4 + y / 4;
}

int32_t saturate(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Multiplying instead of shifting keeps negative values well defined. The shift is held to 0..31,
// so a negative one leaves the value as it is, and a value of 32-bit size times 2^31 still fits in
// 64 bits.
int64_t scale_up(int64_t value, int32_t shift) { return value * (int64_t{1} << std::clamp(shift, 0, 31)); }

// Parents have to be declared before their children, because new_class takes the parent's record;
// base_class is the root and has none.
void declare_base()
{
    base_class = new_class(sizeof(class_record), "Base", sizeof(base_instance), nullptr);
    if (!base_class)
        STOP_HERE();
    declare_method(base_class, "create", 1, base_create);
    declare_method(base_class, "destroy", 1, base_destroy);
    declare_method(base_class, "remove", 1, base_remove);
    declare_method(base_class, "save_state", 2, base_save_state);
    declare_method(base_class, "load_state", 2, base_load_state);
    declare_method(base_class, "print_name", 2, base_print_name);
}

void declare_world()
{
    world_class = new_class(sizeof(class_record), "World", sizeof(world_instance), base_class);
    if (!world_class)
        STOP_HERE();
    declare_method(world_class, "reset", 1, world_reset);
    declare_method(world_class, "attach", 1, world_attach);
    declare_method(world_class, "detach", 1, world_detach);
    declare_method(world_class, "detaching", 2, world_detaching);
    declare_method(world_class, "draw", 1, world_draw);
    // The count includes the object's own id: hit takes the id, the other object and a value,
    // hence 3.
    declare_method(world_class, "hit", 3, world_hit);
    declare_method(world_class, "kill", 1, world_kill);
    declare_method(world_class, "save_state", 2, world_save_state);
    declare_method(world_class, "load_state", 2, world_load_state);
    declare_method(world_class, "file_read", 2, world_file_read);
    declare_method(world_class, "fd_read", 2, world_fd_read);
    declare_method(world_class, "file_write", 2, world_file_write);
    declare_method(world_class, "fd_write", 2, world_fd_write);
    // video_kill shares the handler of kill, so it queues the object in the same way.
    declare_method(world_class, "video_kill", 1, world_kill);
}

int32_t mobile_check_collide(int32_t, intptr_t, intptr_t, intptr_t) { return 0; }
int32_t mobile_collide(int32_t, intptr_t, intptr_t, intptr_t) { return 0; }
int32_t mobile_video_silent(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }
int32_t mobile_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t)
{
    return call_inherited1(world_class, id, block);
}
int32_t mobile_fd_write(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    return call_inherited1(world_class, id, buffer);
}

void declare_mobile()
{
    mobile_class = new_class(sizeof(class_record), "Mobile", sizeof(mobile_instance), world_class);
    if (!mobile_class)
        STOP_HERE();
    declare_method(mobile_class, "reset", 1, mobile_reset);
    declare_method(mobile_class, "check_collide", 1, mobile_check_collide);
    declare_method(mobile_class, "collide", 2, mobile_collide);
    declare_method(mobile_class, "draw", 1, mobile_draw);
    declare_method(mobile_class, "save_state", 2, mobile_save_state);
    declare_method(mobile_class, "load_state", 2, mobile_load_state);
    declare_method(mobile_class, "video_record", 2, mobile_video_record);
    declare_method(mobile_class, "video_replay", 2, mobile_video_replay);
    declare_method(mobile_class, "video_silent", 1, mobile_video_silent);
    declare_method(mobile_class, "fd_read", 2, mobile_fd_read);
    declare_method(mobile_class, "fd_write", 2, mobile_fd_write);
}

// Calls the class_init handler (no arguments) of every class declared so far that binds one.
void run_class_inits()
{
    // The selector's number doubles as the index into each class's methods, so it must be checked
    // against METHOD_SLOTS before it is used.
    const int32_t number = selector_number(getsym("class_init"));
    if (number <= 0 || number >= METHOD_SLOTS)
        return;
    walk_symbols(
        [](Symbol* symbol, void* argument) {
            const int32_t slot = *static_cast<const int32_t*>(argument);
            if (symbol->klass.tag != CELL_CLASS)
                return;
            const auto* const klass = reinterpret_cast<const class_record*>(symbol->klass.datum);
            if (!klass || !klass->methods[slot])
                return;
            // The handler is called directly and not through a send, so the current selector has
            // to be set by hand, then put back for whatever call is in progress.
            const int32_t saved = current_selector;
            current_selector = slot;
            klass->methods[slot](0, 0, 0, 0);
            current_selector = saved;
        },
        const_cast<int32_t*>(&number));
}

// World's draw: makes or refreshes the view element of the object's shape.
bool draw_shape(int32_t id)
{
    world_instance* const w = world_of(id);
    if (!w || !w->shape)
        return false;
    if (world_shapes.shape_draw_state) {
        // The previous element is handed in and replaced by the one returned, which may be none;
        // then no owner is set. The result is still true, as it tells only that the object has a
        // shape.
        w->draw_state = world_shapes.shape_draw_state(w->shape, &w->position, w->matrix, w->draw_state);
        if (w->draw_state && world_shapes.element_set_owner)
            world_shapes.element_set_owner(w->draw_state, id, w->draw_flags);
    }
    return true;
}
}  // namespace

void setup_world()
{
    declare_base();
    declare_world();
    declare_mobile();
    // On a first call the class_init handlers run before the lists and message symbols exist, so
    // they cannot attach or kill objects.
    run_class_inits();
    // Existing lists are kept, so a second call does not lose the objects on them.
    if (!world_list)
        world_list = list_create();
    if (!kill_list)
        kill_list = list_create();
    if (!world_list || !kill_list)
        STOP_HERE();
    world.update = getsym("update");
    world.draw = getsym("draw");
    world.detaching = getsym("detaching");
    world.detach = getsym("detach");
    world.attach = getsym("attach");
    world.kill = getsym("kill");
    worldfile_lookup_selectors();
}

base_instance* base_of(int32_t id) { return static_cast<base_instance*>(object_instance(id)); }

// The cast is not checked against the object's class: the caller must know that the id names a
// World or a class derived from it, and must test for null.
world_instance* world_of(int32_t id) { return static_cast<world_instance*>(object_instance(id)); }

mobile_instance* mobile_of(int32_t id) { return static_cast<mobile_instance*>(object_instance(id)); }

void draw_world()
{
    if (!world_list)
        return;
    // Walks from the object attached last to the first. The neighbour is read before the send, so
    // a handler may take its own node off the list.
    for (ListNode* node = world_list->previous; node != world_list;) {
        ListNode* const previous = node->previous;
        send_message0(item_id(node->item), world.draw);
        node = previous;
    }
}

void update_world()
{
    if (!world_list)
        return;
    for (ListNode* node = world_list->next; node != world_list; node = world.update_next) {
        // Set before the send so that unlink_from_world can correct it if the handler detaches
        // that next object. Objects attached during the pass go to the back and are reached in the
        // same pass, unless the last node is the one being updated.
        world.update_next = node->next;
        // During a replay no update is sent and the countdowns stand still.
        if (replay_playing)
            continue;
        const int32_t id = item_id(node->item);
        world_instance* const w = world_of(id);
        if (!w)
            continue;  // deleted without being killed: nothing to count down
        // With a countdown of 50 and a step of 20 the passes leave 30, 10, then -10, so the third
        // one sends update. The countdown is zeroed before the send so that a new one set by the
        // handler survives; if none is set, the object is updated again on the next pass.
        w->update_countdown -= static_cast<int32_t>(tick_step);
        if (w->update_countdown <= 0) {
            w->update_countdown = 0;
            send_message0(id, world.update);
        }
    }
    world.update_next = nullptr;
}

void flush_world_lists()
{
    if (!kill_list)
        return;
    while (kill_list->next != kill_list) {
        // The id is popped before any message goes out, so objects killed by the handlers below
        // join the list normally and are dealt with in this same flush.
        const int32_t id = item_id(list_pop_front(kill_list));
        world_instance* const w = world_of(id);
        if (w && w->draw_state) {
            if (world_shapes.view_remove)
                world_shapes.view_remove(w->draw_state);
            w->draw_state = nullptr;
        }
        // Detaching comes before deletion because world_detach needs the record for its flags, and
        // the other objects can still look up the leaving one when they hear of it.
        send_message0(id, world.detach);
        delete_object(id);
    }
}

void clear_world()
{
    if (!world_list || !kill_list)
        return;
    for (ListNode* node = world_list->next; node != world_list; node = node->next) {
        const int32_t id = item_id(node->item);
        base_instance* const b = base_of(id);
        // An object already waiting on kill_list must not be queued again, or its id would be
        // deleted twice. The walk only queues, so world_list does not change under it.
        if (b && !(b->flags & BASE_KILL_PENDING)) {
            b->flags |= BASE_KILL_PENDING;
            list_push_front(node->item, kill_list);
        }
    }
    flush_world_lists();
    // The flush leaves behind ids whose records were already gone, since world_detach does nothing
    // for them; clearing drops those nodes.
    list_clear(world_list);
    list_clear(kill_list);
    world.update_next = nullptr;
}

int32_t attach_object(int32_t id)
{
    send_message0(id, world.attach);
    return 1;
}

// Calls World's handler directly, so a kill handler of the object's own class is not run. The
// object lives on until flush_world_lists.
int32_t schedule_kill(int32_t id) { return world_kill(id, 0, 0, 0); }

Vector3* world_position_edit(base_instance* object)
{
    // The listener is told before the caller writes through the returned pointer, so it still sees
    // the old place. Code that changes a position without this call leaves the listener unaware.
    if (place_listener)
        place_listener(object);
    return &object->position;
}

int32_t* world_radius_edit(world_instance* object)
{
    if (place_listener)
        place_listener(object);
    return &object->radius;
}

void world_set_position(base_instance* object, const Vector3& position) { *world_position_edit(object) = position; }

void world_set_radius(world_instance* object, int32_t radius) { *world_radius_edit(object) = radius; }

// There is one listener at a time: a new one replaces the last, and null turns the notices off.
void world_listen_to_places(WorldPlaceListener listener) { place_listener = listener; }

void set_radius_from_shape(int32_t id)
{
    world_instance* const w = world_of(id);
    if (!w)
        return;
    // Zeroed first, so an object without a shape or without bounds ends with no size instead of
    // keeping that of an earlier shape.
    world_set_radius(w, 0);
    w->centre_height = w->half_extent = 0;
    int32_t radius = 0, shift = 0;
    int32_t box[6] = {};
    if (!w->shape || !world_shapes.shape_bounds || !world_shapes.shape_bounds(w->shape, &radius, box, &shift))
        return;
    world_set_radius(w, saturate(scale_up(radius, shift)));
    // Elements 1 and 4 are the box's two ends in height. With -100, 300 and a shift of 1 the
    // middle is 100, scaled to 200. Halving comes before scaling, so an odd sum loses its half.
    w->centre_height = saturate(scale_up((int64_t{box[1]} + box[4]) / 2, shift));
    // The farthest reach from the origin on the two horizontal axes: minimums -80 and -20 with
    // maximums 50 and 120 give 120. Negating in 64 bits keeps the lowest 32-bit value from
    // overflowing.
    const int64_t extent = std::max({-int64_t{box[0]}, int64_t{box[3]}, -int64_t{box[2]}, int64_t{box[5]}});
    w->half_extent = saturate(scale_up(extent, shift));
}

int32_t object_distance(int32_t a, int32_t b, Vector3* out)
{
    const base_instance* const from = base_of(a);
    const base_instance* const to = base_of(b);
    // A missing object gives distance 0 and a zero vector, the same answer as for two objects at
    // one place.
    if (!from || !to) {
        if (out)
            *out = {0, 0, 0};
        return 0;
    }
    // Two 32-bit positions can differ by more than 32 bits hold, so the subtraction is done in 64.
    const int64_t dx = int64_t{to->position.x} - from->position.x;
    const int64_t dy = int64_t{to->position.y} - from->position.y;
    const int64_t dz = int64_t{to->position.z} - from->position.z;
    if (out)
        *out = {static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(dz)};
    return saturate(octagonal(dx, dy, dz));
}

// Projects point onto the line through start along the matrix's forward axis, replaces it with the
// foot of the perpendicular and returns the octagonal distance between the two. Beyond range it
// returns -1 and leaves point as it was.
int32_t closest_approach(const Vector3* start, const Matrix* matrix, Vector3* point, int32_t range)
{
    // The forward axis: the rotation applied to (0, 0, 1024), shifted right by 12. The products are
    // taken in 64 bits so that ranges of more than 2 km do not overflow.
    const int64_t d[3] = {(int64_t{1024} * matrix->m[2][0]) >> 12, (int64_t{1024} * matrix->m[2][1]) >> 12,
                          (int64_t{1024} * matrix->m[2][2]) >> 12};
    const int64_t delta[3] = {int64_t{point->x} - start->x, int64_t{point->y} - start->y, int64_t{point->z} - start->z};
    if (octagonal(delta[0], delta[1], delta[2]) > range)
        return -1;
    // The axis has length 1024 for an unscaled matrix, so each shift by 10 takes that factor out
    // again. With axis (0, 0, 1024), start at the origin and point (300, 0, 2000), t is 2000, the
    // foot is (0, 0, 2000) and the distance 300.
    const int64_t t = (d[0] * delta[0] + d[1] * delta[1] + d[2] * delta[2]) >> 10;
    const int64_t foot[3] = {start->x + ((d[0] * t) >> 10), start->y + ((d[1] * t) >> 10),
                             start->z + ((d[2] * t) >> 10)};
    const int64_t distance = octagonal(foot[0] - point->x, foot[1] - point->y, foot[2] - point->z);
    *point = {saturate(foot[0]), saturate(foot[1]), saturate(foot[2])};
    return saturate(distance);
}

int32_t pick_object_on_ray(int32_t self, int32_t skip, const Matrix* matrix, const ListNode* list, int32_t range,
                           int32_t max_distance, int32_t* out_distance, Vector3* out_point)
{
    int32_t best_id = 0;
    int32_t best = INT32_MAX;
    Vector3 best_point = {0, 0, 0};
    const base_instance* const shooter = base_of(self);
    if (shooter && matrix && list) {
        for (const ListNode* node = list->next; node != list; node = node->next) {
            const int32_t id = item_id(node->item);
            const world_instance* const target = world_of(id);
            if (id == self || id == skip || !target)
                continue;
            // A copy, because closest_approach overwrites the point it is given.
            Vector3 foot = target->position;
            int32_t c = closest_approach(&shooter->position, matrix, &foot, range);
            // Tested before the radius is taken off, as the clamp to 0 below would turn -1 into a
            // perfect hit.
            if (c == -1)
                continue;
            // Measures to the object's surface: a line passing 300 away from an object of radius
            // 120 counts as 180, and one passing inside the radius counts as 0.
            c = std::max(c - target->radius, 0);
            // Both tests are strict, so a max_distance of 0 picks nothing, and among equals the
            // one earlier in the list wins.
            if (c < max_distance && c < best) {
                best = c;
                best_id = id;
                best_point = foot;
            }
        }
    }
    // When nothing is picked the distance is INT32_MAX, the point is zero and the id returned is
    // 0.
    if (out_distance)
        *out_distance = best;
    if (out_point)
        *out_point = best_point;
    return best_id;
}

int32_t base_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    object_handle* const handle = object_handle_of(id);
    if (handle && handle->klass)
        handle->instance = block_alloc_zeroed(handle->klass->instance_size);
    return 1;
}

int32_t base_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return 0;
    // An object deleted while it is still listed must not leave its id behind: the id would be
    // updated after its record is gone, or deleted again once it names a new object.
    const auto* const b = static_cast<const base_instance*>(handle->instance);
    if (b->flags & BASE_ATTACHED)
        unlink_from_world(id);
    if (b->flags & BASE_KILL_PENDING)
        unlink_from_kill_list(id);
    // The size must match the one base_create allocated with, so the handle's class may not change
    // in between.
    block_free(handle->instance, handle->klass->instance_size);
    handle->instance = nullptr;
    return 1;
}

int32_t base_print_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const base_instance* const b = base_of(id);
    auto* const out = reinterpret_cast<char*>(buffer);
    if (!b || !b->name || !b->name->name || !out)
        return 0;
    // The buffer must hold OBJECT_NAME_SIZE bytes. strncpy adds no terminator when the name fills
    // its limit, so the last byte is set by hand.
    std::strncpy(out, b->name->name, OBJECT_NAME_SIZE - 1);
    out[OBJECT_NAME_SIZE - 1] = '\0';
    return id;
}

int32_t world_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    world_instance* const w = world_of(id);
    if (!w)
        return 0;
    w->orientation = identity_matrix;
    // Points into the record itself, so a bytewise copy of the record would still refer to the old
    // one's orientation.
    w->matrix = &w->orientation;
    return 1;
}

int32_t world_attach(int32_t id, intptr_t, intptr_t, intptr_t)
{
    base_instance* const b = base_of(id);
    if (!b || (b->flags & BASE_ATTACHED) || !world_list)
        return 0;
    list_push_back(id_item(id), world_list);
    b->flags |= BASE_ATTACHED;
    return 1;
}

int32_t world_detach(int32_t id, intptr_t, intptr_t, intptr_t)
{
    base_instance* b = base_of(id);
    if (!b || !(b->flags & BASE_ATTACHED))
        return 0;
    // Every object hears of the leaving one, itself included; a handler may detach or kill others,
    // so the next node is taken before each send.
    for (ListNode* node = world_list->next; node != world_list;) {
        ListNode* const next = node->next;
        send_message1(item_id(node->item), world.detaching, id);
        node = next;
    }
    unlink_from_world(id);
    // Looked up again because a detaching handler may have deleted the object, which would leave
    // the earlier pointer dangling.
    b = base_of(id);
    if (b)
        b->flags &= ~(BASE_KILL_PENDING | BASE_ATTACHED);
    return 1;
}

int32_t world_detaching(int32_t id, intptr_t, intptr_t, intptr_t) { return id; }

int32_t world_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    draw_shape(id);
    return 0;
}

int32_t world_hit(int32_t id, intptr_t other, intptr_t value, intptr_t)
{
    // An object's hit on itself counts for nothing; otherwise the value passes through unchanged.
    return other == id ? 0 : static_cast<int32_t>(value);
}

int32_t world_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    base_instance* const b = base_of(id);
    if (b && !(b->flags & BASE_KILL_PENDING) && kill_list) {
        b->flags |= BASE_KILL_PENDING;
        // Added at the front, where the flush also takes from, so the object killed last is
        // deleted first.
        list_push_front(id_item(id), kill_list);
    }
    return id;
}

int32_t world_fd_read(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Sent as a message, so a class with its own attach handler gets to run it.
    send_message0(id, world.attach);
    return id;
}

int32_t world_fd_write(int32_t id, intptr_t, intptr_t, intptr_t) { return id; }

int32_t mobile_reset(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    // World's reset is called directly to set up the orientation, and its result is passed on.
    const int32_t result = world_reset(id, a1, a2, a3);
    if (base_instance* const b = base_of(id))
        b->flags |= BASE_MOBILE;
    return result;
}

int32_t mobile_draw(int32_t id, intptr_t, intptr_t, intptr_t) { return draw_shape(id) ? 1 : 0; }

void world_reset_for_tests()
{
    // Pointers are dropped without freeing what they refer to, so setup_world has to run again
    // before the world is used.
    world_list = nullptr;
    kill_list = nullptr;
    world = WorldState{};
    base_class = world_class = mobile_class = nullptr;
    world_shapes = {};
}
