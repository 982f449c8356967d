// Collision detection: the lists that hit searches consider.
#pragma once

struct ListNode;

// The ids that hit searches and area damage consider.
extern ListNode* collider_list;

void colldetc_start();
// Drops dead ids from the collider list; from a team or primary list.
void colldetc_purge_all();
void colldetc_purge(ListNode* list);
// Empties the collider list at the end of a mission.
void colldetc_reset();
