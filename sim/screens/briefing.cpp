// The briefing screen, which also serves as the loading screen while a mission starts.
#include "sim/screens/briefing.h"

// No briefing pictures or texts exist yet: the overlay has nothing to open, draw or close.
void briefing_screen_enter() {}
void briefing_screen_leave() {}
void briefing_screen_frame(const uint8_t*) {}

// No loading screen is drawn yet: the mission starts without showing its progress.
void loading_begin(const uint8_t*) {}
void loading_brief_strings(const uint8_t*) {}
void loading_status(int32_t) {}
void loading_progress(int32_t) {}
void loading_finished() {}
// No briefing strings are made yet: nothing to free.
void loading_free_strings() {}
