// Space dust: class stardust.
#include "simclass/munitions/stardust.h"

#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/ringlist.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/effectdraw.h"

namespace {
constexpr char STREAK_SHAPE[] = "st_line.fsd";
// Particles are placed 100 to 200 metres ahead, within a quarter of that distance to each side.
constexpr int32_t NEAREST = 102400;
constexpr int32_t FARTHEST = 204800;
// At the nearest distance a particle lies at most 25600 to each side, at the farthest 51200, so
// the dust fills a pyramid that widens ahead of the ship.
constexpr int32_t SIDE_DIVISOR = 4;
constexpr int32_t LARGEST_ROLL = 65520;
// Below top speed the streak grows from 1 to twice its length; beyond it by four times its length for
// each top speed more.
constexpr int64_t BELOW_TOP_GROWTH = 2048;
constexpr int64_t BEYOND_TOP_GROWTH = 4096;
// One unit of 1/1024, so a resting streak is tiny but its scale is not zero.
constexpr int32_t AT_REST = 1;

// Shared by the handlers and the functions below: the ring lists the particles for
// stardust_set_visible, and visible is remembered so that particles made later follow the last
// setting.
struct StardustState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    RingNode* ring = nullptr;
    int32_t visible = 1;
    Symbol* destroy = nullptr;
    Symbol* draw = nullptr;
};
StardustState dust;

// The id itself is stored as the ring's payload; it is a number in pointer form and must not be
// dereferenced.
void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Limits a 64-bit result to the 32-bit range, so that a place near the edge of the world sticks
// there instead of wrapping to the other side.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); }

const Matrix& orientation_of(const world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

// A new place ahead of the ship and a new random roll.
void place(stardust_instance* p, const world_instance* ship)
{
    // The distance is drawn first because the sideways range depends on it: z = 120000 allows x
    // and y from -30000 to 30000.
    const int32_t z = random_in_range(NEAREST, FARTHEST);
    const int32_t side = z / SIDE_DIVISOR;
    const int32_t x = random_in_range(-side, side);
    const int32_t y = random_in_range(-side, side);
    const Vector3 offset{x, y, z};
    Vector3 turned{};
    // The offset was drawn in the ship's own axes, so it is turned into world axes before the
    // ship's position is added.
    matrix_transform_vector(&offset, &turned, &orientation_of(ship));
    world_set_position(p, {clamp32(int64_t{ship->position.x} + turned.x), clamp32(int64_t{ship->position.y} + turned.y),
                           clamp32(int64_t{ship->position.z} + turned.z)});
}

void new_roll(stardust_instance* p) { p->rotation_rates.z = random_in_range(0, LARGEST_ROLL); }

// Changes the hidden bit and leaves the others alone: flags 10 become 14 when hidden and 10 again
// when shown.
uint32_t flags_for_visibility(uint32_t flags)
{
    return dust.visible ? flags & ~STARDUST_HIDDEN : flags | STARDUST_HIDDEN;
}

// Answers 0 for a ship that is not of the active class, which stardust_stretch treats as being at
// rest.
int32_t ship_top_speed(int32_t ship)
{
    const auto* const unit = static_cast<const active_instance*>(instance_of_class(ship, active_class()));
    return unit ? unit->max_speed : 0;
}

// Recycles a particle that fell behind, lines it up with the ship and fits its length to the
// ship's speed. The answer is 0 on both paths, so it tells nothing about success.
int32_t stardust_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    stardust_instance* p = stardust_of(id);
    const mobile_instance* const ship = mobile_of(player_ship_id);
    if (!p || !ship)
        return 0;
    const Vector3 offset{clamp32(int64_t{p->position.x} - ship->position.x),
                         clamp32(int64_t{p->position.y} - ship->position.y),
                         clamp32(int64_t{p->position.z} - ship->position.z)};
    Vector3 along{};
    // Turning the offset back into the ship's axes makes z the distance ahead, so a negative z
    // means that the ship has passed the particle, whichever way it is heading.
    matrix_untransform_vector(&offset, &along, &orientation_of(ship));
    if (along.z < 0) {
        place(p, ship);
        new_roll(p);
    }
    // Starts again from the ship's orientation in each update, because the roll is applied on top
    // of it and would otherwise add up from frame to frame.
    p->orientation = orientation_of(ship);
    p->matrix = &p->orientation;
    const int32_t roll[3] = {p->rotation_rates.x, p->rotation_rates.y, p->rotation_rates.z};
    matrix_rotate_angles(&p->orientation, roll);
    const int32_t stretch = stardust_stretch(ship->speed, ship_top_speed(player_ship_id));
    // The draw state is rebuilt only when the scale has changed; at a steady speed moving the
    // element is enough.
    if (stretch != p->stretch) {
        p->stretch = stretch;
        rebuild_scaled_draw_state(id, stretch);
        // The flags are put on again after the rebuild, since without them a hidden particle could
        // reappear as soon as the ship changes speed.
        if (stardust_instance* const after = stardust_of(id); after && after->draw_state)
            after->draw_state->flags |= after->draw_flags;
    } else {
        move_effect_element(id);
    }
    return 0;
}

