// Wreckage: class wreckage, the tumbling debris, diving hulks and falling wrecks that smoke as they
// go and can be shot apart.
#pragma once

#include <cstdint>

#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"

struct class_record;
struct shape;

struct wreckage_instance : owobject_instance {
    int32_t life;             // milliseconds left
    uint16_t mode;            // WRECK_TUMBLING, WRECK_DIVING or WRECK_FALLING
    Vector3 crash_point;      // a diving wreck's target on the plane y = 0
    int32_t smoke_countdown;  // milliseconds to the next smoke puff
    int32_t immunity;         // milliseconds during which hits are ignored
};

constexpr uint16_t WRECK_TUMBLING = 0;
constexpr uint16_t WRECK_DIVING = 1;
constexpr uint16_t WRECK_FALLING = 2;
// Hits are ignored for this long after a wreck is made.
constexpr int32_t WRECK_IMMUNITY_MS = 1000;

// Declares class wreckage (parent owobject).
void declare_wreckage_class();
class_record* wreckage_class();
wreckage_instance* wreckage_of(int32_t id);

// A wreck of a shape and mode at the position of a source (any record whose first three words are a
// position), with a velocity, a copy of the orientation (none: unturned), rotation rates (none: by
// mode) and a life in ms: its id, or 0 when the shape, source or velocity is missing or no wreck
// could be made.
int32_t new_wreckage(shape* s, int32_t mode, const Vector3* source, const Vector3* velocity, const Matrix* orientation,
                     const Vector3* spin, int32_t life);
// Throws count tumbling wrecks of the shapes off the object, at one random speed of 10 to 20 units per
// millisecond in random directions, added to its velocity.
void scatter_wreckage(int32_t object, int32_t count, shape* const* shapes);
