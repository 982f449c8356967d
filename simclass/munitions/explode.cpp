// Explosions: class explode.
#include "simclass/munitions/explode.h"

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "graphics/view/view.h"
#include "math/mstack.h"
#include "sim/frame/missionstart.h"
#include "simclass/base/owmobile.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/effectdraw.h"

namespace {
// Breaks a private draw state into single faces and flies each as an object of its own.
// explode_shape_moving walks the faces and lifts out a share of them as view elements; make_piece
// pairs each element with an object from new_explode_piece, which sets its course, spin and life.
// piece_update then moves and turns the piece until its life runs out, sometimes leaves a bang
// behind, and schedules the kill. An element belongs to its piece once make_piece has stored it
// there. The class must be declared before pieces can be made.
constexpr int32_t PIECE_SPIN_RANGE = 50;
constexpr int32_t PIECE_SHORTEST_LIFE = 1000;
constexpr int UNIT_SHIFT = 12;
// Draw flag of a piece made while a take is played back.
constexpr uint32_t REPLAY_PIECE_FLAG = 2;
// The closing flash: one piece in three, sized by the piece's bounding radius.
constexpr int32_t FLASH_CHANCE = 2;
constexpr int32_t SMALL_FLASH = 4;
constexpr int32_t FLASH_RADIUS_STEPS[] = {4096, 8192, 16384, 32768};
// Shattered faces are drawn from both sides.
constexpr int TWO_SIDED = 1;

struct ExplodeState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* load_state = nullptr;
};
ExplodeState pieces;

bool from_alien(int32_t source)
{
    const object_handle* const handle = object_handle_of(source);
    // Only the direct parent's name is compared, so an object whose class is "alien" itself, or
    // lies two levels below it, does not count.
    return handle && handle->klass && handle->klass->parent && std::strcmp(handle->klass->parent->name, "alien") == 0;
}

// The closing flash's size: 4, or by the piece's radius while its source lives.
int32_t flash_size(const explode_instance* p)
{
    if (!object_instance(p->source))
        return SMALL_FLASH;
    int32_t size = SMALL_FLASH;
    // Each step the radius reaches adds one to the size: a radius of 20000 passes 4096, 8192 and
    // 16384 and gives 7. From 32768 on no step is larger, and the size is 4 again.
    for (const int32_t step : FLASH_RADIUS_STEPS) {
        if (p->radius < step)
            return size;
        ++size;
    }
    return SMALL_FLASH;
}

int32_t piece_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    explode_instance* const p = explode_of(id);
    if (!p)
        return 0;
    // A piece already waiting for its kill is left alone; otherwise its life, still below zero,
    // could set off another flash.
    if (p->flags & BASE_KILL_PENDING)
        return id;
    const int32_t ms = static_cast<int32_t>(frame_ms);
    // Saved before the move, so it holds where the piece stood at the last update.
    p->previous_position = p->position;
    world_position_edit(p)->x += p->velocity.x * ms;
    world_position_edit(p)->y += p->velocity.y * ms;
    world_position_edit(p)->z += p->velocity.z * ms;
    p->flash_position = p->position;
    const int32_t angles[3] = {p->rotation_rates.x, p->rotation_rates.y, p->rotation_rates.z};
    matrix_rotate_angles(p->matrix, angles);
    move_effect_element(id);
    p->life -= ms;
    // A life of exactly 0 still counts as alive: with 1000 ms and frames of 50 ms the piece lasts
    // through the twentieth update and ends in the next one.
    if (p->life >= 0)
        return id;
    if (random_in_range(0, FLASH_CHANCE) == 0) {
        const Vector3 at = p->flash_position;
        const Vector3 velocity = p->velocity;
        new_bang(p->debris_kind, &at, &velocity, flash_size(p));
    }
    schedule_kill(id);
    return id;
}

// Pieces never survive a load: the element goes and the piece is put on the kill list.
int32_t piece_load_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    if (!explode_of(id))
        return 0;
    send_class_message1(pieces.parent, id, pieces.load_state, file_word);
    explode_instance* const p = explode_of(id);
    if (!p)
        return 0;
    p->shape = nullptr;
    if (p->draw_state)
        view_remove(p->draw_state);
    p->draw_state = nullptr;
    schedule_kill(id);
    return id;
}

// Hands the element of one face to a new piece; an element no piece takes leaves the view.
void make_piece(ViewElement* element, const Vector3* velocity, int32_t speed, int32_t spin, int32_t life,
                int32_t source, int32_t radius)
{
    // Both are copied before the element is changed. Its centre, the face's offset from the
    // element's position, gives the direction of flight, so faces fly outward from that position.
    const Vector3 start = element->position;
    const Vector3 direction = element->centre;
    const int32_t id = new_explode_piece(&start, &direction, speed, spin, life, source);
    explode_instance* const p = explode_of(id);
    if (!p) {
        view_remove(element);
        return;
    }
    p->shape = nullptr;
    // This is the radius of the whole source object, not of the face; flash_size later reads it to
    // size the closing flash.
    world_set_radius(p, radius);
    p->draw_state = element;
    // The offset has served as the direction and is dropped, and the view is told of the change.
    element->centre = {0, 0, 0};
    view_element_changed(element);
    element->matrix = p->matrix;
    element->owner[0] = id;
    // Passes on the flags set at creation, among them the one for pieces made during playback.
    element->flags |= p->draw_flags;
    // Added on top of the outward velocity, so the debris of a moving object drifts along with it.
    if (velocity) {
        p->velocity.x += velocity->x;
        p->velocity.y += velocity->y;
        p->velocity.z += velocity->z;
    }
    // Comes last, when the piece already has its element, radius and final velocity.
    attach_object(id);
}
}  // namespace

