// The help pages overlay.
#pragma once

#include <cstdint>

// previous_state: the screen state the help was opened from.
void help_screen_enter(int32_t previous_state);
void help_screen_leave();
void help_screen_frame();
