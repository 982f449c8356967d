// Scenery: class scenery.
#include "simclass/ground/scenery.h"

#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "simclass/base/owobject.h"
#include "simclass/base/owshape.h"

namespace {
// A ruin shares its shape's points with every other user of the shape.
constexpr uint16_t SHAPE_SHARED = 1;
constexpr int32_t SHAPE_OPTION = 0;
// The height of an object that has not yet settled on the ground.
constexpr int32_t UNSETTLED_HEIGHT = -1;

// Filled by declare_scenery_class. While klass is null, new_ruin returns 0 and makes no object.
struct SceneryState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* initialise = nullptr;
    Symbol* kill = nullptr;
};
SceneryState scenery;

// The appendage list keeps object ids in its item pointers, so the pointer's value is the id and
// must not be dereferenced.
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// The matrix pointer wins when it is set; otherwise the orientation held in the record itself is
// used.
Matrix& orientation_of(world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

int32_t scenery_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!scenery_of(id))
        return 0;
    // The parent's update may end the object, so its id is looked up again before settling.
    call_inherited0(scenery.parent, id);
    if (!scenery_of(id))
        return 0;
    settle_on_ground(id);
    return id;
}

int32_t scenery_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t)
{
    if (!scenery_of(id))
        return 0;
    call_inherited1(scenery.parent, id, block);
    // Sent after the parent has read the block, because initialise takes the radius from the
    // shape.
    send_message0(id, scenery.initialise);
    return id;
}

int32_t scenery_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!scenery_of(id))
        return 0;
    set_radius_from_shape(id);
    return id;
}
}  // namespace

void settle_on_ground(int32_t id)
{
    owobject_instance* o = static_cast<owobject_instance*>(object_instance(id));
    if (!o)
        return;
    // The sign of the height is the settled mark: at 0 or above nothing is moved. An object at -1
    // is snapped below, and as long as its height stays negative each update tries again.
    if (o->position.y >= 0) {
        matrix_normalise(&orientation_of(o));
        return;
    }
    owground_snap(id);
    if (o->draw_state)
        view_move_element(o->draw_state, &o->position, &orientation_of(o));
    // Over a copy: an appendage may leave the list.
    std::vector<int32_t> parts;
    // The list is a ring whose head carries no item, so the walk ends on coming back to the head;
    // an empty list gives no parts.
    if (const ListNode* const list = o->appendages)
        for (const ListNode* node = list->next; node != list; node = node->next)
            parts.push_back(item_id(node->item));
    Symbol* const set_position = sim_selector(SEL_SET_POSITION);
    for (const int32_t part : parts)
        send_message1(part, set_position, 0);
}

void declare_scenery_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "scenery", sizeof(owobject_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    scenery.klass = klass;
    scenery.parent = parent;
    scenery.initialise = getsym("initialise");
    scenery.kill = getsym("kill");
    declare_method(klass, "update", 1, scenery_update);
    declare_method(klass, "fd_read", 2, scenery_fd_read);
    declare_method(klass, "initialise", 1, scenery_initialise);
    declare_method(klass, "remove", 1, remove_object_id);
}

class_record* scenery_class() { return scenery.klass; }

owobject_instance* scenery_of(int32_t id)
{
    return static_cast<owobject_instance*>(object_instance_of_kind(id, scenery.klass));
}

int32_t new_ruin(const char* shape_name, int32_t source)
{
    const world_instance* const from = world_of(source);
    if (!shape_name || !from || !scenery.klass)
        return 0;
    // Copied before new_object, so nothing below depends on the source's record.
    const Vector3 place = from->position;
    const int32_t id = new_object(scenery.klass);
    owobject_instance* ruin = scenery_of(id);
    if (!ruin)
        return 0;
    // Over terrain the ruin settles at its first update; in space it stays where the source was.
    const bool over_ground = ground_height_at(place.x, place.z) != GROUND_NO_HEIGHT;
    // A source at height 5000 over terrain gives a ruin at -1, which settle_on_ground snaps; with
    // no terrain the ruin gets 5000, which already counts as settled.
    world_set_position(ruin, {place.x, over_ground ? UNSETTLED_HEIGHT : place.y, place.z});
    // The source's orientation is not taken over. The matrix then points into the ruin's own
    // record.
    ruin->orientation = identity_matrix;
    ruin->matrix = &ruin->orientation;
    shape* const s =
        find_object_shape(shape_name) ? load_object_shape(id, shape_name, SHAPE_SHARED, SHAPE_OPTION) : nullptr;
    // Looked up again after the load. Without a shape or a record the half-made ruin is killed
    // before it is attached or recorded.
    ruin = scenery_of(id);
    if (!s || !ruin) {
        send_message0(id, scenery.kill);
        return 0;
    }
    ruin->shape = s;
    ruin->draw_state = attach_shape(id, s, ruin, ruin->matrix, ruin->draw_state);
    if (ruin->draw_state)
        ruin->draw_state->owner[0] = id;
    ruin->draw_flags = 0;
    // Needs the shape set above for the radius.
    send_message0(id, scenery.initialise);
    attach_object(id);
    replay_record_create(id);
    return id;
}

void scenery_reset_for_tests() { scenery = SceneryState{}; }
