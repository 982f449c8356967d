// Wreckage: class wreckage.
#include "simclass/munitions/wreckage.h"

#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/steering.h"
#include "sim/frame/missionstart.h"
#include "sim/ground/owground.h"
#include "simclass/base/owobject.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/billboard.h"
#include "simclass/munitions/effectdraw.h"
#include "simclass/munitions/explode.h"

namespace {
// Default tumbling rates by mode.
constexpr int32_t TUMBLE_RANGE = 36;
constexpr int32_t FALL_PITCH_RANGE = 3;
constexpr int32_t FALL_ROLL_RANGE = 10;
// The turning ability that new_wreckage gives a diving wreck, which is flown by steer_to_point.
constexpr int32_t DIVE_AGILITY = 4;
// The length of a normalised vector, by which a product with one has to be divided.
constexpr int32_t UNIT_LENGTH = 4096;
constexpr int32_t FIRST_SMOKE_MS = 200;
// Gravity over a moon: the fall speeds up by a unit per millisecond every 33 ms.
constexpr int32_t GRAVITY_MS = 33;
// The smoke of a diving or falling wreck: a puff every (5 - wreckage_level) x 200 ms, bigger with the
// level, growing by a tenth at every frame.
constexpr char SMOKE_SHAPE[] = "smoke.fsd";
// Level 1 smokes every 800 ms and level 4 every 200 ms; level 5 leaves no wait, so it puffs at
// each frame.
constexpr int32_t SMOKE_LEVELS = 5;
constexpr int32_t SMOKE_STEP_MS = 200;
constexpr int32_t SMOKE_SCALE = 1000;
// Added to the base for each level, so level 2 makes puffs of scale 1000 + 2 x 250 = 1500.
constexpr int32_t SMOKE_SCALE_PER_LEVEL = 250;
constexpr int32_t SMOKE_LIFE_MS = 4000;
constexpr int32_t SMOKE_FRAME_MS = 200;
constexpr int32_t SMOKE_RESCALE = 1100;
// A shot wreck shatters and flashes.
constexpr int32_t SHATTER_SPEED = 20;
constexpr int32_t SHATTER_SPIN = 8;
constexpr int32_t SHATTER_LIFE_MS = 2000;
constexpr int32_t DEATH_FLASH_COLOUR = 1;
constexpr int32_t DEATH_FLASH_SIZE = 6;
// Scattered wrecks.
constexpr int32_t SCATTER_SLOWEST = 10;
constexpr int32_t SCATTER_FASTEST = 20;
constexpr int32_t SCATTER_PITCH = 16380;
constexpr int32_t SCATTER_HEADING = 32760;
constexpr int32_t SCATTER_SHORTEST_MS = 1000;
constexpr int32_t SCATTER_LONGEST_MS = 3000;

// Set by declare_wreckage_class. While klass is null, wreckage_of finds no wreck.
struct WreckageState {
    class_record* klass = nullptr;
    Symbol* death = nullptr;
    Symbol* kill = nullptr;
};
WreckageState wrecks;

int32_t clamp32(int64_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); }

// A diving wreck aims at the point on y = 0 as far ahead horizontally as it is high: about 45
// degrees down. The products are taken in 64 bits (a wreck above 512 metres would overflow 32).
Vector3 crash_point_of(const Vector3& position, const Vector3& velocity)
{
    // Only the heading counts, so the vertical speed is dropped before the vector is normalised.
    Vector3 d{velocity.x, 0, velocity.z};
    vector_normalise(&d);
    // At height 1000 and a heading of (2458, 0, 3277) the point lies 1000 x 2458 / 4096 = 600
    // further along x and 800 further along z.
    return {clamp32(position.x + static_cast<int64_t>(position.y) * d.x / UNIT_LENGTH), 0,
            clamp32(position.z + static_cast<int64_t>(position.y) * d.z / UNIT_LENGTH)};
}

// The rates are angle units per millisecond here: a rate of 36 over a 20 ms frame turns the wreck
// by 720 units.
void rotate_by_rates(wreckage_instance* w, int32_t ms)
{
    const int32_t angles[3] = {w->rotation_rates.x * ms, w->rotation_rates.y * ms, w->rotation_rates.z * ms};
    matrix_rotate_angles(w->matrix, angles);
}

