// Linked lists: the engine's circular doubly linked list of pointer-sized items; a list owns its nodes.
#include "engine/base/list.h"

#include <cstdint>

#include "engine/base/memory.h"

namespace {
// A list's header: the node that closes the circle and the stamp of the list's last change.
struct ListHead {
    ListNode node;
    uint64_t stamp;
};

// The last stamp handed out, to any list.
uint64_t last_stamp = 0;

ListNode* new_node(void* item)
{
    ListNode* const node = static_cast<ListNode*>(block_alloc(sizeof(ListNode)));
    if (node)
        node->item = item;
    return node;
}

void link_after(ListNode* node, ListNode* place)
{
    node->previous = place;
    node->next = place->next;
    place->next->previous = node;
    place->next = node;
}

ListNode* find_node(const void* item, const ListNode* list)
{
    for (ListNode* node = list->next; node != list; node = node->next)
        if (node->item == item)
            return node;
    return nullptr;
}

bool is_header(const ListNode* list) { return list && list->item == list; }

void stamp(ListNode* list)
{
    if (is_header(list))
        reinterpret_cast<ListHead*>(list)->stamp = ++last_stamp;
}

// Descends from root and hangs node as a leaf: left (previous) when it belongs before, else right.
void tree_insert(ListNode* root, ListNode* node, ListCompare comparison)
{
    ListNode* at = root;
    for (;;) {
        ListNode*& child = comparison(node->item, at->item) ? at->previous : at->next;
        if (!child) {
            child = node;
            return;
        }
        at = child;
    }
}

// Merges two null-ended chains linked by next into one: a node of the second goes first only when
// it belongs before the first's (ties keep the first's nodes first, which makes the sort stable).
ListNode* chains_merge(ListNode* a, ListNode* b, ListCompare comparison)
{
    ListNode head{};
    ListNode* tail = &head;
    while (a && b) {
        ListNode*& taken = comparison(b->item, a->item) ? b : a;
        tail->next = taken;
        tail = taken;
        taken = taken->next;
    }
    tail->next = a ? a : b;
    return head.next;
}

// In-order walk without recursion: appends every node of the tree behind *tail.
void tree_flatten(ListNode* root, ListNode*& tail)
{
    // A tree as deep as the list is possible (sorted input), so no recursion: a Morris traversal
    // threads predecessors back to their successors and keeps the walk in constant space.
    ListNode* current = root;
    while (current) {
        if (!current->previous) {
            ListNode* const right = current->next;
            tail->next = current;
            current->previous = tail;
            tail = current;
            current = right;
            continue;
        }
        ListNode* before = current->previous;
        while (before->next && before->next != current)
            before = before->next;
        if (!before->next) {
            before->next = current;  // thread back to current
            current = current->previous;
        } else {
            before->next = nullptr;
            ListNode* const right = current->next;
            current->previous = nullptr;
            tail->next = current;
            current->previous = tail;
            tail = current;
            current = right;
        }
    }
}
}  // namespace

ListNode* list_create()
{
    auto* const head = static_cast<ListHead*>(block_alloc(sizeof(ListHead)));
    if (!head)
        return nullptr;
    ListNode* const list = &head->node;
    list->next = list;
    list->previous = list;
    list->item = list;
    stamp(list);
    return list;
}

ListNode* list_push_front(void* item, ListNode* list)
{
    ListNode* const node = new_node(item);
    if (node) {
        link_after(node, list);
        stamp(list);
    }
    return node;
}

ListNode* list_push_back(void* item, ListNode* list)
{
    ListNode* const node = new_node(item);
    if (node) {
        link_after(node, list->previous);
        stamp(list);
    }
    return node;
}

void list_remove_node(ListNode* node)
{
    if (!node)
        return;
    node->previous->next = node->next;
    node->next->previous = node->previous;
    block_free(node, sizeof(ListNode));
}

void list_remove_from(ListNode* node, ListNode* list)
{
    if (!node || node == list)
        return;
    list_remove_node(node);
    stamp(list);
}

void list_remove(void* item, ListNode* list)
{
    ListNode* const node = find_node(item, list);
    if (!node)
        return;
    list_remove_node(node);
    stamp(list);
}

void* list_first(const ListNode* list) { return list->next == list ? nullptr : list->next->item; }

void* list_last(const ListNode* list) { return list->previous == list ? nullptr : list->previous->item; }

