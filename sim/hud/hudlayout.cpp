// HUD layouts and the gauge table.
#include "sim/hud/hudlayout.h"

#include "sim/hud/draw2d.h"

namespace {
// The flight's vector font.
constexpr int16_t hud_text_font = 4;
constexpr HudDrawContext default_context = {draw2d_point, draw2d_line, hud_text_font};
}  // namespace

HudDrawContext hud_draw_context = default_context;
// No gauge loads the HUD's picture sheet yet: the flat 2D primitives draw nothing.
sSurface* hud_texture = nullptr;

void hud_draw_context_reset() { hud_draw_context = default_context; }

// No HUD gauges exist yet: nothing to build or draw.
void hud_build_gauges() {}
void hud_flush_deferred_2d() {}
