// Object table: ids of live objects, their handles, id reuse, the flight mark and forced ids.
#include "engine/objects/objtable.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/objects/object.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "platform/core/backend.h"

namespace {
struct TableEntry {
    object_handle* handle;  // none: the id is free
    int32_t next_free;      // next id of the free list, 0 at its end
    uint32_t serial;        // raised each time an object is made at this id
};

struct ObjectTableState {
    TableEntry* table = nullptr;  // on the system heap; entry 0 is never used
    int32_t capacity = 0;
    int32_t free_head = 0;
    int32_t highest = 1;  // highest id handed out: sends reject ids above it
    bool forced = false;
    int32_t forced_counter = 1;
    int32_t mark = 1;  // first id of the current flight
};
ObjectTableState objects;
// Kept apart from the table's state, which init_object_system resets.
ObjectTableListener listener = nullptr;

void tell_listener(int32_t id)
{
    if (listener)
        listener(id);
}

TableEntry* allocate_table(int32_t capacity)
{
    const size_t size = sizeof(TableEntry) * static_cast<size_t>(capacity);
    auto* const table = static_cast<TableEntry*>(platform_heap_alloc(size));
    if (table)
        std::memset(table, 0, size);
    return table;
}

void free_table()
{
    platform_heap_free(objects.table, sizeof(TableEntry) * static_cast<size_t>(objects.capacity));
    objects.table = nullptr;
    objects.capacity = 0;
}

// Chains the entries first..last in order, the last ending the chain.
void chain_entries(int32_t first, int32_t last)
{
    for (int32_t id = first; id < last; ++id)
        objects.table[id].next_free = id + 1;
    objects.table[last].next_free = 0;
}

// Grows the table by the given number of 128-entry steps, each step's entries chained in order.
// Only the first step's chain becomes the free list, and only when the list is empty: ids of a
// growth made with free ids left come back when reset_objects_to_mark rebuilds the list.
bool grow_table(int32_t steps)
{
    const int64_t wanted = objects.capacity + int64_t{OBJECT_TABLE_GROWTH} * steps;
    if (objects.capacity >= OBJECT_ID_LIMIT || wanted > OBJECT_ID_LIMIT + int64_t{OBJECT_TABLE_GROWTH})
        return false;
    const auto capacity = static_cast<int32_t>(wanted);
    TableEntry* const table = allocate_table(capacity);
    if (!table)
        return false;
    const int32_t old_capacity = objects.capacity;
    std::memcpy(table, objects.table, sizeof(TableEntry) * static_cast<size_t>(old_capacity));
    free_table();
    objects.table = table;
    objects.capacity = capacity;
    for (int32_t first = old_capacity; first < capacity; first += OBJECT_TABLE_GROWTH)
        chain_entries(first, first + OBJECT_TABLE_GROWTH - 1);
    if (objects.free_head == 0)
        objects.free_head = old_capacity;
    return true;
}

// Takes the head of the free list, growing the table first when the list is empty.
int32_t take_free_id()
{
    if (objects.free_head == 0 && !grow_table(1))
        return 0;
    const int32_t id = objects.free_head;
    if (id >= OBJECT_ID_LIMIT)
        return 0;
    objects.free_head = objects.table[id].next_free;
    objects.table[id].next_free = 0;
    return id;
}

// Takes the id off the free list wherever it stands; an id that is not on the list is left alone.
void unlink_free_id(int32_t id)
{
    int32_t* link = &objects.free_head;
    for (int32_t steps = 0; *link != 0 && steps < objects.capacity; ++steps) {
        if (*link == id) {
            *link = objects.table[id].next_free;
            objects.table[id].next_free = 0;
            return;
        }
        link = &objects.table[*link].next_free;
    }
}

// A forced id: the table grows until it holds the id. An id that is in use is refused, so that
// no live object is overwritten.
bool claim_forced_id(int32_t id)
{
    if (id <= 0 || id >= OBJECT_ID_LIMIT)
        return false;
    if (id >= objects.capacity) {
        const int32_t steps = (id - objects.capacity) / OBJECT_TABLE_GROWTH + 1;
        if (!grow_table(steps))
            return false;
    }
    if (objects.table[id].handle)
        return false;
    unlink_free_id(id);
    return true;
}

bool valid_index(int32_t id) { return id > 0 && id < objects.capacity; }

void raise_highest(int32_t id)
{
    if (id > objects.highest)
        objects.highest = id;
}

// Sets the class and sends create, then reset.
void construct(int32_t id, object_handle* handle, class_record* klass)
{
    ++objects.table[id].serial;
    handle->klass = klass;
    send_message0(id, getsym("create"));
    send_message0(id, getsym("reset"));
    tell_listener(id);
}

const char* name_of(const class_record* klass) { return klass ? klass->name : ""; }

// Rebuilds the free list as mark, mark + 1, ..., capacity - 1, leaving out any id still in use.
void rebuild_free_list()
{
    objects.free_head = 0;
    int32_t* link = &objects.free_head;
    for (int32_t id = objects.mark; id < objects.capacity; ++id) {
        if (objects.table[id].handle)
            continue;
        *link = id;
        link = &objects.table[id].next_free;
    }
    *link = 0;
}
}  // namespace

