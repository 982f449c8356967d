// Explosion flashes: class Bang, the animated flash with its light, its sound and, for big flashes,
// a touch of area damage; and the choice of the explosion sound by size.
#pragma once

#include <cstdint>

#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"

struct class_record;

struct bang_instance : owobject_instance {
    uint16_t colour;    // 0..7: the flash shape and light colour
    int16_t frame;      // animation frame 0..15
    int16_t countdown;  // milliseconds to the next frame
    uint16_t size;      // 1..16: the flash radius in metres
    int32_t moving;     // 1 when a nonzero velocity was given
    int32_t light;      // the flash's light appendage, 0 none
    int32_t turn;       // angle about the line of sight, 0 none
};

// Flash colours: 0 normal, 1 yellow, 2 green, 3 purple (aliens), 4 grey, 5 fizz, 6 pale green, 7 none.
constexpr int32_t BANG_COLOUR_COUNT = 8;
constexpr int32_t BANG_COLOUR_NONE = 7;
constexpr int32_t BANG_MAX_SIZE = 16;
// Milliseconds per animation frame.
constexpr int16_t BANG_FRAME_MS = 83;
// Draw flags of a flash.
constexpr uint32_t BANG_DRAW_FLAGS = 26;
// Flashes of this size and up turn about the line of sight when near the viewer, and play the large
// explosion.
constexpr int32_t BANG_LARGE_SIZE = 8;
// Flashes above this size deal area damage.
constexpr int32_t BANG_DAMAGE_SIZE = 5;

// Declares class Bang (parent owobject) and loads the flash shapes every mission uses.
void declare_bang_class();
class_record* bang_class();
bang_instance* bang_of(int32_t id);

// A flash of a colour at a place, moving with the velocity (none: still), of a size: its id or 0.
// Sizes above 16 make size 16, below 1 size 1; colours outside 0..7 make colour 0; colour 7 makes
// nothing.
int32_t new_bang(int32_t colour, const Vector3* place, const Vector3* velocity, int32_t size);
// A one-shot explosion sound on the object: large for size 8 and up, medium for 5 to 7, else small.
void explosion_sound(int32_t id, int32_t size);
// The sample name explosion_sound plays for a size.
const char* explosion_sample_name(int32_t size);
// The light colour of a flash colour at an animation frame, in the light's byte order (blue, green,
// red, fourth).
void bang_light_colour(int32_t colour, int32_t frame, uint8_t out[4]);
