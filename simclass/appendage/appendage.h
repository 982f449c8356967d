// Appendages: class appendage, the small objects that ride on an owner (hardpoints, lights, strobes,
// shadows, attached sounds, glows and components), with their mounting offset, their optional
// rotation relative to the owner and the rule by which they follow it.
#pragma once

#include <cstdint>

#include "simclass/base/owmobile.h"

struct appendage_instance : owmobile_instance {
    int32_t owner;      // the object the appendage rides on
    int16_t kind;       // a number of the subclass (hardpoint or component kind); 0 for the others
    Vector3 offset;     // mounting point in the owner's frame, units
    int32_t* rotation;  // owned block of three angles stored by rotate and align, or none
    int32_t follows;    // 1: update places the appendage on its owner every frame; 0: it stays put
};

// Metres of the constructors' offsets are units shifted right by this.
constexpr int APPENDAGE_METRE_SHIFT = 10;

// Declares class appendage (parent owmobile) with its handlers.
void declare_appendage_class();
class_record* appendage_class();

// The live object's appendage record, or none when it is no appendage.
appendage_instance* appendage_of(int32_t id);
// The live object's instance record when its class is the given class or descends from it, else none.
void* instance_of_class(int32_t id, const class_record* klass);

// Where the appendage belongs on its owner now: the owner's position plus the offset turned by the
// owner's orientation, and the owner's orientation. False (nothing written) when the owner is gone.
bool appendage_owner_frame(const appendage_instance* a, Vector3* position, Matrix* orientation);
// Moves the draw state to the appendage's position and orientation, or without one normalises the
// orientation.
void appendage_move_draw_state(appendage_instance* a);
// An offset of whole metres (signed 16-bit each) in units.
Vector3 appendage_offset_from_metres(const int16_t metres[3]);

// Handlers that subclasses bind or extend.
int32_t appendage_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t appendage_set_position(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t appendage_rotate(int32_t id, intptr_t angles, intptr_t, intptr_t);
int32_t appendage_align(int32_t id, intptr_t angles, intptr_t, intptr_t);
int32_t appendage_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
