// The HUD's central text panel.
#pragma once

#include <cstdint>

// What the panel shows.
constexpr int16_t PANEL_REPAIR_LIST = 1;
constexpr int16_t PANEL_OBJECTIVES = 2;
constexpr int16_t PANEL_WINGMAN = 3;
extern int16_t panel_state;
// Milliseconds the panel still shows the wingman's status after a command to the wingman.
extern int32_t wingman_panel_ms;
// Draws the central text panel (after the timed messages).
void hud_text_panel();
