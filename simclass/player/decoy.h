// Decoys: the flying decoys that missiles may chase in place of their target.
#pragma once

struct ListNode;

// The ids of the flying decoys, oldest first; none while no decoy class has made its list.
extern ListNode* decoy_list;