// The parent's draw; an element made afresh (the particle came back into view) gets the stretch.
int32_t stardust_draw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const stardust_instance* p = stardust_of(id);
    if (!p)
        return 0;
    // Kept only for comparison: a different pointer after the parent's draw means a fresh element,
    // which does not have the stretch yet. Scaling an element that was kept would stretch it
    // twice.
    const ViewElement* const before = p->draw_state;
    send_class_message0(dust.parent, id, dust.draw);
    p = stardust_of(id);
    if (p && p->draw_state && p->draw_state != before && p->stretch != SHAPE_SCALE_ONE)
        scale_draw_state(id, p->draw_state, p->stretch);
    return id;
}

int32_t stardust_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!stardust_of(id))
        return 0;
    // Taken out of the ring before the parent destroys the object. An id left behind would end the
    // walk in stardust_set_visible early and leave the particles after it unchanged.
    if (dust.ring)
        ring_remove_value(id_item(id), dust.ring);
    return send_class_message0(dust.parent, id, dust.destroy);
}
}  // namespace

class_record* stardust_class() { return dust.klass; }

// Accepts this exact class only; an object of a subclass would not be found.
stardust_instance* stardust_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && dust.klass && handle->klass == dust.klass ? static_cast<stardust_instance*>(handle->instance)
                                                               : nullptr;
}

const RingNode* stardust_ring() { return dust.ring; }

// With a top speed of 100, speed 50 gives 50 x 2048 / 100 + 1 = 1025, speed 100 gives 2048 and
// speed 150 gives 50 x 4096 / 100 + 2048 = 4096. The products are made in 64 bits and the result
// is limited to 32.
int32_t stardust_stretch(int32_t speed, int32_t max_speed)
{
    if (max_speed <= 0 || speed <= 0)
        return AT_REST;
    const int64_t v = speed;
    const int64_t m = max_speed;
    // The two pieces are joined at top speed (twice the streak), so that the streak never shrinks as
    // the ship speeds up.
    if (v < m)
        return clamp32(v * BELOW_TOP_GROWTH / m + AT_REST);
    return clamp32(((v - m) * BEYOND_TOP_GROWTH) / m + BELOW_TOP_GROWTH);
}

int32_t new_stardust()
{
    const world_instance* const ship = world_of(player_ship_id);
    if (!effect_class_current(dust.klass, "stardust") || !ship)
        return 0;
    const int32_t id = new_object(dust.klass);
    stardust_instance* p = stardust_of(id);
    if (!p)
        return 0;
    place(p, ship);
    effect_face_viewer(p);
    new_roll(p);
    p->shape = load_object_shape(id, STREAK_SHAPE, 0, 1);
    // Loading the shape may have changed or ended the object, so its record is fetched again.
    p = stardust_of(id);
    if (!p)
        return 0;
    // The draw state has to be private, because each particle is scaled by itself.
    p->shared_draw = 0;
    p->draw_state = p->shape ? attach_shape(id, p->shape, p, p->matrix, nullptr) : nullptr;
    p->draw_flags = flags_for_visibility(STARDUST_DRAW_FLAGS);
    if (p->draw_state) {
        p->draw_state->owner[0] = id;
        p->draw_state->flags |= p->draw_flags;
    }
    // The new element is unscaled, and this records that; the first update sees a different
    // stretch and rebuilds it.
    p->stretch = SHAPE_SCALE_ONE;
    attach_object(id);
    replay_record_create(id);
    // Entered last, so the ring holds only particles that were completely set up.
    if (dust.ring)
        ring_push_front(id_item(id), dust.ring);
    return id;
}

void spawn_stardust()
{
    // Gives up at the first failure, leaving the particles made so far. A second call adds another
    // set to those already there.
    for (int32_t i = 0; i < stardust_count; ++i)
        if (!new_stardust())
            return;
}

// The walk ends at the first id whose particle is gone.
void stardust_set_visible(int32_t flag)
{
    dust.visible = flag ? 1 : 0;
    if (!dust.ring)
        return;
    for (const RingNode* node = dust.ring->next; node != dust.ring; node = node->next) {
        stardust_instance* const p = stardust_of(item_id(node->payload));
        if (!p)
            return;
        // Both copies of the flags are changed: the element's take effect now, and the particle's
        // own are put on again when stardust_update rebuilds the element.
        p->draw_flags = flags_for_visibility(p->draw_flags);
        if (p->draw_state)
            p->draw_state->flags = flags_for_visibility(p->draw_state->flags);
    }
}

void declare_stardust_class()
{
    class_record* const parent = find_class("owmobile");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "stardust", sizeof(stardust_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // Resets the visibility too, so dust is shown again after a declaration, even if it was hidden
    // before.
    dust = StardustState{};
    dust.klass = klass;
    dust.parent = parent;
    dust.ring = ring_new();
    declare_method(klass, "update", 1, stardust_update);
    declare_method(klass, "draw", 1, stardust_draw);
    declare_method(klass, "destroy", 1, stardust_destroy);
    // The general removal function is used directly, with no step for this class.
    declare_method(klass, "remove", 1, remove_object_id);
    dust.destroy = getsym("destroy");
    dust.draw = getsym("draw");
    // Loaded ahead when the file is there; the first particle loads it otherwise.
    find_object_shape(STREAK_SHAPE);
}
