// Explosions: class explode, the pieces of a destroyed object's shape that fly apart face by face,
// tumbling, and end with a flash now and then.
#pragma once

#include <cstdint>

#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"

struct ViewElement;
struct class_record;

struct explode_instance : owmobile_instance {
    int32_t source;          // the object whose shape the piece came from
    Vector3 flash_position;  // the piece's position after each move
    int32_t life;            // milliseconds left
    uint16_t debris_kind;    // 1, or 3 for pieces of an alien: the colour of the closing flash
};

constexpr uint16_t DEBRIS_KIND = 1;
constexpr uint16_t ALIEN_DEBRIS_KIND = 3;

// Declares class explode (parent owmobile).
void declare_explode_class();
class_record* explode_class();
explode_instance* explode_of(int32_t id);

// Shatters a private draw state into pieces, one of every billboard_step faces (speed factor in
// units per millisecond, spin factor, longest life in ms, the source object): 1 when the pieces could
// be made, else 0 (no detail for pieces, or a draw state that is missing or shared).
int32_t explode_shape(ViewElement* draw_state, int32_t speed, int32_t spin, int32_t life, int32_t source);
// The same, with a velocity added to every piece (none: nothing added).
int32_t explode_shape_moving(ViewElement* draw_state, int32_t speed, int32_t spin, int32_t life, int32_t source,
                             const Vector3* velocity);
// A piece at the position flying along the direction at about speed units per millisecond, spinning
// by random rates times spin, living 1000 ms to life ms: its id, or 0 when none could be made.
int32_t new_explode_piece(const Vector3* position, const Vector3* direction, int32_t speed, int32_t spin, int32_t life,
                          int32_t source);
