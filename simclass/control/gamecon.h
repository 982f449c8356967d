// The mission controller, which judges and scores the mission being flown. So far it keeps the
// mission time, the teams, the status by the mission type's rule, the end countdown that the
// player's jump-out or ejection starts, the score, and the results it stores into sim_result.
#pragma once

#include <cstdint>

#include "engine/world/world.h"

constexpr int32_t MISSION_FAILED = 0;
constexpr int32_t MISSION_IN_PROGRESS = 2;
constexpr int32_t MISSION_SUCCEEDED = 3;
constexpr int32_t GAMECON_WEAPONS = 16;
constexpr int32_t GAMECON_CLOSING_TEXT_SIZE = 50;
constexpr uint32_t PROGRESS_NONE = 100000;

struct gamecon_instance : world_instance {
    uint8_t* mission;  // the mission_record being flown
    int32_t mission_time;
    uint16_t friendly_team;
    uint16_t opposing_team;
    int16_t shots_fired[GAMECON_WEAPONS];
    int16_t shots_hit[GAMECON_WEAPONS];
    int16_t group_fired[3];
    int16_t group_hit[3];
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
    int16_t status;
    char closing_text[GAMECON_CLOSING_TEXT_SIZE];
    uint32_t progress_time;
    int16_t end_countdown;
    int16_t wso_fate;
    int32_t wso_detections;
    int32_t detection_sum;
    int32_t wso_locks;
    int32_t lock_time_sum;
    int16_t wingman_fate;
    int32_t enemy_gone_announced;
};

extern class_record* gamecon_class;

// Declares the class (parent World) and binds its selectors.
void declare_gamecon_class();
// A new mission controller, attached to the world: its id, 0 when none could be made.
int32_t new_gamecon();
// The mission's status by its type's rule over the controller's counts.
int32_t mission_status(const gamecon_instance* controller);
