// The tactical map overlay.
#pragma once

#include <cstdint>

// previous_state: the screen state the map was opened from.
void map_screen_enter(int32_t previous_state);
void map_screen_leave();
void map_screen_frame();