void* list_pop_front(ListNode* list)
{
    if (list->next == list)
        return nullptr;
    void* const item = list->next->item;
    list_remove_node(list->next);
    stamp(list);
    return item;
}

void* list_pop_back(ListNode* list)
{
    if (list->previous == list)
        return nullptr;
    void* const item = list->previous->item;
    list_remove_node(list->previous);
    stamp(list);
    return item;
}

void* list_next_wrap(const void* item, const ListNode* list)
{
    const ListNode* const node = find_node(item, list);
    if (!node)
        return nullptr;
    const ListNode* const next = node->next == list ? list->next : node->next;
    return next->item;
}

void* list_prev_wrap(const void* item, const ListNode* list)
{
    const ListNode* const node = find_node(item, list);
    if (!node)
        return nullptr;
    const ListNode* const previous = node->previous == list ? list->previous : node->previous;
    return previous->item;
}

void* list_next(const void* item, const ListNode* list)
{
    if (!item)
        return list_first(list);
    const ListNode* const node = find_node(item, list);
    if (!node || node->next == list)
        return nullptr;
    return node->next->item;
}

int list_contains(const void* item, const ListNode* list) { return find_node(item, list) ? 1 : 0; }

int list_count(const ListNode* list)
{
    int count = 0;
    for (const ListNode* node = list->next; node != list; node = node->next)
        ++count;
    return count;
}

int list_is_empty(const ListNode* list) { return list->next == list ? 1 : 0; }

int list_count_to(const ListNode* list, int limit)
{
    int count = 0;
    for (const ListNode* node = list->next; node != list && count <= limit; node = node->next)
        ++count;
    return count;
}

void list_add_unique(void* item, ListNode* list)
{
    if (!list_contains(item, list))
        list_push_front(item, list);
}

ListNode* list_copy(const ListNode* list)
{
    ListNode* const copy = list_create();
    if (!copy)
        return nullptr;
    for (const ListNode* node = list->next; node != list; node = node->next)
        list_push_back(node->item, copy);
    return copy;
}

void list_clear(ListNode* list)
{
    if (!is_header(list))
        return;
    while (list->next != list)
        list_remove_node(list->next);
    stamp(list);
}

void list_destroy(ListNode* list)
{
    if (!is_header(list))
        return;
    list_clear(list);
    block_free(reinterpret_cast<ListHead*>(list), sizeof(ListHead));
}

void list_sort(ListNode* list, ListCompare comparison)
{
    if (list->next == list)
        return;
    // Take the nodes off in order and grow a search tree from them (ties go right, so the
    // sort is stable for a strict comparison).
    ListNode* const root = list->next;
    ListNode* node = root->next;
    root->previous = root->next = nullptr;
    while (node != list) {
        ListNode* const following = node->next;
        node->previous = node->next = nullptr;
        tree_insert(root, node, comparison);
        node = following;
    }
    ListNode* tail = list;
    tree_flatten(root, tail);
    tail->next = list;
    list->previous = tail;
    stamp(list);
}

void list_merge_sort(ListNode* list, ListCompare comparison)
{
    if (list->next == list)
        return;
    // Bottom-up: runs[k] holds a sorted chain of 2^k nodes (or none); each node taken off the list
    // is merged upwards like a carry, earlier nodes always on the first side.
    constexpr int max_runs = 64;
    ListNode* runs[max_runs] = {};
    ListNode* node = list->next;
    while (node != list) {
        ListNode* carry = node;
        node = node->next;
        carry->next = nullptr;
        int k = 0;
        for (; k < max_runs - 1 && runs[k]; ++k) {
            carry = chains_merge(runs[k], carry, comparison);
            runs[k] = nullptr;
        }
        runs[k] = runs[k] ? chains_merge(runs[k], carry, comparison) : carry;
    }
    ListNode* sorted = nullptr;
    for (ListNode* run : runs)
        if (run)
            sorted = sorted ? chains_merge(run, sorted, comparison) : run;
    // Relink the chain's previous links and close the circle through the header.
    ListNode* tail = list;
    for (ListNode* n = sorted; n; n = n->next) {
        tail->next = n;
        n->previous = tail;
        tail = n;
    }
    tail->next = list;
    list->previous = tail;
    stamp(list);
}

uint64_t list_stamp(const ListNode* list)
{
    return is_header(list) ? reinterpret_cast<const ListHead*>(list)->stamp : 0;
}
