// Strobes: class app_strobe, a blinking light shape facing the viewer, with an optional coloured
// light that blinks with it.
#pragma once

#include <cstdint>

#include "simclass/appendage/appendage.h"

struct app_strobe_instance : appendage_instance {
    int32_t on_time;    // milliseconds lit
    int32_t off_time;   // milliseconds dark
    int32_t lit;        // 1 while lit
    int32_t countdown;  // milliseconds until the next change
    int32_t light;      // the app_light that blinks with the strobe, or 0
};

// The range of a strobe's light.
constexpr int32_t STROBE_LIGHT_RANGE = 8;
// Draw flags of a strobe's draw state.
constexpr uint32_t STROBE_DRAW_FLAGS = 0x1a;

// Declares class app_strobe (parent appendage).
void declare_app_strobe_class();
class_record* app_strobe_class();
app_strobe_instance* app_strobe_of(int32_t id);

// A strobe on the owner at an offset of whole metres with its shape, on and off times in
// milliseconds and, when with_light is nonzero, a light of the colour (4 bytes) at the same place:
// its id, or 0 when the owner is gone or the shape cannot be had (no light is made then).
int32_t new_app_strobe(int32_t owner, const int16_t offset[3], const char* shape_name, int32_t on_time,
                       int32_t off_time, int32_t with_light, const uint8_t colour[4]);
