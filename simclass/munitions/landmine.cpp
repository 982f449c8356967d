// Landmines: class landmine and the proximity search.
#include "simclass/munitions/landmine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "math/fixmath.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"

namespace {
// Gives mines their answers to the messages update, hit and death, plus the proximity search
// behind the first and last. In its turn a mine looks for neighbours, sends each one a hit and
// explodes; when hit, it disarms itself and sends itself death, which ends in the same blast.
// declare_landmine_class must run first, since it fills the shared record with the class and
// message symbols, and until then new_landmine returns 0.
constexpr char MINE_SHAPE[] = "mine.fsd";
constexpr uint16_t SHARED_DRAW = 1;
constexpr int32_t ARMED = 1;

struct LandmineState {
    class_record* klass = nullptr;
    Symbol* hit = nullptr;
    Symbol* kill = nullptr;
    Symbol* death = nullptr;
};
LandmineState mines;

// Lists store untyped pointers, so an id is packed into the pointer value itself; nothing may
// follow such a pointer. item_id reverses it.
void* id_item(intptr_t id) { return reinterpret_cast<void*>(id); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Metres in world units, held to the 32-bit range.
int32_t units_of(int32_t metres)
{
    // The product is formed in 64 bits before clamping, so a distant coordinate ends at the edge
    // of the range instead of wrapping round to the other side.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{metres} * UNITS_PER_METRE, INT32_MIN, INT32_MAX));
}

owobject_instance* mine_of(int32_t id)
{
    return mines.klass ? static_cast<owobject_instance*>(instance_of_class(id, mines.klass)) : nullptr;
}

// Walks the private list made by objects_near, so a neighbour that leaves collider_list on being
// hit does not upset the loop. If a neighbour is itself a mine, its own blast runs inside this
// call.
void hit_all(int32_t id, const ListNode* near)
{
    for (const ListNode* node = near->next; node != near; node = node->next)
        send_message2(item_id(node->item), mines.hit, id, MINE_DAMAGE);
}

// The mine goes off: its flash at its place.
void explode(int32_t id)
{
    send_message0(id, mines.kill);
    // The record is looked up after the kill message, so the flash is made only if the mine can
    // still be found then.
    if (const owobject_instance* const mine = mine_of(id))
        new_bang(MINE_FLASH_COLOUR, &mine->position, &mine->velocity, MINE_FLASH_SIZE);
}

int32_t landmine_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!mine_of(id))
        return 0;
    // Spreads the searches over frames: mines 7 and 10 both look when frame_phase4 is 1, mine 8
    // when it is 2.
    if (static_cast<uint32_t>(id % MINE_PHASES) != frame_phase4)
        return id;
    ListNode* const near = objects_near(id, collider_list, MINE_REACH);
    if (!near)
        return id;
    hit_all(id, near);
    list_destroy(near);
    explode(id);
    return id;
}

// Reached through landmine_hit. Unlike the update, it goes on to explode even when nothing is in
// reach.
int32_t landmine_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!mine_of(id))
        return 0;
    if (ListNode* const near = objects_near(id, collider_list, MINE_REACH)) {
        hit_all(id, near);
        list_destroy(near);
    }
    explode(id);
    return id;
}

// A hit disarms the mine and sets it off, once.
int32_t landmine_hit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    owobject_instance* const mine = mine_of(id);
    if (!mine)
        return 0;
    // Strength is cleared before death is sent because the blast may set off a neighbouring mine,
    // whose hit comes back here; finding 0, it does nothing, and the two do not trigger each other
    // without end.
    if (mine->strength) {
        mine->strength = 0;
        send_message0(id, mines.death);
    }
    return id;
}
}  // namespace

class_record* landmine_class() { return mines.klass; }

ListNode* objects_near(int32_t id, const ListNode* list, int32_t distance)
{
    const base_instance* const centre = base_of(id);
    if (!centre || !list)
        return nullptr;
    // The list is made at the first match, so a null result means nothing qualified and the caller
    // has nothing to destroy.
    ListNode* found = nullptr;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        const int32_t other = item_id(node->item);
        const base_instance* const object = other == id ? nullptr : base_of(other);
        if (!object)
            continue;
        // Differences are taken in 64 bits: 2,000,000,000 against -2,000,000,000 gives
        // 4,000,000,000, which 32 bits cannot hold.
        const int64_t dx = std::llabs(int64_t{object->position.x} - centre->position.x);
        const int64_t dy = std::llabs(int64_t{object->position.y} - centre->position.y);
        const int64_t dz = std::llabs(int64_t{object->position.z} - centre->position.z);
        // The cheap axis tests come first and spare most of the work for far objects. The bound is
        // exclusive: with a distance of 15360, an offset of 15360 on one axis is rejected.
        if (dx >= distance || dy >= distance || dz >= distance || octagonal_length(dx, dy, dz) >= distance)
            continue;
        if (!found)
            found = list_create();
        if (!found)
            stop("%s %d", __FILE__, __LINE__);
        list_push_front(id_item(other), found);
    }
    return found;
}

int32_t new_landmine(int32_t x, int32_t y, int32_t z)
{
    if (!mines.klass)
        return 0;
    const int32_t id = new_object(mines.klass);
    owobject_instance* const mine = mine_of(id);
    if (!mine)
        return 0;
    world_set_position(mine, {units_of(x), units_of(y), units_of(z)});
    // A nonzero strength is what lets landmine_hit set the mine off.
    mine->strength = ARMED;
    mine->value = ARMED;
    mine->shape = load_object_shape(id, MINE_SHAPE, SHARED_DRAW, 0);
    if (!mine->shape) {
        send_message0(id, mines.kill);
        return 0;
    }
    set_radius_from_shape(id);
    mine->draw_state = attach_shape(id, mine->shape, mine, mine->matrix, nullptr);
    mine->draw_flags = 0;
    // Attaching, recording and collision entry come last, so a mine that failed to get its shape
    // goes through none of them.
    attach_object(id);
    replay_record_create(id);
    colldetc_add(id);
    return id;
}

int32_t place_landmine(int32_t, int32_t, int32_t x, int32_t y, int32_t z) { return new_landmine(x, y, z); }

void declare_landmine_class()
{
    class_record* const parent = find_class("owobject");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "landmine", sizeof(owobject_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    mines = LandmineState{};
    mines.klass = klass;
    declare_method(klass, "update", 1, landmine_update);
    declare_method(klass, "hit", 3, landmine_hit);
    declare_method(klass, "death", 1, landmine_death);
    mines.hit = getsym("hit");
    mines.kill = getsym("kill");
    mines.death = getsym("death");
}
