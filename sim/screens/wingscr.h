// The wingman orders overlay: the wingman's state, his crew record, his current order and the order
// keys.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/screens/overlay.h"

// previous_state: the screen state the overlay was opened from.
void wingman_screen_enter(int32_t previous_state);
void wingman_screen_leave();
void wingman_screen_frame();

// The order the wingman held when the screen was opened (asking for his status replaces it).
extern int32_t wingman_shown_order;
// The portrait file of a wingman's unit type, none outside 0 to 4.
const char* wingman_portrait_name(int32_t type);
// The page's texts for the wingman as he is now; portrait: whether his portrait picture is shown.
std::vector<OverlayText> wingman_screen_texts(bool portrait);

// Tests: the overlay's pictures and sound freed, its state as at program start.
void wingman_screen_reset();
