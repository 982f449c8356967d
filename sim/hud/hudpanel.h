// The HUD's central text panel: the wingman's status after an order, the ship's repair list while
// anything is damaged, otherwise the mission's objectives, status and score.
#pragma once

#include <cstdint>

// What the panel shows.
constexpr int16_t PANEL_REPAIR_LIST = 1;
constexpr int16_t PANEL_OBJECTIVES = 2;
constexpr int16_t PANEL_WINGMAN = 3;
extern int16_t panel_state;
// Milliseconds the wingman's status stays up; a wingman order sets it to WINGMAN_PANEL_MS.
extern int32_t wingman_panel_ms;
constexpr int32_t WINGMAN_PANEL_MS = 5000;
// Milliseconds the repair list stays up after the last repair.
extern int32_t repair_hold_ms;
constexpr int32_t REPAIR_HOLD_MS = 3000;

// The text entries of the HUD's texts (tests record them): draw at a top-left pixel in a font kind and
// colour, and measure in a font kind.
struct HudTextOps {
    void (*draw)(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour);
    void (*size)(int32_t kind, const char* text, int16_t* width, int16_t* height);
};
extern HudTextOps hud_text_ops;
// A text in the HUD's text font; its width and height in pixels.
void hud_draw_text(const char* text, int32_t x, int32_t y, const uint8_t* colour);
int32_t hud_text_width(const char* text);
int32_t hud_text_height(const char* text);

// Draws the central text panel (after the timed messages): the state of this frame, then its display.
void hud_text_panel();
// The panel's state for a frame of ms milliseconds.
void hud_panel_update(int32_t ms);
// The height of a panel line in pixels.
int32_t hud_panel_line_height();

// Everything back as at program start (tests).
void hud_panel_reset();
