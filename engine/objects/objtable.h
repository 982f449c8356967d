// Object table: ids of live objects, their handles, id reuse, the flight mark and forced ids.
#pragma once

#include <cstdint>

struct class_record;

// What an id names: the object's class and its instance record. A handle with neither is a
// reserved id.
struct object_handle {
    class_record* klass;
    void* instance;
};

constexpr int32_t OBJECT_TABLE_START = 100;
constexpr int32_t OBJECT_TABLE_GROWTH = 128;
// Ids stay below this; it keeps a forced id from a damaged take file from growing the table
// without bound.
constexpr int32_t OBJECT_ID_LIMIT = 1 << 20;

// Start-up: block memory, then init_object_system.
void reset_object_system();
// A table of 100 empty entries, free ids 1..99 in order, highest id 1, mark 1, forced ids off;
// the selector arities are cleared.
void init_object_system();

// Takes a free id (or the forced id), makes its handle, sends create and reset; the id, or 0 when
// no handle or table space can be had, or when a forced id is already in use.
int32_t new_object(class_record* klass);
// Sends destroy and remove to a live object and frees its handle; other ids are ignored.
void delete_object(int32_t id);

// remove handlers: base_remove clears the entry and keeps the id off the free list until the next
// reset_objects_to_mark; remove_object_id also puts it first on the free list. Both return 1.
int32_t base_remove(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t remove_object_id(int32_t id, intptr_t, intptr_t, intptr_t);

// Re-creates an object at an id whose entry holds a reserved handle (sends create and reset);
// stops when the id is invalid or in use. Returns the id.
int32_t reuse_reserved_id(int32_t id, class_record* klass, const char* name);

// The mark is the first id of the current flight: sets it to the highest id + 1, returns the highest id.
int32_t mark_object_ids();
// Deletes every object at or above the mark, in increasing id order, and hands the ids from the
// mark on out again; free ids below the mark are dropped.
void reset_objects_to_mark();
// Nonzero n sets the forced-id counter; 0 raises it to the highest id + 1. Returns the counter.
int32_t set_next_forced_id(int32_t n);
void set_forced_ids(int32_t flag);

// For the snapshot and take readers, which put objects back at the ids they had:
// grows the table (by 128-entry steps) until it has at least the given capacity; 1, or 0 when the
// capacity is out of range or memory runs out. The new ids stay off the free list when it is not empty.
int32_t object_table_reserve(int32_t capacity);
// Makes the free list every empty id from 1 up, in order, and the highest id the highest id in use
// (at least 1); ids of live and reserved entries stay off the list.
void object_table_rebuild_free_list();
// Creates an object at the given id as forced-id mode does (growing the table, taking the id off the
// free list) and sends create and reset; the id, or 0 when the id is out of range or in use or no
// handle can be had.
int32_t new_object_at(int32_t id, class_record* klass);

// The listener hears of every id whose object is made (after create and reset) or deleted (after
// remove); one at a time, none by default.
using ObjectTableListener = void (*)(int32_t id);
void object_table_listen(ObjectTableListener listener);

// The handle of a live id, or none (id 0, above the highest id handed out, or no handle).
object_handle* object_handle_of(int32_t id);
// The live object's instance record, or none.
void* object_instance(int32_t id);
// The highest id handed out so far (an upper bound of the live ids) and the table's capacity.
int32_t highest_object_id();
int32_t object_table_capacity();
// The id's serial number: raised each time an object is made at the id, so a kept (id, serial)
// pair no longer matches once the object is gone and its id names another; 0 for an invalid id.
uint32_t object_serial(int32_t id);
