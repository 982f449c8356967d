// Radio chatter of the crew.
#pragma once

#include <cstdint>

// Loads the lines of a crew member (the WSO, the wingman); frees them again.
void backchat_load_wso(uint16_t wso);
void backchat_load_wingman(int16_t wingman);
void backchat_free_wso();
void backchat_free_wingman();
// Queues a radio line (1 to 76) of the crew.
void backchat_cue(int32_t line);
// Plays a wingman line (66 to 76) at once at the player's ship, at the wingman's volume.
void backchat_play_now(int32_t line);
// The chatter's per-frame step for the player's ship.
void backchat_update(int32_t ship);
// Cues a random quip of the WSO on a kill of a unit of the team.
void backchat_random_quip(int32_t team);
