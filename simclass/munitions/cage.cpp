// Capture cages: class cage.
#include "simclass/munitions/cage.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "graphics/view/view.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owshape.h"

namespace {
// Puts a ball-shaped object around a target and keeps it there. new_cage copies the target's
// position and orientation, picks one of two shapes by kind and attaches it; from then on
// cage_update copies the target's pose again and kills the cage once the target can no longer be
// found. The ball is sized in the update, not at creation: rescale_pending carries that duty from
// one draw state to the next. declare_cage_class has to run first, since cage_of and new_cage give
// nothing without the class record it stores.
constexpr char HOLDING_SHAPE[] = "ballh.fsd";
constexpr char CAPTURE_SHAPE[] = "ballc.fsd";
constexpr uint16_t PRIVATE_DRAW = 0;

struct CageState {
    class_record* klass = nullptr;
    Symbol* kill = nullptr;
};
CageState cages;

const Matrix& orientation_of(const world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

int32_t cage_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    cage_instance* const c = cage_of(id);
    if (!c)
        return 0;
    const world_instance* const target = world_of(c->target);
    if (!target) {
        send_message0(id, cages.kill);
        return id;
    }
    // The pose is copied, so the matrix pointer leads into the cage itself and not into the
    // target.
    c->orientation = orientation_of(target);
    c->matrix = &c->orientation;
    world_set_position(c, target->position);
    if (c->draw_state) {
        // The target's radius serves directly as the scale in 1/1024: a radius of 2048 doubles the
        // ball. Clearing the flag keeps the same draw state from being scaled again at the next
        // update.
        if (c->rescale_pending) {
            scale_draw_state(id, c->draw_state, target->radius);
            c->rescale_pending = 0;
        }
        view_move_element(c->draw_state, &c->position, c->matrix);
    } else {
        // With no draw state there is nothing to size, so the flag is raised for the one that
        // comes next.
        c->rescale_pending = 1;
        matrix_normalise(&c->orientation);
    }
    return id;
}
}  // namespace

class_record* cage_class() { return cages.klass; }

cage_instance* cage_of(int32_t id)
{
    return cages.klass ? static_cast<cage_instance*>(instance_of_class(id, cages.klass)) : nullptr;
}

int32_t new_cage(int32_t target, int32_t kind)
{
    const world_instance* const caged = world_of(target);
    if (!caged || !cages.klass)
        return 0;
    const int32_t id = new_object(cages.klass);
    cage_instance* const c = cage_of(id);
    if (!c)
        return 0;
    world_set_position(c, caged->position);
    c->orientation = orientation_of(caged);
    c->matrix = &c->orientation;
    c->target = target;
    c->rescale_pending = 1;
    c->shape = find_object_shape(kind == CAGE_KIND_HOLDING ? HOLDING_SHAPE : CAPTURE_SHAPE);
    if (!c->shape)
        stop("shape for cage %d not available", kind);
    c->shared_draw = PRIVATE_DRAW;
    set_radius_from_shape(id);
    c->draw_state = attach_shape(id, c->shape, c, c->matrix, nullptr);
    c->draw_flags = CAGE_DRAW_FLAGS;
    // A cage without a draw state is given up here, ahead of attach_object and the replay record.
    if (!c->draw_state) {
        send_message0(id, cages.kill);
        return 0;
    }
    attach_object(id);
    replay_record_create(id);
    return id;
}

void declare_cage_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "cage", sizeof(cage_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    cages = CageState{};
    cages.klass = klass;
    declare_method(klass, "update", 1, cage_update);
    declare_method(klass, "remove", 1, remove_object_id);
    declare_method(klass, "draw", 1, owmobile_draw_and_stamp);
    cages.kill = getsym("kill");
    find_object_shape(HOLDING_SHAPE);
    find_object_shape(CAPTURE_SHAPE);
}
