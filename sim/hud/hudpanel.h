// The HUD's central text panel.
#pragma once

#include <cstdint>

// What the panel shows.
constexpr int16_t PANEL_REPAIR_LIST = 1;
constexpr int16_t PANEL_OBJECTIVES = 2;
constexpr int16_t PANEL_WINGMAN = 3;
extern int16_t panel_state;
// Draws the central text panel (after the timed messages).
void hud_text_panel();
