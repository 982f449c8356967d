// Appendages: class appendage and the placement rule its subclasses share.
#include "simclass/appendage/appendage.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/view/view.h"

namespace {
// Places small objects on an owner and keeps them there, with handlers that subclasses bind or
// extend. On update, an appendage that follows sends itself set_position, which takes the owner's
// frame, adds the turned offset and applies the stored rotation; the draw state is then moved to
// match. The rotate and align handlers fill that rotation block, and destroy gives it back. The
// declaration must come first, since lookups check an id against the class it records.
constexpr int ANGLE_COUNT = 3;
constexpr size_t ROTATION_BLOCK_SIZE = ANGLE_COUNT * sizeof(int32_t);

// Filled by the declaration. Until then klass is null and appendage_of finds nothing; parent is
// kept so that destroy can pass the message up.
struct AppendageState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* set_position = nullptr;
    Symbol* rotate = nullptr;
};
AppendageState appendage;

bool descends_from(const class_record* klass, const class_record* ancestor)
{
    for (; klass; klass = klass->parent)
        if (klass == ancestor)
            return true;
    return false;
}

// A matrix pointer, when set, takes the place of the record's own orientation, so reads and writes
// go through here to reach the one in force.
Matrix& orientation_of(world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }
const Matrix& orientation_of(const world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

// The rotation block, made on first use; none when no memory can be had.
int32_t* rotation_block(appendage_instance* a)
{
    // The block must have exactly ROTATION_BLOCK_SIZE bytes, because destroy passes that size to
    // block_free.
    if (!a->rotation)
        a->rotation = static_cast<int32_t*>(block_alloc(ROTATION_BLOCK_SIZE));
    return a->rotation;
}

// Adds as unsigned, so that a sum out of range wraps instead of being undefined: 2147483647 plus 1
// gives -2147483648.
int32_t wrapped_sum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t get_parent(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const appendage_instance* const a = appendage_of(id);
    return a ? a->owner : 0;
}
}  // namespace

class_record* appendage_class() { return appendage.klass; }

void* instance_of_class(int32_t id, const class_record* klass)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !klass || !descends_from(handle->klass, klass))
        return nullptr;
    return handle->instance;
}

appendage_instance* appendage_of(int32_t id)
{
    return static_cast<appendage_instance*>(instance_of_class(id, appendage.klass));
}

bool appendage_owner_frame(const appendage_instance* a, Vector3* position, Matrix* orientation)
{
    const world_instance* const owner = world_of(a->owner);
    if (!owner)
        return false;
    const Matrix& frame = orientation_of(owner);
    Vector3 turned{};
    // The offset is in the owner's frame, so it is turned first; the mounting point then swings
    // round as the owner turns.
    matrix_transform_vector(&a->offset, &turned, &frame);
    *position = {wrapped_sum(owner->position.x, turned.x), wrapped_sum(owner->position.y, turned.y),
                 wrapped_sum(owner->position.z, turned.z)};
    *orientation = frame;
    return true;
}

void appendage_move_draw_state(appendage_instance* a)
{
    if (a->draw_state)
        view_move_element(a->draw_state, &a->position, &orientation_of(a));
    else
        matrix_normalise(&orientation_of(a));
}

// Widens before multiplying by 1024, so that negative offsets are well defined and the extremes
// fit: 3 metres give 3072 units, -2 give -2048.
Vector3 appendage_offset_from_metres(const int16_t metres[3])
{
    return {int32_t{metres[0]} * (1 << APPENDAGE_METRE_SHIFT), int32_t{metres[1]} * (1 << APPENDAGE_METRE_SHIFT),
            int32_t{metres[2]} * (1 << APPENDAGE_METRE_SHIFT)};
}

int32_t appendage_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    appendage_instance* a = appendage_of(id);
    if (!a)
        return 0;
    if (!a->follows)
        return id;
    // Sent as a message, not called, so that a subclass's own set_position is used. The record is
    // looked up again because a handler may have ended the object.
    send_message1(id, appendage.set_position, 0);
    a = appendage_of(id);
    if (a)
        appendage_move_draw_state(a);
    return id;
}

int32_t appendage_set_position(int32_t id, intptr_t, intptr_t, intptr_t)
{
    appendage_instance* const a = appendage_of(id);
    if (!a)
        return 0;
    Vector3 position{};
    Matrix orientation{};
    if (!appendage_owner_frame(a, &position, &orientation))
        return 0;
    // Saved before the move, which overwrites the position.
    a->previous_position = a->position;
    world_set_position(a, position);
    Matrix& own = orientation_of(a);
    // Starts from the owner's frame each time, so the stored angles are applied once and do not
    // build up from frame to frame.
    own = orientation;
    if (a->rotation)
        matrix_rotate_angles(&own, a->rotation);
    return id;
}

// Turns the appendage at once and stores the angles for later set_position calls. Without an owner
// or a block it returns 0 before anything is changed.
int32_t appendage_rotate(int32_t id, intptr_t angles_word, intptr_t, intptr_t)
{
    appendage_instance* const a = appendage_of(id);
    const auto* const angles = reinterpret_cast<const int32_t*>(angles_word);
    if (!a || !angles)
        return 0;
    const world_instance* const owner = world_of(a->owner);
    if (!owner)
        return 0;
    int32_t* const block = rotation_block(a);
    if (!block)
        return 0;
    std::memcpy(block, angles, ROTATION_BLOCK_SIZE);
    Matrix& own = orientation_of(a);
    own = orientation_of(owner);
    matrix_rotate_angles(&own, block);
    return id;
}

// Unlike rotate it needs no owner: the angles alone give the orientation now, and the stored copy
// is applied on top of the owner's frame at the next set_position.
int32_t appendage_align(int32_t id, intptr_t angles_word, intptr_t, intptr_t)
{
    appendage_instance* const a = appendage_of(id);
    const auto* const angles = reinterpret_cast<const int32_t*>(angles_word);
    if (!a || !angles)
        return 0;
    int32_t copy[ANGLE_COUNT];
    std::memcpy(copy, angles, sizeof copy);
    matrix_from_angles(&orientation_of(a), copy);
    int32_t* const block = rotation_block(a);
    if (!block)
        return 0;
    std::memcpy(block, copy, ROTATION_BLOCK_SIZE);
    return id;
}

int32_t appendage_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    appendage_instance* const a = appendage_of(id);
    if (!a)
        return 0;
    // Freed before the inherited destroy, after which the record may no longer be there to read.
    if (a->rotation) {
        block_free(a->rotation, ROTATION_BLOCK_SIZE);
        a->rotation = nullptr;
    }
    call_inherited0(appendage.parent, id);
    return id;
}

void declare_appendage_class()
{
    // Class owmobile must be declared before this one; without it no class can be made and the
    // program stops.
    class_record* const parent = find_class("owmobile");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "appendage", sizeof(appendage_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    appendage.klass = klass;
    appendage.parent = parent;
    declare_method(klass, "update", 1, appendage_update);
    declare_method(klass, "rotate", 2, appendage_rotate);
    declare_method(klass, "align", 2, appendage_align);
    declare_method(klass, "destroy", 1, appendage_destroy);
    declare_method(klass, "get_parent", 1, get_parent);
    declare_method(klass, "remove", 1, remove_object_id);
    declare_method(klass, "set_position", 2, appendage_set_position);
    declare_method(klass, "video_record", 2, record_nothing);
    appendage.set_position = getsym("set_position");
    appendage.rotate = getsym("rotate");
}
