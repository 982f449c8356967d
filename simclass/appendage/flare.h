// Engine glows: class app_flare, a glow shape that follows its owner, always faces the viewer and
// pulses in brightness.
#pragma once

#include <cstdint>

#include "simclass/appendage/appendage.h"

struct ScreenVertex;
struct ViewPoint;

// Draw flags of a glow's draw state.
constexpr uint32_t FLARE_DRAW_FLAGS = 0xa;
// The glow's brightness runs from the low to the high value and back in this many game ticks.
constexpr uint32_t FLARE_PULSE_TICKS = 300;
constexpr int32_t FLARE_LOW = 105;
constexpr int32_t FLARE_HIGH = 255;

// Declares class app_flare (parent appendage) and loads the glow shapes ahead.
void declare_app_flare_class();
class_record* app_flare_class();

// A glow on the owner at an offset of whole metres with its shape: its id, or 0 when the owner is
// gone or the shape cannot be had.
int32_t new_app_flare(int32_t owner, const char* shape_name, const int16_t offset[3]);

// The glow's brightness at a game time: a triangle between FLARE_LOW and FLARE_HIGH.
int32_t flare_brightness(uint32_t ticks);
// The shading hook of a glow's draw state: every vertex takes the brightness of the moment, unfogged.
int flare_glow_shade(ViewPoint* corner, const Vector3* normal, ScreenVertex* vertex);
