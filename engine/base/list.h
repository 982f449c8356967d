// Linked lists: the engine's circular doubly linked list of pointer-sized items; a list owns its nodes.
#pragma once

#include <cstdint>

struct ListNode {
    ListNode* next;
    ListNode* previous;
    void* item;
};

ListNode* list_create();
ListNode* list_push_front(void* item, ListNode* list);
ListNode* list_push_back(void* item, ListNode* list);
void list_remove_node(ListNode* node);
// Removes a node of the list as list_remove_node does and changes the list's stamp as list_remove
// does: constant time where list_remove searches the list for the item.
void list_remove_from(ListNode* node, ListNode* list);
void list_remove(void* item, ListNode* list);
void* list_first(const ListNode* list);
void* list_last(const ListNode* list);
void* list_pop_front(ListNode* list);
void* list_pop_back(ListNode* list);
void* list_next_wrap(const void* item, const ListNode* list);
void* list_prev_wrap(const void* item, const ListNode* list);
void* list_next(const void* item, const ListNode* list);
int list_contains(const void* item, const ListNode* list);
int list_count(const ListNode* list);
// Nonzero when the list holds no item: a read of the header, where list_count walks the list.
int list_is_empty(const ListNode* list);
// The list's count where it is at most limit, else limit + 1: a capacity test walks no further
// than the capacity.
int list_count_to(const ListNode* list, int limit);
void list_add_unique(void* item, ListNode* list);
ListNode* list_copy(const ListNode* list);
void list_clear(ListNode* list);
void list_destroy(ListNode* list);
// comparison(a, b) is nonzero when a belongs before b; equal items keep their order.
using ListCompare = int (*)(const void* a, const void* b);
void list_sort(ListNode* list, ListCompare comparison);
// The same order as list_sort where comparison is a strict weak ordering (list_sort's tree then
// gives the stable sorted order too), in n log n comparisons on any input (list_sort takes n squared
// on a list that is already sorted); the nodes are relinked, none is made or freed.
void list_merge_sort(ListNode* list, ListCompare comparison);
// A number that changes each time the list is made or changed through a function given the list,
// and that no list has had before: a reader can tell the list it last read from any other state.
// list_remove_node, given only a node, leaves it. 0 for a node that is not a list's header.
uint64_t list_stamp(const ListNode* list);
