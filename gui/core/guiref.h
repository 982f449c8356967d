// Kept object references: an id with its table slot's serial, so that a reference to an object that
// is gone never reaches the object that gets its id next.
#pragma once

#include <cstdint>
#include <vector>

struct ListNode;

struct gui_ref {
    int32_t id;
    uint32_t serial;
};

// The reference of a live object; {0, 0} for id 0 or an id that names no live object.
gui_ref gui_ref_of(int32_t id);
// The id while it still names the same live object, else 0.
int32_t gui_ref_id(gui_ref ref);

// Lists of references: each list item packs one reference into a pointer-sized word.
void* gui_ref_item(gui_ref ref);
gui_ref gui_item_ref(const void* item);
// The live ids of a list of references, in list order. Walks that send messages walk such a copy,
// never the list itself, since a message may change the list.
std::vector<int32_t> gui_ref_list_ids(const ListNode* list);
// Every reference of a list, live or not, in list order.
std::vector<gui_ref> gui_ref_list_copy(const ListNode* list);
// The number of items of a list (0 for none).
int32_t gui_ref_list_count(const ListNode* list);
// 1 when the list holds a reference to the same live object.
int32_t gui_ref_list_contains(const ListNode* list, int32_t id);
// Removes the first reference to the id (live or not); 1 when one was removed.
int32_t gui_ref_list_remove(ListNode* list, int32_t id);
