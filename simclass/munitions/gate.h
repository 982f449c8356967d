// Jump gates: class gate, the spinning ring that opens ahead of a ship leaving the battle and closes
// behind it, or shrinks away around the player's ship when it arrives.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

struct gate_instance : owobject_instance {
    int32_t subject;   // the object leaving through the gate; 0 for an arrival gate
    int32_t scale;     // current scale of the ring, 1/1024
    int32_t approach;  // the subject's distance to the gate at creation, eighths of a metre
    int32_t growth;    // the scale the ring gains by the time the subject reaches it, 1/1024
};

// The ring spins at this many angle units per millisecond.
constexpr int32_t GATE_SPIN = 33;
// Draw flags of a gate.
constexpr uint32_t GATE_DRAW_FLAGS = 10;

// Declares class gate (parent owobject) and loads the ring's shape.
void declare_gate_class();
class_record* gate_class();
gate_instance* gate_of(int32_t id);

// A gate for a leaving subject (its id; the ring opens 3 x speed + 225 metres ahead of it) or an
// arriving one (its negated id; the ring sits on it), scaled from start to end (twice the subject's
// radius in world units; a start of 1 begins at the ring's own size): the gate's id or 0.
int32_t new_gate(int32_t subject, int32_t start, int32_t end);
