// The tactical map overlay.
#pragma once

#include <cstdint>

// The map camera's distance parameter (negative; the camera stands at 8 times it) and the plane
// display switch, under which the map is drawn in fixed axes rather than about the player.
extern int32_t map_distance;
extern int32_t map_plane;

// previous_state: the screen state the map was opened from.
void map_screen_enter(int32_t previous_state);
void map_screen_leave();
void map_screen_frame();