class_record* explode_class() { return pieces.klass; }

explode_instance* explode_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && pieces.klass && handle->klass == pieces.klass ? static_cast<explode_instance*>(handle->instance)
                                                                   : nullptr;
}

int32_t new_explode_piece(const Vector3* position, const Vector3* direction, int32_t speed, int32_t spin, int32_t life,
                          int32_t source)
{
    // Refuses a class record left from an earlier declaration as well as a missing one, before any
    // object is made.
    if (!effect_class_current(pieces.klass, "explode") || !position || !direction)
        return 0;
    const int32_t id = new_object(pieces.klass);
    explode_instance* const p = explode_of(id);
    if (!p)
        return 0;
    world_set_position(p, *position);
    Vector3 unit = *direction;
    vector_normalise(&unit);
    // Unit components are in 1/4096: with a speed of 50, a component of 4096 gives 50 and one of
    // 2048 gives 25. The product is taken in 64 bits so that a high speed cannot overflow it
    // before the shift.
    p->velocity = {static_cast<int32_t>((static_cast<int64_t>(unit.x) * speed) >> UNIT_SHIFT),
                   static_cast<int32_t>((static_cast<int64_t>(unit.y) * speed) >> UNIT_SHIFT),
                   static_cast<int32_t>((static_cast<int64_t>(unit.z) * speed) >> UNIT_SHIFT)};
    p->rotation_rates.x = random_in_range(-PIECE_SPIN_RANGE, PIECE_SPIN_RANGE) * spin;
    p->rotation_rates.y = random_in_range(-PIECE_SPIN_RANGE, PIECE_SPIN_RANGE) * spin;
    p->rotation_rates.z = random_in_range(-PIECE_SPIN_RANGE, PIECE_SPIN_RANGE) * spin;
    p->life = random_in_range(PIECE_SHORTEST_LIFE, life);
    p->source = source;
    if (const world_instance* const from = world_of(source)) {
        p->orientation = from->matrix ? *from->matrix : from->orientation;
        p->matrix = &p->orientation;
    }
    if (replay_playing)
        p->draw_flags |= REPLAY_PIECE_FLAG;
    // Settled now, while the source can still be looked up, and kept in the piece for its closing
    // flash.
    p->debris_kind = from_alien(source) ? ALIEN_DEBRIS_KIND : DEBRIS_KIND;
    return id;
}

int32_t explode_shape(ViewElement* draw_state, int32_t speed, int32_t spin, int32_t life, int32_t source)
{
    return explode_shape_moving(draw_state, speed, spin, life, source, nullptr);
}

int32_t explode_shape_moving(ViewElement* draw_state, int32_t speed, int32_t spin, int32_t life, int32_t source,
                             const Vector3* velocity)
{
    // A step of zero or less means no pieces, and stopping here also keeps the remainder below
    // from dividing by zero.
    if (billboard_step <= 0 || !draw_state_is_private(draw_state))
        return 0;
    const world_instance* const from = world_of(source);
    const int32_t radius = from ? from->radius : draw_state->radius;
    mstack_push(draw_state->matrix ? draw_state->matrix : &identity_matrix);
    int32_t count = 0;
    for (const GPolygon* face = static_cast<const ViewShape*>(draw_state->body)->polygons; face; face = face->next) {
        // The count goes up before the test, so a step of 3 takes faces 3, 6 and 9, and a shape
        // with fewer faces than the step yields no pieces.
        if (++count % billboard_step != 0)
            continue;
        ViewElement* const element = view_polygon_element(draw_state, face, TWO_SIDED);
        if (element)
            make_piece(element, velocity, speed, spin, life, source, radius);
    }
    // Matches the push before the loop; no path between them returns, so the matrix stack is left
    // at its old depth.
    mstack_pop();
    return 1;
}

void declare_explode_class()
{
    class_record* const parent = find_class("owmobile");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "explode", sizeof(explode_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // Starts from an empty state, so nothing from an earlier declaration is carried over.
    pieces = ExplodeState{};
    pieces.klass = klass;
    pieces.parent = parent;
    declare_method(klass, "update", 1, piece_update);
    // Pieces move and age in the same way under both messages.
    declare_method(klass, "video_silent", 1, piece_update);
    declare_method(klass, "draw", 1, record_nothing);
    declare_method(klass, "load_state", 2, piece_load_state);
    declare_method(klass, "remove", 1, remove_object_id);
    declare_method(klass, "video_record", 2, record_nothing);
}