void fall(wreckage_instance* w, int32_t ms)
{
    // Away from a surface there is no gravity, and the velocity stays as it was.
    if (surface_mission)
        w->velocity.y -= ms / GRAVITY_MS;
}

void smoke(int32_t id, wreckage_instance* w, int32_t ms)
{
    w->smoke_countdown -= ms;
    // With smoke switched off the countdown still runs on below zero, so a puff comes at once when
    // the level is raised.
    if (w->smoke_countdown > 0 || wreckage_level == 0)
        return;
    // The place is copied so that the new effect does not read it through a pointer into the
    // wreck's record.
    const Vector3 at = w->position;
    new_billboard_effect(SMOKE_SHAPE, &at, nullptr, SMOKE_SCALE + SMOKE_SCALE_PER_LEVEL * wreckage_level, SMOKE_LIFE_MS,
                         SMOKE_FRAME_MS, 0, nullptr, SMOKE_RESCALE);
    // Making the effect creates another object, so the wreck is looked up again before its
    // countdown is restarted.
    if (wreckage_instance* const after = wreckage_of(id))
        after->smoke_countdown = (SMOKE_LEVELS - wreckage_level) * SMOKE_STEP_MS;
}

// The flight of a live wreck by its mode.
void fly(int32_t id, wreckage_instance* w, int32_t ms)
{
    switch (w->mode) {
    // The only flying mode without smoke, used for the pieces from scatter_wreckage.
    case WRECK_TUMBLING:
        rotate_by_rates(w, ms);
        fall(w, ms);
        break;
    case WRECK_DIVING: {
        const int32_t point[3] = {w->crash_point.x, w->crash_point.y, w->crash_point.z};
        // Steering writes this frame's turn into rotation_rates, so a diving wreck does not
        // tumble, and the rates are not multiplied by the milliseconds as in rotate_by_rates.
        steer_to_point(id, point);
        w = wreckage_of(id);
        if (!w)
            return;
        // The steering's rates are this frame's turn: the wreck turns by them towards its point.
        const int32_t turn[3] = {w->rotation_rates.x, w->rotation_rates.y, w->rotation_rates.z};
        matrix_rotate_angles(w->matrix, turn);
        // The velocity is rebuilt from the constant speed along the new forward axis, so a diving
        // wreck flies where it points and gravity is not added.
        const Vector3 ahead{0, 0, w->speed};
        matrix_transform_vector(&ahead, &w->velocity, w->matrix);
        smoke(id, w, ms);
        break;
    }
    case WRECK_FALLING:
        rotate_by_rates(w, ms);
        smoke(id, w, ms);
        if (wreckage_instance* const after = wreckage_of(id))
            fall(after, ms);
        break;
    default: break;
    }
}

// Tests the ground first, then the life, then flies and moves the wreck. The record is fetched
// again after each step that sends a message or steers, because any of them may have ended it.
int32_t wreckage_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    wreckage_instance* w = wreckage_of(id);
    if (!w)
        return 0;
    const int32_t ms = static_cast<int32_t>(frame_ms);
    if (surface_mission) {
        const int32_t h = owground_height_under(w);
        if (h != 0) {
            // A height other than 0 means that the wreck has met the ground. It is lifted until
            // its sphere rests on the surface, so that the death flash appears there and not below
            // it.
            world_position_edit(w)->y = w->radius + h;
            send_message0(id, wrecks.death);
        }
    }
    w = wreckage_of(id);
    if (!w)
        return 0;
    w->life -= ms;
    if (w->immunity > 0)
        w->immunity -= ms;
    // Reaching exactly 0 ends the life. The wreck does not fly in that frame, but while its record
    // exists it is still moved below by its last velocity.
    if (w->life <= 0)
        send_message0(id, wrecks.death);
    else
        fly(id, w, ms);
    w = wreckage_of(id);
    if (!w)
        return 0;
    // Taken before the move, so that it holds the place at the start of this step.
    w->previous_position = w->position;
    // Velocities are distances per millisecond: 20 over a 16 ms frame moves the wreck by 320.
    world_position_edit(w)->x += w->velocity.x * ms;
    world_position_edit(w)->y += w->velocity.y * ms;
    world_position_edit(w)->z += w->velocity.z * ms;
    move_effect_element(id);
    return id;
}

