// WSO assistance: the weapon-systems officer balances the shields, shares power and orders repairs.
#pragma once

#include <cstdint>

// At most this many hits are remembered; a record older than this many game ticks is dropped.
constexpr int WSO_HIT_HISTORY_SIZE = 10;
constexpr uint32_t WSO_HIT_MAX_AGE = 500;
// The officer's shield and power chores run at most this often (ms).
constexpr int16_t WSO_CHORE_INTERVAL_MS = 2000;

// Notes a hit on a shield quarter (0 fore, 1 port, 2 starboard, 3 aft): the oldest record makes room
// once ten are kept. Quarters outside 0 to 3 are not recorded.
void wso_note_hit(int32_t quarter);
// The officer's chores, run by the power update when their option bit is set: the shield balance, the
// repair priority and the power distribution.
void wso_auto_shields();
void wso_auto_repair();
void wso_auto_power();
// Drops the hits older than five seconds of game ticks.
void wso_expire_hits();

// The hits remembered, and those on one quarter.
int32_t wso_hit_count();
int32_t wso_quarter_hits(int32_t quarter);

// Tests: no hits remembered, the chore timers at 0.
void wso_reset_for_tests();
