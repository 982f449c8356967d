// The hit index: the ids of one list of colliders, filed by place on a grid of cubes, so that a hit
// search looks only at the objects near its path. It follows every change of a listed object's place
// (through the world's place listener) and every object made or deleted at a listed id; a list changed
// by the list functions (its stamp changed) or another list is read again at the next search.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixmath.h"

struct ListNode;

// Pushes the id to the front of the list, filing it at once when the list is the one indexed.
void hitindex_push_front(ListNode* list, int32_t id);

// Into ids, in the list's order and each once: every listed id whose live object's box (its position,
// radius in every direction) meets the box of half size reach around centre. Ids whose object is gone
// and objects whose boxes miss may be there too; a listed id of a live object whose box meets never
// is missing. An index of another list, or none yet, is built from the list first.
void hitindex_candidates(const ListNode* list, const Vector3& centre, int64_t reach, std::vector<int32_t>* ids);
