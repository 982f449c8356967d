// The flight's ring list: a circular singly linked list of untyped payloads with a sentinel node.
// A list owns its nodes, never its payloads; it is named by its sentinel.
#pragma once

struct RingNode {
    RingNode* next;
    void* payload;  // the sentinel's payload points at the sentinel itself
};

// A new empty list, or nullptr when memory is exhausted.
RingNode* ring_new();
// Adds payload first / last; nothing happens when no node can be had.
void ring_push_front(void* payload, RingNode* list);
void ring_push_back(void* payload, RingNode* list);
// Unlinks the first node holding payload (the payload itself is left alone).
void ring_remove_value(const void* payload, RingNode* list);
// The first payload; nullptr for an empty list.
void* ring_first(const RingNode* list);
// The payload after the first node holding payload, wrapping from the last to the first;
// nullptr when payload is not in the list.
void* ring_next(const void* payload, const RingNode* list);
// Frees every node but the sentinel; nothing unless list is a sentinel.
void ring_clear(RingNode* list);
// ring_clear, then frees the sentinel; nothing unless list is a sentinel.
void ring_free(RingNode* list);
