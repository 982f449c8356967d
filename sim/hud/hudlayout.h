// HUD layouts and the gauge table.
#pragma once

#include <cstdint>

struct sSurface;

// The drawing context that the gauges and the flight's vector font share. The point and line entries
// hold the flight's own 2D primitives from program start, so texts can be drawn before the first HUD is
// built.
struct HudDrawContext {
    void (*point)(int32_t x, int32_t y, const uint8_t* colour);
    void (*line)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
    // The font kind of the HUD's texts (the flight's vector font).
    int16_t text_font_kind;
};
extern HudDrawContext hud_draw_context;
// The HUD's 128 by 128 picture sheet ("hud_upn.sur"), also the colour texture of the flat 2D primitives.
extern sSurface* hud_texture;
// Puts the context back as at program start.
void hud_draw_context_reset();

// Builds the gauges of the current HUD layout.
void hud_build_gauges();
// Draws the 2D work the gauges deferred until after the 3D view.
void hud_flush_deferred_2d();
