// Damageable components: the parts of a unit that can be shot off.
#include "simclass/appendage/component.h"

#include <cstring>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/explode.h"

namespace {
// Makes parts that ride on an owner, take hits and break off. A hit is reported to the owner first
// and then charged to the part's strength; when that is used up, the death handler leaves a
// remnant if a broken shape is known, explodes the part, kills it, tells the owner and breaks what
// is linked to it. Handlers work through messages that may end the object, so ids and copied
// values are carried across them and records are looked up again.
constexpr int ANGLE_COUNT = 3;
constexpr size_t ROTATION_BLOCK_SIZE = ANGLE_COUNT * sizeof(int32_t);
constexpr char MODULE_NAME[] = "simclass\\AppCompn";
constexpr int ROTATION_ALLOC_LINE = 175;
constexpr int NAME_ALLOC_LINE = 204;
// Turns whole degrees into the engine's angle units, and back again for a remnant: 90 degrees are
// 16380 units.
constexpr int32_t DEGREE = 182;
// The broken form's letter replaces the character before a three-letter extension.
constexpr size_t BROKEN_LETTER_FROM_END = 5;
constexpr char BROKEN_LETTER = 'd';
// Includes the closing zero, so a broken name may have at most 15 characters.
constexpr size_t SHAPE_NAME_SIZE = 16;
// The explosion of a breaking part: a flash of colour 1 a third of its radius, and its shape
// shattered.
constexpr int32_t FLASH_COLOUR = 1;
// Integer division: a part of radius 300 gets a flash of radius 100.
constexpr int32_t FLASH_RADIUS_DIVISOR = 3;
constexpr int32_t PIECE_SPEED = 20;
constexpr int32_t PIECE_SPIN = 8;
constexpr int32_t PIECE_LIFE_MS = 4000;

// The message symbols and class pointers used by the handlers below. With klass still null,
// component_of finds nothing and no component can be made.
struct ComponentState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* set_position = nullptr;
    Symbol* new_appendage = nullptr;
    Symbol* lose_appendage = nullptr;
    Symbol* component_hit = nullptr;
    Symbol* death = nullptr;
    Symbol* explode = nullptr;
    Symbol* kill = nullptr;
};
ComponentState components;

bool descends_from(const class_record* klass, const class_record* ancestor)
{
    for (; ancestor && klass; klass = klass->parent)
        if (klass == ancestor)
            return true;
    return false;
}

// The two kinds left out are given strength 0 when made, and component_death ignores them.
bool breakable(int16_t kind) { return kind != COMPONENT_NONE && kind != COMPONENT_REMNANT; }

Matrix& orientation_of(world_instance* w) { return w->matrix ? *w->matrix : w->orientation; }

// The rotation block from degrees, when any is not zero; a block that cannot be made stops the program.
void set_rotation(app_component_instance* c, const int16_t* degrees)
{
    // With no turn the block stays null, and set_position then uses the owner's frame as it is.
    if (!degrees || (degrees[0] == 0 && degrees[1] == 0 && degrees[2] == 0))
        return;
    // Must match the block size that appendage_destroy frees, three 32-bit angles. It replaces the
    // pointer without freeing an old block, so it is meant for a new component only.
    c->rotation = static_cast<int32_t*>(block_alloc(ROTATION_BLOCK_SIZE));
    if (!c->rotation)
        stop("%s - can't block_alloc struct at line %d", MODULE_NAME, ROTATION_ALLOC_LINE);
    for (int i = 0; i < ANGLE_COUNT; ++i)
        c->rotation[i] = int32_t{degrees[i]} * DEGREE;
}

// The broken form's name, kept only when its shape file exists.
void keep_broken_name(app_component_instance* c, const char* shape_name)
{
    char broken[SHAPE_NAME_SIZE];
    if (!component_broken_name(shape_name, broken, sizeof broken))
        return;
    const size_t size = std::strlen(broken) + 1;
    // Comes from the sized allocator, so it must go back through block_free_sized, here or in
    // component_destroy.
    auto* const copy = static_cast<char*>(block_alloc_sized(size));
    if (!copy)
        stop("%s - can't block_alloc string at line %d", MODULE_NAME, NAME_ALLOC_LINE);
    std::memcpy(copy, broken, size);
    if (find_object_shape(copy))
        c->damaged_name = copy;
    else
        block_free_sized(copy);
}

