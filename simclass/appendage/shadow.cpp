// Ground shadows: class app_shadow.
#include "simclass/appendage/shadow.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"
#include "sim/frame/missionstart.h"
#include "simclass/base/owshape.h"

namespace {
// Passed to load_object_shape as the shadow's draw mode, where a strobe passes SHARED_DRAW
// instead.
constexpr uint16_t PRIVATE_DRAW = 0;
constexpr int32_t ONE = 4096;
constexpr int USE_GROUND_SHAPES = 1;
constexpr int HEADING = 1;  // the heading among the three angles of matrix_to_angles

// Filled in by declare_app_shadow_class. Until then klass is null and new_app_shadow answers 0.
struct ShadowState {
    class_record* klass = nullptr;
    Symbol* new_appendage = nullptr;
    Symbol* kill = nullptr;
};
ShadowState shadows;

void release_draw_state(app_shadow_instance* s)
{
    if (s->draw_state)
        view_remove(s->draw_state);
    // Cleared so that the next attach_shape starts from nothing instead of from a removed draw
    // state.
    s->draw_state = nullptr;
}

// Flat on the ground of normal n, turned about y by the owner's heading.
void lay_on_ground(app_shadow_instance* s, const Vector3& n, const Matrix& owner_orientation)
{
    Matrix m = identity_matrix;
    m.m[0][0] = ONE;
    m.m[0][1] = m.m[0][2] = 0;
    // The middle row is the up axis, so it takes the ground normal, and orthonormalising squares
    // the other two rows to it. On level ground n is {0, 4096, 0}, the matrix is plain identity
    // and the heading alone turns the shadow.
    m.m[1][0] = n.x;
    m.m[1][1] = n.y;
    m.m[1][2] = n.z;
    m.m[2][0] = m.m[2][1] = 0;
    m.m[2][2] = ONE;
    matrix_orthonormalise(&m);
    int32_t angles[3] = {};
    matrix_to_angles(&owner_orientation, angles);
    matrix_rotate_y(&m, angles[HEADING]);
    s->orientation = m;
    s->matrix = &s->orientation;
}

// The order matters: the height test may end the work early, then the shape is attached, and the
// draw state is moved last, once orientation and position are both new.
int32_t shadow_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_shadow_instance* const s = app_shadow_of(id);
    if (!s)
        return 0;
    world_instance* const owner = world_of(s->owner);
    if (!owner)
        return 0;
    Vector3 n{0, ONE, 0};
    const int32_t g = ground_height_normal_at(owner->position.x, owner->position.z, USE_GROUND_SHAPES, &n);
    const bool outside = g == GROUND_NO_HEIGHT;
    // Outside the terrain window there is no ground to measure from: the shadow stays at the owner's
    // place, unlaid. The height above the ground is taken in 64 bits.
    if (!outside && int64_t{owner->position.y} - g > s->height_limit) {
        // Too high hides the shadow but keeps the object, so a later update can attach it again.
        // With a limit of 5000 over ground at 1000, an owner at 6000 still has its shadow and one
        // at 6001 does not.
        release_draw_state(s);
        return id;
    }
    Matrix* const owner_matrix = owner->matrix ? owner->matrix : &owner->orientation;
    s->draw_state = attach_shape(id, s->shape, owner, owner_matrix, s->draw_state);
    if (s->draw_state)
        s->draw_state->flags |= SHADOW_DRAW_FLAGS;
    if (outside)
        return id;
    lay_on_ground(s, n, *owner_matrix);
    // The shadow takes its height from the ground and not from the owner: ground at 1000 puts it
    // at 1100, which keeps it above the surface.
    world_set_position(s, {owner->position.x, static_cast<int32_t>(int64_t{g} + SHADOW_LIFT), owner->position.z});
    appendage_move_draw_state(s);
    return id;
}
}  // namespace

class_record* app_shadow_class() { return shadows.klass; }

app_shadow_instance* app_shadow_of(int32_t id)
{
    return static_cast<app_shadow_instance*>(instance_of_class(id, shadows.klass));
}

int32_t new_app_shadow(int32_t owner, const char* shape_name, int32_t height_limit)
{
    if (!detail_flags || !shadows.klass || !base_of(owner))
        return 0;
    const int32_t id = new_object(shadows.klass);
    app_shadow_instance* const s = app_shadow_of(id);
    if (!s)
        return 0;
    s->owner = owner;
    s->height_limit = height_limit;
    s->follows = 1;
    s->shape = load_object_shape(id, shape_name ? shape_name : SHADOW_DEFAULT_SHAPE, PRIVATE_DRAW, 0);
    if (!s->shape) {
        // The owner has not yet been told of the shadow, so killing it here leaves no announced
        // appendage behind.
        send_message0(id, shadows.kill);
        return 0;
    }
    s->draw_state = attach_shape(id, s->shape, s, s->matrix, nullptr);
    s->draw_flags = SHADOW_DRAW_FLAGS;
    // Announced last, when the shadow is complete and its shape is known to exist.
    send_message1(owner, shadows.new_appendage, id);
    return id;
}

void declare_app_shadow_class()
{
    class_record* const parent = find_class("appendage");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "app_shadow", sizeof(app_shadow_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // Clears what an earlier declaration left before the new class and symbols go in.
    shadows = ShadowState{};
    shadows.klass = klass;
    declare_method(klass, "update", 1, shadow_update);
    shadows.new_appendage = getsym("new_appendage");
    shadows.kill = getsym("kill");
}