// The damage plays no part: the first hit after the wreck's first second destroys it.
int32_t wreckage_hit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    wreckage_instance* const w = wreckage_of(id);
    if (!w)
        return 0;
    // A spent or still immune wreck answers its id and not 0, which tells projectile_move to leave
    // out its impact flash. The destroying hit below answers 1 to the same effect, and there the
    // death makes its own flash.
    if (w->strength == 0 || w->immunity > 0)
        return id;
    // Cleared before death is sent, so that a further hit finds a spent wreck and stops at the
    // test above.
    w->strength = 0;
    send_message0(id, wrecks.death);
    return 1;
}

// A wreck dies once: a second death in the same frame (it touched the ground as its life ran out)
// makes no second flash.
int32_t wreckage_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    wreckage_instance* w = wreckage_of(id);
    if (!w)
        return 0;
    if (w->flags & BASE_KILL_PENDING)
        return id;
    // A wreck shattered by a shot or the ground still has life left. One whose time ran out only
    // flashes, unless it was falling, which shatters in either case.
    if ((w->mode == WRECK_FALLING || w->life > 0) && w->draw_state) {
        // A copy, because the shattering is handed a pointer and the wreck's record may not last
        // through the call.
        const Vector3 velocity = w->velocity;
        explode_shape_moving(w->draw_state, SHATTER_SPEED, SHATTER_SPIN, SHATTER_LIFE_MS, id, &velocity);
        w = wreckage_of(id);
        if (!w)
            return 0;
    }
    if (w->draw_state)
        view_remove(w->draw_state);
    // Cleared once the element is removed, so that the rest of wreckage_update, which still runs
    // after this, has no stale element to move.
    w->draw_state = nullptr;
    // Copied before the kill, because the flash is made after it and needs the place.
    const Vector3 at = w->position;
    send_message0(id, wrecks.kill);
    new_bang(DEATH_FLASH_COLOUR, &at, nullptr, DEATH_FLASH_SIZE);
    return id;
}

// A spin from the caller wins in any mode. A diving wreck without one keeps its rates untouched,
// since steering sets them in flight.
void set_spin(wreckage_instance* w, int32_t mode, const Vector3* spin)
{
    if (spin) {
        w->rotation_rates = *spin;
    } else if (mode == WRECK_TUMBLING) {
        w->rotation_rates.x = random_in_range(-TUMBLE_RANGE, TUMBLE_RANGE);
        w->rotation_rates.y = random_in_range(-TUMBLE_RANGE, TUMBLE_RANGE);
        w->rotation_rates.z = random_in_range(-TUMBLE_RANGE, TUMBLE_RANGE);
    } else if (mode == WRECK_FALLING) {
        w->rotation_rates.x = random_in_range(-FALL_PITCH_RANGE, FALL_PITCH_RANGE);
        w->rotation_rates.y = random_in_range(-FALL_PITCH_RANGE, FALL_PITCH_RANGE);
        w->rotation_rates.z = random_in_range(-FALL_ROLL_RANGE, FALL_ROLL_RANGE);
    }
}
}  // namespace

class_record* wreckage_class() { return wrecks.klass; }

wreckage_instance* wreckage_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && wrecks.klass && handle->klass == wrecks.klass ? static_cast<wreckage_instance*>(handle->instance)
                                                                   : nullptr;
}