void reset_object_system()
{
    setup_memory();
    init_object_system();
}

void init_object_system()
{
    free_table();
    objects = ObjectTableState{};
    objects.table = allocate_table(OBJECT_TABLE_START);
    if (!objects.table)
        STOP_HERE();
    objects.capacity = OBJECT_TABLE_START;
    chain_entries(1, OBJECT_TABLE_START - 1);
    objects.free_head = 1;
    clear_selector_arities();
}

int32_t new_object(class_record* klass)
{
    if (!objects.table)
        return 0;
    int32_t id = 0;
    if (objects.forced) {
        id = objects.forced_counter;
        if (objects.forced_counter < INT32_MAX)
            ++objects.forced_counter;
    }
    auto* const handle = static_cast<object_handle*>(block_alloc(sizeof(object_handle)));
    if (!handle)
        return 0;
    *handle = {nullptr, nullptr};
    const bool claimed = objects.forced ? claim_forced_id(id) : (id = take_free_id()) != 0;
    if (!claimed) {
        block_free(handle, sizeof(object_handle));
        return 0;
    }
    objects.table[id].handle = handle;
    raise_highest(id);
    construct(id, handle, klass);
    return id;
}

void delete_object(int32_t id)
{
    if (!valid_index(id) || !objects.table[id].handle)
        return;
    object_handle* const handle = objects.table[id].handle;
    send_message0(id, getsym("destroy"));
    send_message0(id, getsym("remove"));
    // A class without a remove handler leaves the entry; it must not keep the freed handle.
    if (valid_index(id) && objects.table[id].handle == handle)
        objects.table[id].handle = nullptr;
    block_free(handle, sizeof(object_handle));
    tell_listener(id);
}

int32_t base_remove(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (valid_index(id))
        objects.table[id].handle = nullptr;
    return 1;
}

int32_t remove_object_id(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Only a live id goes back on the list: pushing a free one twice would hand it out twice.
    if (valid_index(id) && objects.table[id].handle) {
        objects.table[id].handle = nullptr;
        objects.table[id].next_free = objects.free_head;
        objects.free_head = id;
    }
    return 1;
}

int32_t reuse_reserved_id(int32_t id, class_record* klass, const char* name)
{
    if (!valid_index(id) || !objects.table[id].handle)
        stop("reserved object id invalid %s %d- can't replace", name_of(klass), id);
    object_handle* const handle = objects.table[id].handle;
    if (handle->klass || handle->instance)
        stop("reserved object id already in use new %s exist %s %d - can't replace [Symbolic Name: %s]", name_of(klass),
             name_of(handle->klass), id, name ? name : "");
    raise_highest(id);
    construct(id, handle, klass);
    return id;
}

int32_t mark_object_ids()
{
    objects.mark = objects.highest + 1;
    return objects.highest;
}

void reset_objects_to_mark()
{
    for (int32_t id = objects.mark; id < objects.capacity; ++id)
        delete_object(id);
    rebuild_free_list();
    objects.highest = objects.mark;
}

int32_t set_next_forced_id(int32_t n)
{
    if (n != 0)
        objects.forced_counter = n;
    else if (objects.forced_counter <= objects.highest)
        objects.forced_counter = objects.highest + 1;
    return objects.forced_counter;
}

void set_forced_ids(int32_t flag) { objects.forced = flag != 0; }

int32_t object_table_reserve(int32_t capacity)
{
    if (!objects.table || capacity <= 0 || capacity > OBJECT_ID_LIMIT)
        return 0;
    if (capacity <= objects.capacity)
        return 1;
    const int32_t steps = (capacity - objects.capacity + OBJECT_TABLE_GROWTH - 1) / OBJECT_TABLE_GROWTH;
    return grow_table(steps) ? 1 : 0;
}

void object_table_rebuild_free_list()
{
    if (!objects.table)
        return;
    const int32_t mark = objects.mark;
    objects.mark = 1;
    rebuild_free_list();
    objects.mark = mark;
    objects.highest = 1;
    for (int32_t id = objects.capacity - 1; id > 1; --id) {
        if (objects.table[id].handle) {
            objects.highest = id;
            break;
        }
    }
}

int32_t new_object_at(int32_t id, class_record* klass)
{
    if (!objects.table || !claim_forced_id(id))
        return 0;
    auto* const handle = static_cast<object_handle*>(block_alloc(sizeof(object_handle)));
    if (!handle)
        return 0;
    *handle = {nullptr, nullptr};
    objects.table[id].handle = handle;
    raise_highest(id);
    construct(id, handle, klass);
    return id;
}

void object_table_listen(ObjectTableListener l) { listener = l; }

object_handle* object_handle_of(int32_t id)
{
    // The capacity check matters after reset_objects_to_mark, which may leave the highest id at
    // the capacity.
    if (id <= 0 || id > objects.highest || id >= objects.capacity)
        return nullptr;
    return objects.table[id].handle;
}

void* object_instance(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle ? handle->instance : nullptr;
}

int32_t highest_object_id() { return objects.highest; }

int32_t object_table_capacity() { return objects.capacity; }

uint32_t object_serial(int32_t id) { return valid_index(id) ? objects.table[id].serial : 0; }