// Saturating subtraction: a part that takes damage for ever never wraps its strength.
int32_t less(int32_t strength, intptr_t damage)
{
    // Computed in 64 bits and then held to the 32-bit range, so a strength already at the lowest
    // value stays there when hit again.
    const int64_t left = static_cast<int64_t>(strength) - damage;
    if (left < INT32_MIN)
        return INT32_MIN;
    return left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

// The kind-7 remnant that takes a broken part's place, in its broken shape, at its place and turn.
void leave_remnant(const app_component_instance* c)
{
    // Undoes the shift made when the part was created: 3072 units are 3 metres again, as
    // new_app_component expects.
    const int16_t offset[3] = {static_cast<int16_t>(c->offset.x >> APPENDAGE_METRE_SHIFT),
                               static_cast<int16_t>(c->offset.y >> APPENDAGE_METRE_SHIFT),
                               static_cast<int16_t>(c->offset.z >> APPENDAGE_METRE_SHIFT)};
    int16_t degrees[3] = {};
    // The reverse of set_rotation, so 16380 units give 90 degrees again. Without a block the zeros
    // stand for no rotation.
    if (c->rotation)
        for (int i = 0; i < ANGLE_COUNT; ++i)
            degrees[i] = static_cast<int16_t>(c->rotation[i] / DEGREE);
    // Zero-filled and copied one short, so the name is always terminated.
    char name[SHAPE_NAME_SIZE] = {};
    std::strncpy(name, c->damaged_name, sizeof name - 1);
    new_app_component(c->owner, COMPONENT_REMNANT, name, offset, degrees, COMPONENT_REMNANT_STRENGTH, 0);
}

// What a broken part links goes with it: a linked part breaks in turn (and so on down its own link);
// any other linked object (a gun's hardpoint) is killed and leaves its carrier.
void break_link(int32_t link)
{
    app_component_instance* const linked = component_of(link);
    if (linked && breakable(static_cast<int16_t>(linked->kind)) && linked->strength != 0) {
        send_message0(link, components.death);
        if (app_component_instance* const after = component_of(link))
            after->strength = 0;
        return;
    }
    // The carrier is read before the kill message, since the link's record may be gone afterwards.
    const appendage_instance* const ridden = appendage_of(link);
    const int32_t carrier = ridden ? ridden->owner : 0;
    send_message0(link, components.kill);
    if (carrier)
        send_message1(carrier, components.lose_appendage, link);
}

// Returns 1 when the hit uses up the strength and 0 when the part holds. With strength 100, a hit
// of 30 leaves 70 and returns 0; a further hit of 70 is not below the strength, so the part breaks
// and returns 1. A strength below zero never breaks, it only sinks.
int32_t component_take_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    app_component_instance* c = component_of(id);
    if (!c)
        return 0;
    const int32_t owner = c->owner;
    // The owner's own shots neither damage its parts nor reach it through them.
    if (owner != 0 && shooter_of(static_cast<int32_t>(hitter)) == owner)
        return id;
    // The owner hears of the hit before the strength changes, and its handler may end the part,
    // hence the new lookup.
    send_message3(owner, components.component_hit, id, hitter, damage);
    c = component_of(id);
    if (!c)
        return 0;
    if (c->strength < 0 || damage < c->strength) {
        c->strength = less(c->strength, damage);
        return 0;
    }
    send_message0(id, components.death);
    // If the part is still there after its death message, strength 0 makes component_death ignore
    // any further one.
    if (app_component_instance* const after = component_of(id))
        after->strength = 0;
    return 1;
}

int32_t component_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const app_component_instance* const c = component_of(id);
    if (!c)
        return 0;
    if (c->strength == 0 || !breakable(static_cast<int16_t>(c->kind)))
        return id;
    // Owner, kind and link are copied now because the messages below may take the record away.
    const int32_t owner = c->owner;
    const int16_t kind = static_cast<int16_t>(c->kind);
    const int32_t link = c->link;
    // Comes before the kill, since the remnant is built from this part's offset, rotation and
    // broken name.
    if (c->damaged_name)
        leave_remnant(c);
    // Explodes before it is killed, because the explosion reads the part's position, speed, radius
    // and draw state.
    send_message0(id, components.explode);
    send_message0(id, components.kill);
    send_message1(owner, components.lose_appendage, id);
    // Only for this kind is the link an object id; for an engine it is a speed and must not be
    // sent messages.
    if (kind == COMPONENT_LINKED)
        break_link(link);
    return id;
}

