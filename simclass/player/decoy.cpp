// Decoys.
#include "simclass/player/decoy.h"

// No decoy is launched yet: the list stays none.
ListNode* decoy_list = nullptr;