int32_t new_wreckage(shape* s, int32_t mode, const Vector3* source, const Vector3* velocity, const Matrix* orientation,
                     const Vector3* spin, int32_t life)
{
    // The shape, place and velocity are required, while orientation and spin may be null and then
    // get the identity and random rates by mode. The answer is 0 if nothing could be made.
    if (!s || !source || !velocity || !effect_class_current(wrecks.klass, "wreckage"))
        return 0;
    const int32_t id = new_object(wrecks.klass);
    wreckage_instance* const w = wreckage_of(id);
    if (!w)
        return 0;
    world_set_position(w, *source);
    w->velocity = *velocity;
    set_spin(w, mode, spin);
    if (mode == WRECK_DIVING) {
        // Needs the position and velocity, so it comes after both are set. The point is fixed here
        // and not moved later.
        w->crash_point = crash_point_of(w->position, w->velocity);
        w->agility = DIVE_AGILITY;
    }
    w->orientation = orientation ? *orientation : identity_matrix;
    w->matrix = &w->orientation;
    // Used as the constant flying speed of a diving wreck; the other modes move by the velocity
    // alone.
    w->speed = vector_fast_length(velocity);
    // Marks a wreck that can still be destroyed. The amount means nothing more, since wreckage_hit
    // tests only for 0.
    w->strength = 1;
    w->mode = static_cast<uint16_t>(mode);
    w->life = life;
    w->immunity = WRECK_IMMUNITY_MS;
    w->smoke_countdown = FIRST_SMOKE_MS;
    // A private draw state, so that a wreck that is shot can be shattered.
    w->shared_draw = 0;
    w->shape = s;
    w->draw_state = attach_shape(id, s, w, w->matrix, nullptr);
    if (w->draw_state)
        w->draw_state->owner[0] = id;
    // The radius comes from the shape, so the shape is set first. Both the ground contact in
    // wreckage_update and the collision list, which the wreck joins last, come after it.
    set_radius_from_shape(id);
    attach_object(id);
    replay_record_create(id);
    colldetc_add(id);
    return id;
}

// Throws count pieces out from a mobile object, one for each shape, so the array must hold at
// least count entries.
void scatter_wreckage(int32_t object, int32_t count, shape* const* shapes)
{
    if (!shapes || count <= 0)
        return;
    // Drawn once for the whole burst: the pieces leave at the same speed relative to the object,
    // and only their directions differ.
    const int32_t s = random_in_range(SCATTER_SLOWEST, SCATTER_FASTEST);
    for (int32_t i = 0; i < count; ++i) {
        // Looked up again for each piece, because making the previous one may have affected the
        // object. If it is gone, the rest are not made.
        const mobile_instance* const from = mobile_of(object);
        if (!from)
            return;
        const int32_t angles[3] = {random_in_range(-SCATTER_PITCH, SCATTER_PITCH),
                                   random_in_range(-SCATTER_HEADING, SCATTER_HEADING), 0};
        Matrix turn = identity_matrix;
        matrix_set_angles(&turn, angles);
        // A vector of length s along the forward axis, which the random turn points in the piece's
        // own direction.
        const Vector3 out{0, 0, s};
        Vector3 velocity{};
        matrix_transform_vector(&out, &velocity, &turn);
        // The object's velocity is added, so the pieces spread around its course instead of around
        // a fixed point.
        velocity.x += from->velocity.x;
        velocity.y += from->velocity.y;
        velocity.z += from->velocity.z;
        const int32_t life = random_in_range(SCATTER_SHORTEST_MS, SCATTER_LONGEST_MS);
        const Vector3 at = from->position;
        const Matrix orientation = from->matrix ? *from->matrix : from->orientation;
        // The answer is not tested: a piece that cannot be made, for example for a null shape, is
        // skipped and the next is tried. Without a spin the tumbling rates are drawn at random.
        new_wreckage(shapes[i], WRECK_TUMBLING, &at, &velocity, &orientation, nullptr, life);
    }
}

void declare_wreckage_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "wreckage", sizeof(wreckage_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    wrecks = WreckageState{};
    wrecks.klass = klass;
    declare_method(klass, "update", 1, wreckage_update);
    // Three counts the wreck, the striking object and the strength, which is how projectile_move
    // sends it.
    declare_method(klass, "hit", 3, wreckage_hit);
    declare_method(klass, "death", 1, wreckage_death);
    wrecks.death = getsym("death");
    wrecks.kill = getsym("kill");
}
