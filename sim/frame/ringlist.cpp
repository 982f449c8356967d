// The flight's ring list: a circular singly linked list of untyped payloads with a sentinel node.
#include "sim/frame/ringlist.h"

#include "engine/base/memory.h"

namespace {
// Keeps untyped payloads on a ring closed by a sentinel, whose payload is its own address. Walks
// start after the sentinel and stop on meeting it again, so an empty list needs no special case.
// With single links, unlinking and appending both have to walk the ring.
bool is_sentinel(const RingNode* node) { return node && node->payload == node; }

RingNode* ring_alloc_node()
{
    RingNode* const node = static_cast<RingNode*>(block_alloc(sizeof(RingNode)));
    if (node) {
        node->next = nullptr;
        node->payload = nullptr;
    }
    return node;
}

void ring_free_node(RingNode* node)
{
    node->payload = nullptr;
    block_free(node, sizeof(RingNode));
}

// Walks around the ring from the node to the one that points at it, links past it and frees it.
void ring_unlink_node(RingNode* node)
{
    RingNode* before = node;
    // The node must be on a closed ring, because the walk ends only at its predecessor.
    while (before->next != node)
        before = before->next;
    before->next = node->next;
    ring_free_node(node);
}

const RingNode* find_node(const void* payload, const RingNode* list)
{
    for (const RingNode* node = list->next; node != list; node = node->next)
        if (node->payload == payload)
            return node;
    return nullptr;
}
}  // namespace

RingNode* ring_new()
{
    RingNode* const list = ring_alloc_node();
    if (list) {
        // Pointing at itself is the empty state: searches end at once and ring_first gives
        // nullptr.
        list->next = list;
        list->payload = list;
    }
    return list;
}

void ring_push_front(void* payload, RingNode* list)
{
    RingNode* const node = ring_alloc_node();
    if (!node)
        return;
    node->payload = payload;
    node->next = list->next;
    list->next = node;
}

void ring_push_back(void* payload, RingNode* list)
{
    RingNode* const node = ring_alloc_node();
    if (!node)
        return;
    RingNode* last = list;
    // On an empty list the loop does not run and last stays the sentinel, so the new node is
    // linked straight after it.
    while (last->next != list)
        last = last->next;
    node->payload = payload;
    node->next = list;
    last->next = node;
}

void ring_remove_value(const void* payload, RingNode* list)
{
    const RingNode* const node = find_node(payload, list);
    if (node)
        ring_unlink_node(const_cast<RingNode*>(node));
}

void* ring_first(const RingNode* list) { return list->next == list ? nullptr : list->next->payload; }

void* ring_next(const void* payload, const RingNode* list)
{
    const RingNode* const node = find_node(payload, list);
    if (!node)
        return nullptr;
    // The sentinel is skipped on wrapping: after C in A, B, C comes A, and a lone payload follows
    // itself. With duplicates, as in A, B, A, the answer for A is B, since the search stops at the
    // first match.
    const RingNode* const after = node->next == list ? list->next : node->next;
    return after->payload;
}

void ring_clear(RingNode* list)
{
    if (!is_sentinel(list))
        return;
    while (list->next != list) {
        RingNode* const node = list->next;
        ring_unlink_node(node);
    }
}

void ring_free(RingNode* list)
{
    if (!is_sentinel(list))
        return;
    ring_clear(list);
    ring_free_node(list);
}
