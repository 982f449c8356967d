// DataBase and Gui_DataBase: a collection that owns its members, walks the active ones, holds back
// changes of the active set while it is walked, and deletes detached members at its next update.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/world/world.h"

struct ListNode;
struct class_record;

// Kinds of a held-back change of the active set.
constexpr int32_t DB_CHANGE_ACTIVATE = 1;
constexpr int32_t DB_CHANGE_DEACTIVATE = 2;

// The lists hold object references (gui_ref items, see guiref.h); pending holds database_change records.
struct database_instance : base_instance {
    ListNode* active_members;  // the members that the walks reach, in activation order
    ListNode* pending;         // changes of active_members made while locked, in order
    int32_t lock_depth;        // 0: unlocked
    ListNode* members;         // every attached object, in attachment order (twice when attached twice)
    ListNode* detached;        // detached since the last update: deleted by it
};

extern class_record* database_class;
extern class_record* gui_database_class;

// Declare DataBase (after the engine's Base) and Gui_DataBase (after DataBase).
class_record* database_declare_class();
class_record* gui_database_declare_class();

// The DataBase part of a live collection's record, or none.
database_instance* database_of(int32_t id);
// The live ids of the active members and of all members, in order.
std::vector<int32_t> database_active_ids(int32_t id);
std::vector<int32_t> database_member_ids(int32_t id);
// 1 when the object is among the active members.
int32_t database_is_active(int32_t id, int32_t member);

// DataBase's handlers.
int32_t database_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t database_dbattach(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t database_dbdetach(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t database_activate(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t database_deactivate(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t database_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t database_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t database_lock(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t database_unlock(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t database_save_state(int32_t id, intptr_t file, intptr_t, intptr_t);

// Gui_DataBase's handlers.
int32_t gui_database_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_database_draw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_database_multiple(int32_t id, intptr_t selector, intptr_t, intptr_t);
int32_t gui_database_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
