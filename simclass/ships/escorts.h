// Escorts: the list of the units that defend a unit (a transport, an installation, an alien carrier),
// which hear under_attack when the unit they defend is attacked.
#pragma once

#include <cstdint>

struct ListNode;

// The unit joins the escorts, newest first; the list is made with the first escort.
void escorts_add(ListNode** escorts, intptr_t unit);
// The list goes, not the units on it.
void escorts_forget(ListNode** escorts);
// Every escort hears under_attack with the defended unit and its attacker, over a copy of the list:
// an escort may do anything.
void escorts_alarm(const ListNode* escorts, int32_t defended, int32_t attacker);
