// WSO assistance: the weapon-systems officer balances the shields, shares power and orders repairs.
#pragma once

#include <cstdint>

// Notes a hit on a shield quarter (0 fore, 1 port, 2 starboard, 3 aft).
void wso_note_hit(int32_t quarter);
