// The wingman orders overlay.
#pragma once

#include <cstdint>

// previous_state: the screen state the overlay was opened from.
void wingman_screen_enter(int32_t previous_state);
void wingman_screen_leave();
void wingman_screen_frame();
