// Collision detection: the lists that hit searches consider.
#include "sim/ai/colldetc.h"

ListNode* collider_list = nullptr;

// No hit searches exist yet: the collider list is never made, so there is nothing to purge or reset.
void colldetc_start() {}
void colldetc_purge_all() {}
void colldetc_purge(ListNode*) {}
void colldetc_reset() {}
