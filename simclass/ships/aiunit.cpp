// The AI units' shared making and end.
#include "simclass/ships/aiunit.h"

#include <cstdio>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/utils/objdesc.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/explode.h"

namespace {
// Makes and ends AI-flown units in small steps that a unit class calls in turn: aiunit_new creates
// the object under its controller, the shape and the figures follow, and then initialise is sent,
// in which a class can fit hardpoints and components. Units are passed about by id because a send
// can end one, so the steps fetch the record again after a send or report whether the unit is
// still there. At the end the shape is shattered before aiunit_end, since shattering needs a draw
// state.
constexpr uint16_t SHAPE_SHARED = 1;
constexpr int32_t SHAPE_OPTION = 0;
constexpr uint32_t NO_DRAW_FLAGS = 0;
// The pieces of a shattered shape: speed, spin and longest life.
constexpr int32_t PIECE_SPEED = 20;
constexpr int32_t PIECE_SPIN = 8;
constexpr int32_t PIECE_LIFE = 4000;
// The flash sits this far (in sixteenths) along the line from the viewer to the unit.
constexpr int64_t FLASH_PART = 15;
constexpr int64_t FLASH_WHOLE = 16;

int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// The list is a ring whose head carries no item, so the walk stops on coming back to it. The next
// link is read after the visit returns: a visitor that could unlink its own item must work from a
// copy, as aiunit_explode_appendages does.
template <typename Item>
void each_item(const ListNode* list, auto&& visit)
{
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            visit(static_cast<const Item*>(node->item));
}
}  // namespace

class_record* aiunit_declare_class(const char* name, const char* parent_name, uint32_t instance_size,
                                   const UnitMethod* methods, size_t method_count, class_record** parent)
{
    class_record* const base = find_class(parent_name);
    // The parent class has to be declared earlier. An unknown parent name leaves no class to build
    // on and ends at the same stop as a failed new_class.
    class_record* const klass = base ? new_class(sizeof(class_record), name, instance_size, base) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    for (size_t i = 0; i < method_count; ++i)
        declare_method(klass, methods[i].selector, methods[i].arity, methods[i].handler);
    if (parent)
        *parent = base;
    return klass;
}

int32_t aiunit_new(class_record* klass, int32_t parent)
{
    const int32_t id = klass ? new_object(klass) : 0;
    if (!active_of(id))
        return 0;
    const int32_t team = send_message0(parent, sim_selector(SEL_GET_TEAM));
    // Fetched only after the parent has answered: the send runs other handlers, and a record taken
    // before it might no longer be the unit's.
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    unit->team = team;
    unit->parent = parent;
    return id;
}

bool aiunit_attach_shape(int32_t id, const char* name)
{
    shape* const s = name ? load_object_shape(id, name, SHAPE_SHARED, SHAPE_OPTION) : nullptr;
    world_instance* const unit = world_of(id);
    if (!s || !unit)
        return false;
    unit->shape = s;
    set_radius_from_shape(id);
    // The present draw state is handed in and replaced by the one that comes back, so a unit that
    // already has a view element can be given a shape again.
    unit->draw_state = attach_shape(id, s, unit, unit->matrix, unit->draw_state);
    unit->draw_flags = NO_DRAW_FLAGS;
    return true;
}

bool aiunit_take_shape(int32_t id, const char* name)
{
    if (aiunit_attach_shape(id, name))
        return true;
    // After a false answer the id must not be used as a unit any more; the caller gives up the
    // creation.
    send_message0(id, getsym("kill"));
    return false;
}

void aiunit_take_figures(active_instance* unit, const object_description* type)
{
    unit->max_speed = type->speed;
    unit->agility = type->agility;
    // Value keeps the full strength as the yardstick: ship_repair_by mends only below it, and a
    // destroyer's smoke starts below a third of it.
    unit->strength = unit->value = static_cast<int32_t>(type->strength);
}

bool aiunit_initialise(int32_t id)
{
    send_message0(id, sim_selector(SEL_INITIALISE));
    return object_instance(id) != nullptr;
}

void aiunit_fit_hardpoints(int32_t id, const object_description* type, int16_t kind)
{
    each_item<mount_desc>(type->mounts, [&](const mount_desc* mount) {
        if (mount->kind != MOUNT_WEAPON && mount->kind != MOUNT_HARDPOINT)
            return;
        const int16_t offset[3] = {mount->x, mount->y, mount->z};
        new_app_hardpoint(id, kind, offset, mount->weapon);
    });
}

void aiunit_fit_components(int32_t id, const object_description* type, uint16_t strength)
{
    each_item<component_desc>(type->components, [&](const component_desc* part) {
        const int16_t offset[3] = {part->x, part->y, part->z};
        new_app_component(id, COMPONENT_SHAPE, part->shape_name, offset, part->angle, strength, 0);
    });
}

void aiunit_write_class_name(intptr_t buffer, size_t size, const object_description* type)
{
    // A name of size characters or more is cut to size - 1, and the text is still terminated.
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), size, "%s", type && type->name ? type->name : "");
}

Vector3 aiunit_flash_point(const world_instance* unit)
{
    const base_instance* const viewer = base_of(viewer_id);
    if (!viewer)
        return unit->position;
    const auto along = [](int32_t from, int32_t to) {
        // The difference is taken in 64 bits because two far-apart coordinates can differ by more
        // than 32 bits hold. From 0 to 1600 gives 1500; from 100 to 0 gives 100 - 93 = 7, as -1500
        // / 16 truncates towards zero.
        return clamp32(from + (int64_t{to} - from) * FLASH_PART / FLASH_WHOLE);
    };
    return {along(viewer->position.x, unit->position.x), along(viewer->position.y, unit->position.y),
            along(viewer->position.z, unit->position.z)};
}

void aiunit_shatter(int32_t id, bool moving)
{
    world_instance* unit = world_of(id);
    if (!unit || !unit->draw_state)
        return;
    const mobile_instance* const body = mobile_of(id);
    // A unit without a mobile record has no velocity to pass on and shatters in place even when
    // moving is set.
    if (moving && body) {
        const Vector3 velocity = body->velocity;
        explode_shape_moving(unit->draw_state, PIECE_SPEED, PIECE_SPIN, PIECE_LIFE, id, &velocity);
    } else {
        explode_shape(unit->draw_state, PIECE_SPEED, PIECE_SPIN, PIECE_LIFE, id);
    }
    // Looked up again in case the unit went while its pieces were being made.
    if ((unit = world_of(id)))
        aiunit_remove_view(unit);
}

void aiunit_explode_appendages(int32_t id)
{
    const active_instance* const unit = active_of(id);
    std::vector<int32_t> parts;
    each_item<void>(unit ? unit->appendages : nullptr,
                    [&](const void* item) { parts.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(item))); });
    Symbol* const explode = getsym("explode");
    for (const int32_t part : parts)
        send_message0(part, explode);
}

void aiunit_remove_view(world_instance* unit)
{
    if (unit->draw_state)
        view_remove(unit->draw_state);
    // Cleared so that a second call, or a later aiunit_shatter, finds nothing to remove or break.
    unit->draw_state = nullptr;
}

void aiunit_end(int32_t id)
{
    // The controller is told after the kill and gets the bare id; no record of the unit is read
    // here once it has been killed.
    send_message0(id, getsym("kill"));
    send_message1(gamecon_id, sim_selector(SEL_CHILD_DIES), id);
}
