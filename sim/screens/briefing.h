// The briefing screen, which also serves as the loading screen while a mission starts.
#pragma once

#include <cstdint>

// Opens the briefing overlay.
void briefing_screen_enter();
// Closes the briefing overlay; the flight goes on.
void briefing_screen_leave();
// One frame of the briefing overlay for the flown mission record.
void briefing_screen_frame(const uint8_t* record);
// The loading screen's set-up for a mission record, and its two briefing strings.
void loading_begin(const uint8_t* record);
void loading_brief_strings(const uint8_t* record);
// A status line (an entry of the first sim text table) and the loading bar's progress in per cent.
void loading_status(int32_t text);
void loading_progress(int32_t percent);
// The loading screen's last texts: the mission is ready to fly.
void loading_finished();
// Frees the two briefing strings.
void loading_free_strings();
