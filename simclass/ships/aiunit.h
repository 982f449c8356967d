// The making and the end that the AI unit classes share: a new unit under its controller, its type's
// shape measured and put into the view, its type's figures, hardpoints, components and name, the
// declaration of its class, the flash on the viewer's side of it, the shattering of its shape and its
// going (kill, then the mission controller is told).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/objects/object.h"

struct Vector3;
struct active_instance;
struct class_record;
struct object_description;
struct world_instance;

// One handler of a class: selector, arity, handler.
struct UnitMethod {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};

// Declares a class of a named parent with its handlers; stops the program when it cannot be made.
// The parent is put into *parent.
class_record* aiunit_declare_class(const char* name, const char* parent_name, uint32_t instance_size,
                                   const UnitMethod* methods, size_t method_count, class_record** parent);
template <size_t N>
class_record* aiunit_declare_class(const char* name, const char* parent_name, uint32_t instance_size,
                                   const UnitMethod (&methods)[N], class_record** parent)
{
    return aiunit_declare_class(name, parent_name, instance_size, methods, N, parent);
}

// A new unit of the class under a controller: its parent set and its team asked of the parent. Its
// id, or 0.
int32_t aiunit_new(class_record* klass, int32_t parent);
// The named shape (shared, option 0) as the live unit's shape: its radius measured, its draw state
// made, no draw flags. False when there is no name, the shape cannot be had or the unit has gone.
bool aiunit_attach_shape(int32_t id, const char* name);
// aiunit_attach_shape, and a unit that cannot have its shape is killed (it is not left half made).
bool aiunit_take_shape(int32_t id, const char* name);
// The type's speed, agility and strength (the value too).
void aiunit_take_figures(active_instance* unit, const object_description* type);
// Sends initialise; whether the unit is still there after.
bool aiunit_initialise(int32_t id);

// A hardpoint of a kind for every weapon and hardpoint line of the type (turret lines are not fitted).
void aiunit_fit_hardpoints(int32_t id, const object_description* type, int16_t kind);
// A shape component of a strength for every component line of the type, without a link.
void aiunit_fit_components(int32_t id, const object_description* type, uint16_t strength);
// The type's name (none: empty) into a buffer of size characters, when there is a buffer.
void aiunit_write_class_name(intptr_t buffer, size_t size, const object_description* type);

// On the line from the viewer to the unit, 15/16 of the way from the viewer (truncating); the unit's
// own place without a viewer.
Vector3 aiunit_flash_point(const world_instance* unit);
// The unit's shape breaks into pieces (moving on with the unit's velocity when moving is set) and its
// view element goes; nothing without a draw state.
void aiunit_shatter(int32_t id, bool moving);
// Every appendage of the unit breaks away (explode), over a copy of the list: a breaking part may
// leave it.
void aiunit_explode_appendages(int32_t id);
// The unit's view element goes.
void aiunit_remove_view(world_instance* unit);
// The unit goes: kill, then the mission controller hears child_dies.
void aiunit_end(int32_t id);
