// The mission controller, which judges and scores the mission being flown: it counts what befalls
// both sides, the player's shots and the crew, works out the mission status every frame, runs the end
// countdown, and stores its counts into sim_result at the end of the flight.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/world/world.h"

constexpr int32_t MISSION_FAILED = 0;
constexpr int32_t MISSION_IN_PROGRESS = 2;
constexpr int32_t MISSION_SUCCEEDED = 3;
constexpr int32_t GAMECON_WEAPONS = 16;
constexpr int32_t GAMECON_GROUPS = 3;
constexpr int32_t GAMECON_CLOSING_TEXT_SIZE = 50;
constexpr uint32_t PROGRESS_NONE = 100000;
// get_status and get_progress write at most this many bytes (the terminator included) into the
// caller's buffer: the size of the game's shared text buffer.
constexpr size_t GAMECON_TEXT_SIZE = 150;

// wso_action kinds.
constexpr int32_t WSO_ACTION_LOCK = 0;
constexpr int32_t WSO_ACTION_DETECTION = 1;

// Crew fates, as the campaign keeps them: available, out of action for two turns, lost.
constexpr int16_t CREW_UNHURT = 0;
constexpr int16_t CREW_WOUNDED = 2;
constexpr int16_t CREW_LOST = -1;

struct gamecon_instance : world_instance {
    uint8_t* mission;  // the mission_record being flown
    int32_t mission_time;
    uint16_t friendly_team;
    uint16_t opposing_team;
    int16_t shots_fired[GAMECON_WEAPONS];
    int16_t shots_hit[GAMECON_WEAPONS];
    int16_t group_fired[GAMECON_GROUPS];  // weapons 0 to 4, 5 and 6, 7 to 9
    int16_t group_hit[GAMECON_GROUPS];
    int16_t enemies_killed;
    int16_t friends_killed;
    int16_t friendly_counted;
    int16_t opposing_counted;
    int16_t friendly_alive;
    int16_t opposing_alive;
    int16_t primaries;
    int16_t primaries_destroyed;
    int16_t primaries_escaped;
    int16_t primaries_captured;
    int16_t status;  // the last mission status
    char closing_text[GAMECON_CLOSING_TEXT_SIZE];
    uint32_t progress_time;  // seconds; PROGRESS_NONE for none
    int16_t end_countdown;   // milliseconds; 0 or below while no countdown runs
    int16_t wso_fate;
    int32_t wso_detections;
    int32_t detection_sum;
    int32_t wso_locks;
    int32_t lock_time_sum;
    int16_t wingman_fate;
    int32_t enemy_gone_announced;
    // Units of each side that left the battle through a jump, not counting captured units on their
    // way out: they are neither killed nor lost.
    int16_t friendly_escaped;
    int16_t opposing_escaped;
};

extern class_record* gamecon_class;

// Declares the class (parent World) and binds its selectors. get_mission takes where to write the
// record's pointer (a 32-bit answer cannot carry it) and answers the id, 0 without a record.
void declare_gamecon_class();
// A new mission controller, attached to the world: its id, 0 when none could be made.
int32_t new_gamecon();
// The mission's status by its type's rule over the controller's counts.
int32_t mission_status(const gamecon_instance* controller);
// pct(x, n): x as a rounded percentage of n, (100 x + n / 2) / n; 0 when n is 0.
int64_t pct(int64_t x, int64_t n);
