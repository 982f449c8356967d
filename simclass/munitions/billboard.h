// Animated billboards: class Anim_Billboard, the camera-facing smoke puffs and trails that grow or
// shrink at every frame of their animation.
#pragma once

#include <cstdint>

#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"

struct class_record;

struct anim_billboard_instance : owobject_instance {
    int32_t start_scale;     // applied once at creation, 1/1024
    int32_t life;            // milliseconds left
    int16_t frame;           // animation frame 0..15
    int16_t frame_interval;  // milliseconds per frame
    int16_t countdown;       // milliseconds to the next frame
    int32_t moving;          // 1 when a nonzero velocity was given
    int32_t rescale;         // applied at every frame change, 1/1024 (1024 none)
};

// Draw flags of a billboard.
constexpr uint32_t BILLBOARD_DRAW_FLAGS = 10;
// The reach of a billboard's light as the light takes it.
constexpr int32_t BILLBOARD_LIGHT_RANGE = 8;

// Declares class Anim_Billboard (parent owobject) and loads the smoke shape.
void declare_anim_billboard_class();
class_record* anim_billboard_class();
anim_billboard_instance* anim_billboard_of(int32_t id);

// A billboard of a shape at the position of a source (any record whose first three words are a
// position), moving with the velocity (none: still), scaled once by start_scale / 1024, living life
// ms, with frame_interval ms per animation frame, a one-shot sound sample (0 none), a light of the
// colour (in the light's order blue, green, red, fourth; none or black: no light) and a scale of
// rescale / 1024 applied at every frame change: its id, or 0 when none could be made.
int32_t new_billboard_effect(const char* shape_name, const Vector3* source, const Vector3* velocity,
                             int32_t start_scale, int32_t life, int32_t frame_interval, int32_t sample,
                             const uint8_t* light_colour, int32_t rescale);
// The same without rescaling.
int32_t new_billboard(const char* shape_name, const Vector3* source, const Vector3* velocity, int32_t start_scale,
                      int32_t life, int32_t frame_interval, int32_t sample, const uint8_t* light_colour);