int32_t component_explode(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_component_instance* const c = component_of(id);
    if (!c)
        return 0;
    new_bang(FLASH_COLOUR, &c->position, &c->velocity, c->radius / FLASH_RADIUS_DIVISOR);
    if (app_component_instance* const after = component_of(id); after && after->draw_state) {
        explode_shape(after->draw_state, PIECE_SPEED, PIECE_SPIN, PIECE_LIFE_MS, id);
        if (app_component_instance* const shattered = component_of(id); shattered && shattered->draw_state) {
            // The whole shape is taken out of the view once its pieces fly, and the pointer is
            // cleared so that later moves do not touch the removed element.
            view_remove(shattered->draw_state);
            shattered->draw_state = nullptr;
        }
    }
    return id;
}

int32_t component_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_component_instance* const c = component_of(id);
    if (!c)
        return 0;
    // Freed here because the base class knows nothing of this field; appendage_destroy then frees
    // the rotation block.
    if (c->damaged_name) {
        block_free_sized(c->damaged_name);
        c->damaged_name = nullptr;
    }
    return appendage_destroy(id, 0, 0, 0);
}
}  // namespace

app_component_instance* component_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !descends_from(handle->klass, components.klass))
        return nullptr;
    return static_cast<app_component_instance*>(handle->instance);
}

// Either output pointer may be null and is then skipped; for an object that is no component both
// are left as they were.
int32_t component_details(int32_t id, int32_t* kind, int32_t* value)
{
    const app_component_instance* const c = component_of(id);
    if (!c)
        return 0;
    if (kind)
        *kind = c->kind;
    if (value)
        *value = c->link;
    return 1;
}

bool component_broken_name(const char* name, char* out, size_t size)
{
    if (!name || !out)
        return false;
    const size_t length = std::strlen(name);
    if (length < BROKEN_LETTER_FROM_END || length + 1 > size)
        return false;
    std::memcpy(out, name, length + 1);
    // In "engine.fsd", ten characters long, index 5 is the last letter before the dot, giving
    // "engind.fsd".
    out[length - BROKEN_LETTER_FROM_END] = BROKEN_LETTER;
    return true;
}

// The owner is told only at the end, so a part whose shape fails to load is killed without ever
// having been announced. The offset must not be null; rotation and shape name may be, though
// without a shape name no part is made.
int32_t new_app_component(int32_t owner, int16_t kind, const char* shape_name, const int16_t offset[3],
                          const int16_t* rotation, uint16_t strength, int32_t link)
{
    const int32_t id = components.klass ? new_object(components.klass) : 0;
    app_component_instance* c = id ? component_of(id) : nullptr;
    if (!c)
        return 0;
    c->owner = owner;
    c->strength = breakable(kind) ? strength : 0;
    // A static part skips the work in appendage_update, so the placing below is the one it gets
    // from here.
    c->follows = kind == COMPONENT_STATIC ? 0 : 1;
    c->link = link;
    c->offset = appendage_offset_from_metres(offset);
    set_rotation(c, rotation);
    c->kind = kind;
    // Placed at once, so that a static part stands where its owner is now.
    send_message1(id, components.set_position, 0);
    shape* const s = shape_name ? load_object_shape(id, shape_name, 1, 0) : nullptr;
    c = component_of(id);
    if (!s || !c) {
        send_message0(id, components.kill);
        return 0;
    }
    // Stored before the radius is worked out, as that call gets only the id and has to find the
    // shape through the record.
    c->shape = s;
    set_radius_from_shape(id);
    c->draw_state = attach_shape(id, s, c, &orientation_of(c), nullptr);
    c->draw_flags = 0;
    // A remnant gets no broken form of its own, so the chain of shapes ends with it.
    if (kind != COMPONENT_REMNANT)
        keep_broken_name(c, shape_name);
    send_message1(owner, components.new_appendage, id);
    colldetc_add(id);
    return id;
}

void declare_app_component_class()
{
    // Class appendage must be declared first. Update, set_position, rotate and align are not
    // declared here and so come from it, while remove is replaced.
    class_record* const parent = find_class("appendage");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "app_component", sizeof(app_component_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    components.klass = klass;
    components.parent = parent;
    declare_method(klass, "hit", 3, component_take_hit);
    declare_method(klass, "death", 1, component_death);
    declare_method(klass, "explode", 1, component_explode);
    declare_method(klass, "destroy", 1, component_destroy);
    declare_method(klass, "remove", 1, base_remove);
    components.component_hit = getsym("component_hit");
    components.explode = getsym("explode");
    components.set_position = getsym("set_position");
    components.new_appendage = getsym("new_appendage");
    components.lose_appendage = getsym("lose_appendage");
    components.death = getsym("death");
    components.kill = getsym("kill");
}
