// Capture cages: class cage, the ball that closes around a harpooned alien and follows it, sized to
// it each time it comes into view.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

struct cage_instance : owobject_instance {
    int32_t target;           // the object caged
    int32_t rescale_pending;  // 1: the next draw state is still to be sized to the target
};

// Kind 10 cages use "ballh.fsd", every other kind "ballc.fsd".
constexpr int32_t CAGE_KIND_HOLDING = 10;
constexpr uint32_t CAGE_DRAW_FLAGS = 10;

// Declares class cage (parent owobject) and loads the two cage shapes.
void declare_cage_class();
class_record* cage_class();
cage_instance* cage_of(int32_t id);

// A cage of a kind around the target: its id, or 0. A missing cage shape stops the program.
int32_t new_cage(int32_t target, int32_t kind);
