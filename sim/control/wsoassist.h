// WSO assistance: the weapon-systems officer balances the shields, shares power and orders repairs.
#pragma once

#include <cstdint>

// Notes a hit on a shield quarter (0 fore, 1 port, 2 starboard, 3 aft).
void wso_note_hit(int32_t quarter);
// The officer's chores, run by the power update when their option bit is set: the shield balance, the
// repair priority and the power distribution.
void wso_auto_shields();
void wso_auto_repair();
void wso_auto_power();
